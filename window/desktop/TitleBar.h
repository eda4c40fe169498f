#pragma once

#include <QtCore/QPoint>
#include <QtWidgets/QWidget>

class QIcon;
class QMenu;

namespace tallyline {

// A title bar drawn by the window itself, for a desktop that draws none: the window icon, the
// caption, a minimise button and a close button, and no maximise button. Dragging the bar asks
// for a move; a double click does nothing. A right click anywhere on it, or a click on the icon,
// opens the system menu: Minimise, Move and Close (no Size, no Maximise), each action carrying
// its command (SC_MINIMIZE, SC_MOVE, SC_CLOSE). The bar only emits its requests; the window it
// belongs to carries them out. Its colours are its own under any desktop theme.
class TitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    TitleBar(const QIcon& icon, const QString& caption, QWidget* parent = nullptr);

    QMenu* SystemMenu() const { return menu_; }

signals:
    void minimiseRequested();
    void moveRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenu();

    QWidget* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QPoint pressedAt_;
    bool pressed_ = false;
};

}  // namespace tallyline
