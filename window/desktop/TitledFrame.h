#pragma once

#include <QtWidgets/QWidget>

namespace tallyline {

class TitleBar;

// A window of the given content under a title bar of its own (TitleBar), for a desktop that
// draws no title bars: the content keeps its own size, and the window is the bar's height
// taller, fixed at that size (FixedSize). It takes over the content (and owns it), with its
// caption and icon. The bar's requests minimise, move and close the window (also Alt+F4, and
// Alt+Space opens the bar's menu); the content closing itself (its Ctrl+Q) closes the window.
// Assistive tools see the window as a frame named by the caption.
class TitledFrame : public QWidget {
public:
    explicit TitledFrame(QWidget* content);

    TitleBar* Bar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
    TitleBar* bar_ = nullptr;
};

}  // namespace tallyline
