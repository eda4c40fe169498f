#include "window/desktop/TitledFrame.h"

#include <QtCore/QEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QVBoxLayout>

#include "window/desktop/FixedSize.h"
#include "window/desktop/FrameAccessible.h"
#include "window/desktop/TitleBar.h"

namespace tallyline {

TitledFrame::TitledFrame(QWidget* content) : content_(content) {
    AnnounceAsFrame(this);
    bar_ = new TitleBar(content->windowIcon(), content->windowTitle(), this);
    setWindowTitle(content->windowTitle());
    setWindowIcon(content->windowIcon());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const QSize size = content->size();
    // A window that has had a native window of its own would stay native inside the frame (a
    // surface of its own); without the attribute, making it a child gives that window up.
    content->setAttribute(Qt::WA_NativeWindow, false);
    content->setParent(this, Qt::Widget);
    content->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(content);

    connect(bar_, &TitleBar::minimiseRequested, this, [this] { showMinimized(); });
    connect(bar_, &TitleBar::moveRequested, this, [this] {
        if (QWindow* native = windowHandle()) native->startSystemMove();
    });
    connect(bar_, &TitleBar::closeRequested, this, [this] { close(); });

    winId();  // FixedSize follows the native window's states
    new FixedSize(this, QSize(size.width(), size.height() + bar_->height()));
}

bool TitledFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Close) {
        event->ignore();  // the content stays as it is; the window closes
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tallyline
