#include "window/desktop/TitleBar.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

#include "window/desktop/SystemMenu.h"

namespace tallyline {

namespace {

constexpr int kIconSize = 16;
constexpr int kButtonSize = 26;

QToolButton* MakeButton(QWidget* bar, const QString& name, QStyle::StandardPixmap pixmap,
                        const QString& tip) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIcon(bar->style()->standardIcon(pixmap, nullptr, bar));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the window's own controls
    button->setFixedSize(kButtonSize, kButtonSize);
    return button;
}

}  // namespace

TitleBar::TitleBar(const QIcon& icon, const QString& caption, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(56, 56, 72));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Button, QColor(56, 56, 72));
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("icon"));
    iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    iconLabel->setFixedSize(kButtonSize, kButtonSize);
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLabel->installEventFilter(this);
    icon_ = iconLabel;
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName(QStringLiteral("caption"));
    captionLabel->setAlignment(Qt::AlignCenter);
    // Presses on the caption are the bar's own: it moves the window and opens the menu.
    captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QToolButton* minimise = MakeButton(this, QStringLiteral("minimise"),
                                       QStyle::SP_TitleBarMinButton, QStringLiteral("Minimise"));
    QToolButton* close = MakeButton(this, QStringLiteral("close"), QStyle::SP_TitleBarCloseButton,
                                    QStringLiteral("Close"));
    connect(minimise, &QToolButton::clicked, this, &TitleBar::minimiseRequested);
    connect(close, &QToolButton::clicked, this, &TitleBar::closeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(iconLabel);
    row->addWidget(captionLabel, 1);
    row->addWidget(minimise);
    row->addWidget(close);
    BuildMenu();
}

// The window's commands as a window manager's menu names them, without Size and Maximise.
void TitleBar::BuildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    const struct {
        unsigned command;
        const char* text;
        void (TitleBar::*request)();
    } entries[] = {{SC_MINIMIZE, "Minimise", &TitleBar::minimiseRequested},
                   {SC_MOVE, "Move", &TitleBar::moveRequested},
                   {SC_CLOSE, "Close", &TitleBar::closeRequested}};
    for (const auto& entry : entries) {
        if (entry.command == SC_CLOSE) menu_->addSeparator();
        QAction* action = menu_->addAction(QString::fromLatin1(entry.text));
        action->setData(entry.command);
        connect(action, &QAction::triggered, this, entry.request);
    }
}

// A left click on the icon opens the menu under it, as a window manager's icon does.
bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == icon_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        menu_->popup(icon_->mapToGlobal(QPoint(0, icon_->height())));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
    event->accept();
}

// A move is asked for once a held press has travelled the platform's drag distance, so that a
// click alone never starts one.
void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressedAt_).manhattanLength() <
        QApplication::startDragDistance())
        return;
    pressed_ = false;
    emit moveRequested();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    event->accept();
}

// A double click would maximise under a window manager's bar; this window has one size only.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    event->accept();
}

void TitleBar::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

}  // namespace tallyline
