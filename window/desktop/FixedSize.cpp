#include "window/desktop/FixedSize.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace tallyline {

namespace {

constexpr Qt::WindowStates kLarge = Qt::WindowMaximized | Qt::WindowFullScreen;

// How long a compositor is given to answer a request; they answer within a frame or two.
constexpr int kAnswerMs = 2000;

}  // namespace

FixedSize::FixedSize(QWidget* window, QSize size) : QObject(window), window_(window), size_(size) {
    window_->setFixedSize(size_);
    window_->installEventFilter(this);
    // QWindow announces a requested state at once, before the compositor has answered: the
    // moment to let the size follow, so that the answer, if it comes, can be obeyed.
    if (QWindow* native = window_->windowHandle()) {
        connect(native, &QWindow::windowStateChanged, this, &FixedSize::StateRequested);
    }
}

void FixedSize::StateRequested(Qt::WindowState state) {
    if (!(state & kLarge)) return;
    Release();
    // A compositor may refuse the request of a fixed-size window and never answer (GNOME's
    // does): then the window takes its fixed size again, and its native state is normal.
    QTimer::singleShot(kAnswerMs, this, [this] {
        if (!released_ || (window_->windowState() & kLarge) || window_->size() != size_) return;
        if (QWindow* native = window_->windowHandle()) native->setWindowStates(Qt::WindowNoState);
        Restore();
    });
}

bool FixedSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    if (event->type() == QEvent::WindowStateChange && (window_->windowState() & kLarge)) {
        // Applied by the window system: go back, after this event has been handled through.
        Release();
        QTimer::singleShot(0, window_,
                           [w = window_] { w->setWindowState(w->windowState() & ~kLarge); });
    } else if (released_ &&
               (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
        Restore();
    }
    return false;
}

// Lets the window take any size the window system gives it; the controls keep their places.
void FixedSize::Release() {
    if (released_) return;
    released_ = true;
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Fixes the size again, once the window is in the normal state and at its own size, so that
// no state the window system has configured is contradicted.
void FixedSize::Restore() {
    if (window_->windowState() & kLarge || window_->size() != size_) return;
    released_ = false;
    window_->setFixedSize(size_);
}

}  // namespace tallyline
