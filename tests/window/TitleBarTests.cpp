#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtGui/QIcon>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <algorithm>
#include <cmath>

#include "window/Form1.h"
#include "window/desktop/SystemMenu.h"
#include "window/desktop/TitleBar.h"
#include "window/desktop/TitledFrame.h"
#include "window/input/ExpressionLine.h"

// The window's icon is a resource of the window library, registered by hand.
static void RegisterResources() {
    // Q_INIT_RESOURCE can't be used inside a namespace, which is why this function stands outside
    // tallyline.
    Q_INIT_RESOURCE(tallyline);
}

namespace tallyline {

namespace {

// Delivers the event straight to the widget, without the window system. `held` is the state after
// the event: the left button for a press or a drag, none for a release.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QStringList ButtonNames(const QWidget* bar) {
    QStringList names;
    for (const QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
        names << button->objectName();
    }
    return names;
}

// Separators are left out so that an index counts commands only; the "menu:0" to "menu:2" rows
// rely on this.
QList<QAction*> Commands(const QMenu* menu) {
    QList<QAction*> commands;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) commands << action;
    }
    return commands;
}

// Themes the bar is seen under: the application palette's window and text colours.
QPalette Theme(const QString& name) {
    QPalette palette;
    const auto set = [&palette](QColor window, QColor text) {
        for (auto role : {QPalette::Window, QPalette::Button}) palette.setColor(role, window);
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(role, text);
        }
    };
    if (name == QLatin1String("light")) set(QColor(239, 239, 239), Qt::black);
    if (name == QLatin1String("dark")) set(QColor(53, 53, 53), Qt::white);
    // A theme whose own text colour stands out too little on its window colour.
    if (name == QLatin1String("faint")) set(QColor(128, 128, 128), QColor(96, 96, 96));
    return palette;
}

// The contrast ratio of two colours, as the accessibility guidelines for the web define it.
double ContrastRatio(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto linear = [](int channel) {
            const double v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a part of the rendered bar shows: its background (its most common colour) and the
// pixels that differ from it, with their contrast against it.
struct Ink {
    QRgb background = 0;
    int pixels = 0;        // pixels other than the background
    int strong = 0;        // of which at the minimum contrast or above
    double strongest = 1;  // the highest contrast of any of them
    double weakest = 21;   // the lowest
    QSet<QRgb> colours;    // their distinct colours
};

Ink Measure(const QImage& image, QRect area) {
    Ink ink;
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000];
    }
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) most = it.value(), ink.background = it.key();
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() == ink.background) continue;
        const double contrast = ContrastRatio(it.key(), ink.background);
        ink.pixels += it.value();
        if (contrast >= TitleBar::kMinimumContrast) ink.strong += it.value();
        ink.strongest = std::max(ink.strongest, contrast);
        ink.weakest = std::min(ink.weakest, contrast);
        ink.colours.insert(it.key());
    }
    return ink;
}

// A child's rectangle in the device pixels of an image rendered at `scale`, one pixel inside
// its edges, which may fall between pixels.
QRect DeviceArea(const QWidget* child, double scale) {
    const QRectF area(QPointF(child->geometry().topLeft()) * scale, QSizeF(child->size()) * scale);
    return QRect(QPoint(int(std::ceil(area.left())) + 1, int(std::ceil(area.top())) + 1),
                 QPoint(int(std::floor(area.right())) - 2, int(std::floor(area.bottom())) - 2));
}

QImage Render(QWidget* widget, double scale) {
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);  // shows through wherever the bar paints nothing
    widget->render(&image);
    return image;
}

// The pixels of an image of `bar` rendered at `scale` that the caption's glyphs cover most,
// whatever the font: a plain label with the caption's text, font, alignment and size, drawn in
// black on white where the caption lies, is darkest there, pure black where a stroke covers a
// pixel wholly (as some do in any common font). Antialiasing makes the other pixels of a stroke
// blends of the caption's colour and the bar's, in shares that the font and its hinting decide.
struct Core {
    QList<QPoint> pixels;
    int grey = 255;  // the label's grey there: 0 for pixels covered wholly
};

