#pragma once

#include <QtCore/QPoint>
#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

class QAction;
class QLabel;
class QMenu;
class QPalette;

namespace tallyline {

// A title bar drawn by the window itself, for a desktop that draws none: the window icon, the
// caption, a minimise button and a close button, and no maximise button. Dragging the bar asks
// for a move; a double click does nothing. A right click anywhere on it, a click on the icon, or
// Alt+Space opens the system menu: Minimise, Move and Close (no Size, no Maximise), each with
// its mnemonic and carrying its command (SC_MINIMIZE, SC_MOVE, SC_CLOSE); Alt+F4 is the Close
// entry's key. The bar only emits its requests; the window it belongs to carries them out.
//
// Its colours come from the application's palette (see ColoursFor), so that it looks like the
// desktop's other windows in a light theme and a dark one; its height follows its font
// (HeightFor), and the glyphs of its buttons are drawn as lines on the device's own pixels, so
// that they stay sharp at any scale factor.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    // The colours of the bar, its caption and glyphs, and a button under the pointer or held
    // down. The caption and the glyphs reach a contrast of at least kMinimumContrast against
    // each of the three backgrounds.
    struct Colours {
        QColor bar, text, hover, pressed;
    };
    static constexpr double kMinimumContrast = 4.5;
    static Colours ColoursFor(const QPalette& palette);
    // The contrast ratio of two opaque colours, from 1 (the same) to 21 (black and white), as
    // the accessibility guidelines for the web define it.
    static double Contrast(const QColor& a, const QColor& b);

    // The bar's height in logical pixels for a font: its caption line and room around it, and
    // never less than kMinimumHeight.
    static constexpr int kMinimumHeight = 30;
    static int HeightFor(const QFont& font);

    TitleBar(const QIcon& icon, const QString& caption, QWidget* parent = nullptr);

    QMenu* SystemMenu() const { return menu_; }
    // Opens the system menu under the icon, as Alt+Space does.
    void OpenSystemMenu();

signals:
    void minimiseRequested();
    void moveRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenu();
    void FollowFontAndPalette();

    QWidget* icon_ = nullptr;
    QLabel* caption_ = nullptr;
    QMenu* menu_ = nullptr;
    QPoint pressedAt_;
    bool pressed_ = false;
};

}  // namespace tallyline
