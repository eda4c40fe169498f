#pragma once

#include <QtCore/QObject>
#include <QtCore/QSize>

class QWidget;

namespace tallyline {

// Keeps a top-level window at one fixed size and alive through every state a window manager
// or compositor may ask of it. A request to maximise it or make it full screen (from a title
// bar button, a double click, a key of the desktop) is answered by going back to the normal
// state. Under Wayland a compositor that maximises a window requires the window to take the
// size it was configured with, so between the request and the return to normal the size is
// allowed to follow; it is fixed again once the window is back at its own size, or when the
// request has gone unanswered for two seconds (a compositor may refuse it). Install it
// once the window's native window exists (after winId()).
class FixedSize : public QObject {
public:
    FixedSize(QWidget* window, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StateRequested(Qt::WindowState state);
    void Release();
    void Restore();

    QWidget* window_;
    QSize size_;
    bool released_ = false;
};

}  // namespace tallyline