Core MostCovered(const QWidget* bar, const QLabel* caption, double scale) {
    QLabel label(caption->text());
    label.setFont(caption->font());
    label.setAlignment(caption->alignment());
    label.setLayoutDirection(caption->layoutDirection());
    label.resize(caption->size());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    QImage image((QSizeF(bar->size()) * scale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    label.render(&image, caption->pos(), QRegion(), QWidget::DrawChildren);
    Core core;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < core.grey) core.grey = grey, core.pixels.clear();
            if (grey == core.grey && grey < 255) core.pixels << QPoint(x, y);
        }
    }
    return core;
}

}  // namespace

// The window's own title bar, and the frame that puts it above the calculator.
class TitleBarTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TitleBar> bar;
    QIcon Icon() const { return WindowIcon(); }

private slots:
    void init() {
        RegisterResources();
        bar = std::make_unique<TitleBar>(Icon(), QStringLiteral("Tallyline"));
        bar->resize(601, bar->height());
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    }
    void cleanup() { bar.reset(); }

    void showsIconCaptionMinimiseAndCloseButNoMaximise() {
        QCOMPARE(ButtonNames(bar.get()),
                 (QStringList{QStringLiteral("icon"), QStringLiteral("minimise"),
                              QStringLiteral("close")}));
        const auto* caption = bar->findChild<QLabel*>(QStringLiteral("caption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Tallyline"));
        QVERIFY(bar->findChild<QAbstractButton*>(QStringLiteral("icon")));
        // The buttons sit at the right end, the close button last.
        const auto* close = bar->findChild<QAbstractButton*>(QStringLiteral("close"));
        const auto* minimise = bar->findChild<QAbstractButton*>(QStringLiteral("minimise"));
        QVERIFY(close->geometry().right() > minimise->geometry().right());
        QVERIFY(close->geometry().right() >= bar->width() - 4);
    }

    // Laid out right to left (-reverse), the bar is mirrored: the icon at the right, the close
    // button at the left.
    void rightToLeftMirrorsTheBar() {
        bar->setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(bar->findChild<QAbstractButton*>(QStringLiteral("close"))->x() < 4);
        const auto x = [this](const char* name) {
            return bar->findChild<QWidget*>(QLatin1String(name))->x();
        };
        QVERIFY(x("close") < x("minimise"));
        QVERIFY(x("minimise") < x("caption"));
        QVERIFY(x("caption") < x("icon"));
    }

    void systemMenuHasMinimiseMoveCloseOnly() {
        QStringList texts;
        QList<unsigned> commands;
        for (const QAction* action : Commands(bar->SystemMenu())) {
            texts << action->text();
            commands << action->data().toUInt();
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("Mi&nimise"), QStringLiteral("&Move"),
                                     QStringLiteral("&Close")}));
        QCOMPARE(commands, (QList<unsigned>{SC_MINIMIZE, SC_MOVE, SC_CLOSE}));
    }

    // Each button and each menu entry emits its request, and only that one.
    void requestsFromButtonsAndMenu_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("expected");  // 0 minimise, 1 move, 2 close
        QTest::newRow("minimise button") << QStringLiteral("button:minimise") << 0;
        QTest::newRow("close button") << QStringLiteral("button:close") << 2;
        QTest::newRow("menu Minimise") << QStringLiteral("menu:0") << 0;
        QTest::newRow("menu Move") << QStringLiteral("menu:1") << 1;
        QTest::newRow("menu Close") << QStringLiteral("menu:2") << 2;
    }
    void requestsFromButtonsAndMenu() {
        QFETCH(QString, source);
        QFETCH(int, expected);
        QSignalSpy minimise(bar.get(), &TitleBar::minimiseRequested);
        QSignalSpy move(bar.get(), &TitleBar::moveRequested);
        QSignalSpy close(bar.get(), &TitleBar::closeRequested);
        const QString name = source.section(QLatin1Char(':'), 1);
        if (source.startsWith(QStringLiteral("button:"))) {
            auto* button = bar->findChild<QAbstractButton*>(name);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            Commands(bar->SystemMenu()).at(name.toInt())->trigger();
        }
        QCOMPARE((QList<qsizetype>{minimise.count(), move.count(), close.count()}),
                 (QList<qsizetype>{expected == 0, expected == 1, expected == 2}));
    }

    // A press that travels asks for one move; a click or a double click asks for nothing.
    void dragMovesClickAndDoubleClickDoNothing() {
        QSignalSpy minimise(bar.get(), &TitleBar::minimiseRequested);
        QSignalSpy move(bar.get(), &TitleBar::moveRequested);
        QSignalSpy close(bar.get(), &TitleBar::closeRequested);
        const QPoint at(300, 15);
        SendMouse(bar.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(bar.get(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        SendMouse(bar.get(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        SendMouse(bar.get(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        // A move with no button held, 40 pixels away. It must not count as a drag left over from
        // the earlier presses.
        SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(40, 0), Qt::NoButton);
        QCOMPARE(move.count(), 0);
        SendMouse(bar.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(1, 0), Qt::LeftButton);
        QCOMPARE(move.count(), 0);  // within the drag distance
        // Four moves of one press, from 10 to 40 pixels to the right, must add up to a single
        // request and not one for each move.
        for (int step = 1; step <= 4; ++step) {
            SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(10 * step, 5), Qt::LeftButton);
        }
        QCOMPARE(move.count(), 1);
        QCOMPARE(minimise.count() + close.count(), 0);
        // A double click must not maximise the window either, as it would on many title bars.
        QCOMPARE(bar->windowState(), Qt::WindowNoState);
    }

    void rightClickAndIconOpenTheMenu_data() {
        QTest::addColumn<bool>("onIcon");
        QTest::newRow("right click on the caption") << false;
        QTest::newRow("left click on the icon") << true;
    }
    void rightClickAndIconOpenTheMenu() {
        QFETCH(bool, onIcon);
        if (onIcon) {
            QTest::mouseClick(bar->findChild<QAbstractButton*>(QStringLiteral("icon")),
                              Qt::LeftButton);
        } else {
            auto* caption = bar->findChild<QLabel*>(QStringLiteral("caption"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, caption->geometry().center(),
                                    bar->mapToGlobal(caption->geometry().center()));
            QApplication::sendEvent(bar.get(), &event);
        }
        QTRY_VERIFY(bar->SystemMenu()->isVisible());
        bar->SystemMenu()->close();
    }

    // The bar's height is fixed, whatever its layout or its window asks, and follows its font.
    void heightIsFixedAndFollowsTheFont_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("9 points") << 9;
        QTest::newRow("14 points") << 14;
        QTest::newRow("24 points") << 24;
    }
    void heightIsFixedAndFollowsTheFont() {
        QFETCH(int, points);
        QFont font = bar->font();
        font.setPointSize(points);
        bar->setFont(font);
        const int height = TitleBar::HeightFor(font);
        QVERIFY(height >= TitleBar::kMinimumHeight);
        QVERIFY(height >= QFontMetrics(font).height() + 8);
        QCOMPARE(bar->minimumHeight(), height);
        QCOMPARE(bar->maximumHeight(), height);
        QCOMPARE(bar->sizeHint().height(), height);
        bar->resize(601, height * 3);
        QCOMPARE(bar->height(), height);
        // The buttons are square and fill the bar's height but for its margins.
        const auto* close = bar->findChild<QAbstractButton*>(QStringLiteral("close"));
        QCOMPARE(close->width(), close->height());
        QVERIFY(close->height() >= height - 4);
    }

    // Rendered at each scale factor under each theme, with the buttons in each state: the bar
    // takes the theme's window colour; every glyph pixel is one sharp colour at the minimum
    // contrast or above against the button's background; so is the caption's colour, where its
    // strokes cover the pixels most, whatever the font; a button under the pointer and a pressed
    // one stand out from the bar and from each other.
    void glyphsAndCaptionStandOutAtEveryScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("state");
        for (double scale : {1.0, 1.25, 1.5, 2.0}) {
            for (const char* theme : {"light", "dark", "faint"}) {
                for (const char* state : {"normal", "hover", "pressed"}) {
                    QTest::addRow("%s, %s, scale %.2f", theme, state, scale)
                        << scale << QString::fromLatin1(theme) << QString::fromLatin1(state);
                }
            }
        }
    }
    void glyphsAndCaptionStandOutAtEveryScale() {
        QFETCH(double, scale);
        QFETCH(QString, theme);
        QFETCH(QString, state);
        const QPalette original = QApplication::palette();
        QApplication::setPalette(Theme(theme));
        const auto restore = qScopeGuard([&original] { QApplication::setPalette(original); });
        QTRY_COMPARE(bar->palette().color(QPalette::Window), Theme(theme).color(QPalette::Window));
        const QList<QAbstractButton*> buttons{
            bar->findChild<QAbstractButton*>(QStringLiteral("minimise")),
            bar->findChild<QAbstractButton*>(QStringLiteral("close"))};
        const QImage normal = Render(bar.get(), scale);
        for (QAbstractButton* button : buttons) button->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = Render(bar.get(), scale);
        for (QAbstractButton* button : buttons) {
            button->setAttribute(Qt::WA_UnderMouse, state == QLatin1String("hover"));
            button->setDown(state == QLatin1String("pressed"));
        }
        const QImage image = Render(bar.get(), scale);
        for (QAbstractButton* button : buttons) {
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->setDown(false);
        }
        const QRgb barColour = Measure(normal, DeviceArea(buttons[0], scale)).background;
        QCOMPARE(QColor(barColour), Theme(theme).color(QPalette::Window));
        for (QAbstractButton* button : buttons) {
            const QRect area = DeviceArea(button, scale);
            const Ink ink = Measure(image, area);
            qInfo("%s glyph: %d pixels, contrast %.2f to %.2f", qPrintable(button->objectName()),
                  ink.pixels, ink.weakest, ink.strongest);
            // A glyph of lines about one logical pixel wide over a 10-pixel box.
            QVERIFY2(ink.pixels >= int(9 * scale), qPrintable(QString::number(ink.pixels)));
            QCOMPARE(ink.strong, ink.pixels);
            QCOMPARE(ink.colours.size(), 1);  // no blurred edge of in-between colours
            // The glyph is drawn in the middle of the button.
            int left = area.right(), right = area.left();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if ((image.pixel(x, y) | 0xff000000) == ink.background) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            QVERIFY(std::abs((left - area.left()) - (area.right() - right)) <= 2);
            if (state == QLatin1String("normal")) continue;
            // Pressed, against the button under the pointer; under the pointer, against the bar.
            const QRgb before =
                state == QLatin1String("hover") ? barColour : Measure(hovered, area).background;
            const double step = ContrastRatio(ink.background, before);
            qInfo("%s %s background: %.2f against the state before",
                  qPrintable(button->objectName()), qPrintable(state), step);
            QVERIFY2(step >= 1.2, qPrintable(QString::number(step)));
        }
        // The caption's colour, read where its glyphs cover the pixels most, stands out from the
        // bar: all those pixels show one colour, at the minimum contrast or above.
        const auto* label = bar->findChild<QLabel*>(QStringLiteral("caption"));
        const Ink caption = Measure(image, DeviceArea(label, scale));
        QCOMPARE(caption.background, barColour);
        const Core core = MostCovered(bar.get(), label, scale);
        QVERIFY2(!core.pixels.isEmpty(), "the caption's text covers no pixel");
        QSet<QRgb> colours;
        for (const QPoint& at : core.pixels) colours.insert(image.pixel(at) | 0xff000000);
        const QRgb colour = *colours.cbegin();
        const double contrast = ContrastRatio(colour, barColour);
        qInfo("caption: %d pixels, %lld of them covered %d %%, in %lld colour(s), %s at %.2f:1",
              caption.pixels, qlonglong(core.pixels.size()), 100 - core.grey * 100 / 255,
              qlonglong(colours.size()), qPrintable(QColor(colour).name()), contrast);
        QCOMPARE(colours.size(), 1);
        QVERIFY2(contrast >= TitleBar::kMinimumContrast, qPrintable(QString::number(contrast)));
    }

    // The bar shows the icon's picture drawn for the size nearest to 16 logical pixels in device
    // pixels, pixel for pixel, in the middle of the icon's button.
    void iconDrawnForTheSizeEachScaleNeeds_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("picture");
        QTest::newRow("scale 1") << 1.0 << QStringLiteral(":/icons/tallyline-16.xpm");
        QTest::newRow("scale 1.25") << 1.25 << QStringLiteral(":/icons/tallyline-22.xpm");
        QTest::newRow("scale 1.5") << 1.5 << QStringLiteral(":/icons/tallyline-24.xpm");
        QTest::newRow("scale 2") << 2.0 << QStringLiteral(":/icons/tallyline.xpm");
    }
    void iconDrawnForTheSizeEachScaleNeeds() {
        QFETCH(double, scale);
        QFETCH(QString, picture);
        const QImage expected = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        const QImage image = Render(bar.get(), scale);
        const QRect area =
            DeviceArea(bar->findChild<QAbstractButton*>(QStringLiteral("icon")), scale);
        const QRgb background = Measure(image, area).background;
        QRect drawn;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((image.pixel(x, y) | 0xff000000) != background) drawn |= QRect(x, y, 1, 1);
            }
        }
        QRect opaque;  // the picture's own extent, without its transparent border
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (qAlpha(expected.pixel(x, y))) opaque |= QRect(x, y, 1, 1);
            }
        }
        QCOMPARE(drawn.size(), opaque.size());
        const QPoint origin = drawn.topLeft() - opaque.topLeft();
        QVERIFY(std::abs((origin.x() - area.left()) -
                         (area.right() - origin.x() - expected.width() + 1)) <= 2);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = qAlpha(expected.pixel(x, y)) ? expected.pixel(x, y) : background;
                QCOMPARE(QColor(image.pixel(origin.x() + x, origin.y() + y)), QColor(want));
            }
        }
    }

    // The window carries every picture drawn for a size, each at its own size.
    void windowIconHasEverySize() {
        Form1 form;
        QList<QSize> sizes = form.windowIcon().availableSizes();
        std::sort(sizes.begin(), sizes.end(),
                  [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32),
                                      QSize(48, 48)}));
        for (const QSize& size : sizes) {
            QCOMPARE(form.windowIcon().pixmap(size, 1.0).size(), size);
        }
    }

    // Alt+Space opens the menu and Alt+F4 asks to close, wherever the bar's window has the
    // focus; in the open menu each entry's mnemonic triggers it.
    void keysOpenTheMenuAndClose() {
        QSignalSpy close(bar.get(), &TitleBar::closeRequested);
        QVERIFY(QTest::qWaitForWindowActive(bar.get()));
        QTest::keyClick(bar.get(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(bar->SystemMenu()->isVisible());
        bar->SystemMenu()->close();
        QCOMPARE(close.count(), 0);
        QTest::keyClick(bar.get(), Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(close.count(), 1);
    }
    void mnemonicsTriggerTheirEntries_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");  // 0 minimise, 1 move, 2 close
        QTest::newRow("n: Minimise") << int(Qt::Key_N) << 0;
        QTest::newRow("m: Move") << int(Qt::Key_M) << 1;
        QTest::newRow("c: Close") << int(Qt::Key_C) << 2;
    }
    void mnemonicsTriggerTheirEntries() {
        QFETCH(int, key);
        QFETCH(int, expected);
        QSignalSpy minimise(bar.get(), &TitleBar::minimiseRequested);
        QSignalSpy move(bar.get(), &TitleBar::moveRequested);
        QSignalSpy close(bar.get(), &TitleBar::closeRequested);
        bar->OpenSystemMenu();
        QTRY_VERIFY(bar->SystemMenu()->isVisible());
        QTest::keyClick(bar->SystemMenu(), Qt::Key(key));
        QTRY_VERIFY(!bar->SystemMenu()->isVisible());
        QCOMPARE((QList<qsizetype>{minimise.count(), move.count(), close.count()}),
                 (QList<qsizetype>{expected == 0, expected == 1, expected == 2}));
    }

    // The calculator inside the frame: its own size under the bar, its keys, its caption.
    void frameHoldsTheCalculatorUnderTheBar() {
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const int barHeight = TitleBar::HeightFor(frame.Bar()->font());
        QCOMPARE(frame.size(), QSize(601, 80 + barHeight));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(form->geometry(), QRect(0, barHeight, 601, 80));
        QCOMPARE(frame.Bar()->geometry(), QRect(0, 0, 601, barHeight));
        QCOMPARE(form->parentWidget(), &frame);
        QVERIFY(!form->isWindow());
        QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!(frame.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tallyline"));
        QVERIFY(!frame.windowIcon().isNull());
        auto* input = form->findChild<QWidget*>(QStringLiteral("Text1"));
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("6*7"));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(),
                 QStringLiteral("42"));
    }

    void frameClosesByItsButtonAndByTheCalculatorsKeys_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("close button") << false;
        QTest::newRow("Ctrl+Q") << true;
    }
    void frameClosesByItsButtonAndByTheCalculatorsKeys() {
        QFETCH(bool, byKey);
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        if (byKey) {
            QWidget* input = form->findChild<QWidget*>(QStringLiteral("Text1"));
            QTest::keyClick(input, Qt::Key_Q, Qt::ControlModifier);
        } else {
            QTest::mouseClick(frame.Bar()->findChild<QAbstractButton*>(QStringLiteral("close")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!frame.isVisible());
    }

    // Under the bar of its own the window closes by Alt+F4 and opens its menu by Alt+Space,
    // with the focus in the calculator's input line, which takes neither key as text.
    void frameTakesAltF4AndAltSpace() {
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* input = form->findChild<QWidget*>(QStringLiteral("Text1"));
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(frame.Bar()->SystemMenu()->isVisible());
        QTest::keyClick(frame.Bar()->SystemMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!frame.Bar()->SystemMenu()->isVisible());
        QCOMPARE(static_cast<ExpressionLine*>(input)->fullText(), QString());
        QTest::keyClick(input, Qt::Key_F4, Qt::AltModifier);
        QTRY_VERIFY(!frame.isVisible());
    }

    // Where the desktop draws the title bar, Alt+F4 and Alt+Space stay the desktop's: the
    // window alone takes neither.
    void windowWithoutTheBarLeavesAltF4AndAltSpace() {
        Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* input = form.findChild<QWidget*>(QStringLiteral("Text1"));
        QTest::keyClick(input, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(input, Qt::Key_Space, Qt::AltModifier);
        QCoreApplication::processEvents();
        QVERIFY(form.isVisible());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void frameMinimisesByItsButton() {
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTest::mouseClick(frame.Bar()->findChild<QAbstractButton*>(QStringLiteral("minimise")),
                          Qt::LeftButton);
        QTRY_VERIFY(frame.windowState() & Qt::WindowMinimized);
    }
};

}  // namespace tallyline

QTEST_MAIN(tallyline::TitleBarTests)
#include "TitleBarTests.moc"
