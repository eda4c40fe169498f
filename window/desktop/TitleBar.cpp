#include "window/desktop/TitleBar.h"

#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <algorithm>
#include <cmath>

#include "window/desktop/FrameAccessible.h"
#include "window/desktop/SystemMenu.h"

namespace tallyline {

namespace {

// Room between the bar's edge and its buttons, and between the buttons.
constexpr int kMargin = 2;
// The icon's side and the glyphs' box, in logical pixels.
constexpr int kIconSize = 16;
constexpr int kGlyphSize = 10;

double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double share) {
    return QColor::fromRgbF(
        static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
        static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
        static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Sets the painter to draw in the device's own pixels and gives the widget's rectangle `area`
// there, its edges on whole pixels: lines drawn on it fall on pixels, not between them, at any
// scale factor.
QRect DevicePixels(QPainter& painter, const QRect& area) {
    const QTransform toDevice = painter.deviceTransform();
    const QTransform device = painter.worldTransform().inverted() * toDevice;
    painter.setWorldTransform(device.inverted());
    const QRectF mapped = toDevice.mapRect(QRectF(area));
    const int left = qRound(mapped.left());
    const int top = qRound(mapped.top());
    return {left, top, qRound(mapped.right()) - left, qRound(mapped.bottom()) - top};
}

// A button of the bar: the icon (which opens the system menu) or a button drawing its glyph.
// Its background follows the pointer: the bar's colour, a hover colour, a pressed colour.
class BarButton : public QAbstractButton {
public:
    enum class Glyph { kIcon, kMinimise, kClose };

    BarButton(QWidget* bar, Glyph glyph, const QString& name, const QString& text)
        : QAbstractButton(bar), glyph_(glyph) {
        setObjectName(name);
        setToolTip(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::NoFocus);  // the keys stay with the window's own controls
        setAttribute(Qt::WA_Hover);   // repainted as the pointer comes and goes
    }

    void SetIcon(const QIcon& icon) {
        icon_ = icon;
        update();
    }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const TitleBar::Colours colours = TitleBar::ColoursFor(palette());
        const QColor background = isDown()       ? colours.pressed
                                  : underMouse() ? colours.hover
                                                 : colours.bar;
        painter.fillRect(rect(), background);
        const double scale = painter.deviceTransform().m11();  // also under QWidget::render
        const QRect area = DevicePixels(painter, rect());
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (glyph_ == Glyph::kIcon) {
            DrawIcon(painter, area, scale);
            return;
        }
        // The glyph's box, a whole number of device pixels, centred on whole pixels.
        const int box = std::max(5, static_cast<int>(std::lround(kGlyphSize * scale)));
        const int stroke = std::max(1, static_cast<int>(std::lround(scale)));
        const int left = area.left() + (area.width() - box) / 2;
        const int top = area.top() + (area.height() - box) / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.text);
        if (glyph_ == Glyph::kMinimise) {
            painter.drawRect(left, top + (box - stroke) / 2, box, stroke);
            return;
        }
        // Two diagonals over `rows` rows, each a band `stroke` pixels wide in every row, the
        // cross as wide as the box: the band's edges run between pixel centres, so that a pixel
        // is either wholly in the glyph or wholly out of it.
        const int rows = box - stroke + 1;
        const double l = left - 0.5;
        const int crossTop = area.top() + (area.height() - rows) / 2;
        QPainterPath cross;
        cross.moveTo(l, crossTop);
        cross.lineTo(l + stroke, crossTop);
        cross.lineTo(l + stroke + rows, crossTop + rows);
        cross.lineTo(l + rows, crossTop + rows);
        cross.closeSubpath();
        cross.addPath(QTransform(-1, 0, 0, 1, 2.0 * left + box, 0).map(cross));
        cross.setFillRule(Qt::WindingFill);
        painter.drawPath(cross);
    }

private:
    // The icon picture made for the size nearest to the icon's side in device pixels, drawn
    // pixel for pixel, never scaled.
    void DrawIcon(QPainter& painter, const QRect& area, double scale) const {
        const int wanted = static_cast<int>(std::lround(kIconSize * scale));
        QSize best(wanted, wanted);
        int bestDistance = -1;
        for (const QSize& size : icon_.availableSizes()) {
            const int distance = std::abs(size.width() - wanted);
            if (size.width() <= area.width() && (bestDistance < 0 || distance < bestDistance)) {
                best = size;
                bestDistance = distance;
            }
        }
        QPixmap picture = icon_.pixmap(best, 1.0);
        picture.setDevicePixelRatio(1.0);
        painter.drawPixmap(area.left() + (area.width() - picture.width()) / 2,
                           area.top() + (area.height() - picture.height()) / 2, picture);
    }

    Glyph glyph_;
    QIcon icon_;
};

}  // namespace

double TitleBar::Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The bar takes the window colour and its text colour; a theme whose two fall short of the
// contrast gets black or white text, whichever stands out more. A button under the pointer
// moves its background a step towards the text colour, a pressed one two steps; where the
// text would lose its contrast on that shade, the step goes away from the text colour instead.
TitleBar::Colours TitleBar::ColoursFor(const QPalette& palette) {
    Colours colours;
    colours.bar = palette.color(QPalette::Window);
    colours.bar.setAlpha(255);
    colours.text = palette.color(QPalette::WindowText);
    colours.text.setAlpha(255);
    if (Contrast(colours.text, colours.bar) < kMinimumContrast) {
        colours.text = Contrast(Qt::black, colours.bar) > Contrast(Qt::white, colours.bar)
                           ? QColor(Qt::black)
                           : QColor(Qt::white);
    }
    const QColor away =
        Luminance(colours.text) < Luminance(colours.bar) ? QColor(Qt::white) : QColor(Qt::black);
    // A step towards the text colour is made smaller, down to two thirds, to keep some room
    // above the minimum contrast.
    const auto step = [&](double share) {
        for (double towards = share; towards >= share * 2 / 3; towards -= 0.02) {
            const QColor shade = Mix(colours.bar, colours.text, towards);
            if (Contrast(colours.text, shade) >= kMinimumContrast + 0.5) return shade;
        }
        const QColor towards = Mix(colours.bar, colours.text, share);
        if (Contrast(colours.text, towards) >= kMinimumContrast) return towards;
        return Mix(colours.bar, away, share);
    };
    colours.hover = step(0.16);
    colours.pressed = step(0.32);
    return colours;
}

int TitleBar::HeightFor(const QFont& font) {
    return std::max(kMinimumHeight, QFontMetrics(font).height() + 12);
}

TitleBar::TitleBar(const QIcon& icon, const QString& caption, QWidget* parent) : QWidget(parent) {
    AnnounceAsTitleBar(this);
    setObjectName(QStringLiteral("TitleBar"));

    auto* iconButton = new BarButton(this, BarButton::Glyph::kIcon, QStringLiteral("icon"),
                                     QStringLiteral("Window menu"));
    iconButton->SetIcon(icon);
    // The menu opens on the press, as a window manager's icon does.
    connect(iconButton, &QAbstractButton::pressed, this, [this] {
        OpenSystemMenu();
        static_cast<QAbstractButton*>(icon_)->setDown(false);
    });
    icon_ = iconButton;
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAlignment(Qt::AlignCenter);
    // Presses on the caption are the bar's own: it moves the window and opens the menu.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* minimise = new BarButton(this, BarButton::Glyph::kMinimise, QStringLiteral("minimise"),
                                   QStringLiteral("Minimise"));
    auto* close = new BarButton(this, BarButton::Glyph::kClose, QStringLiteral("close"),
                                QStringLiteral("Close"));
    connect(minimise, &QAbstractButton::clicked, this, &TitleBar::minimiseRequested);
    connect(close, &QAbstractButton::clicked, this, &TitleBar::closeRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(kMargin);
    row->addWidget(iconButton);
    row->addWidget(caption_, 1);
    row->addWidget(minimise);
    row->addWidget(close);
    BuildMenu();
    FollowFontAndPalette();
}

// The window's commands as a window manager's menu names them, without Size and Maximise.
// Alt+F4 closes and Alt+Space opens the menu wherever the focus is in the bar's window.
void TitleBar::BuildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    const struct {
        unsigned command;
        const char* text;
        void (TitleBar::*request)();
    } entries[] = {{SC_MINIMIZE, "Mi&nimise", &TitleBar::minimiseRequested},
                   {SC_MOVE, "&Move", &TitleBar::moveRequested},
                   {SC_CLOSE, "&Close", &TitleBar::closeRequested}};
    for (const auto& entry : entries) {
        if (entry.command == SC_CLOSE) menu_->addSeparator();
        QAction* action = menu_->addAction(QString::fromLatin1(entry.text));
        action->setData(entry.command);
        connect(action, &QAction::triggered, this, entry.request);
        if (entry.command == SC_CLOSE) {
            action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
            addAction(action);  // its key works while the bar is shown, the menu closed
        }
    }
    auto* open = new QAction(this);
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    connect(open, &QAction::triggered, this, &TitleBar::OpenSystemMenu);
    addAction(open);
}

void TitleBar::OpenSystemMenu() {
    menu_->popup(icon_->mapToGlobal(QPoint(0, icon_->height())));
}

// The height, the buttons' side and the caption's colour, for the bar's font and palette now.
void TitleBar::FollowFontAndPalette() {
    const int height = HeightFor(font());
    setFixedHeight(height);
    for (auto* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        button->setFixedSize(height - 2 * kMargin, height - 2 * kMargin);
    }
    QPalette captionPalette = caption_->palette();
    captionPalette.setColor(QPalette::WindowText, ColoursFor(palette()).text);
    caption_->setPalette(captionPalette);
    update();
}

void TitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        FollowFontAndPalette();
    }
    QWidget::changeEvent(event);
}

void TitleBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ColoursFor(palette()).bar);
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
