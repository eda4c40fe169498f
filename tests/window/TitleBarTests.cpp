#include <QtGui/QIcon>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include "window/Form1.h"
#include "window/desktop/SystemMenu.h"
#include "window/desktop/TitleBar.h"
#include "window/desktop/TitledFrame.h"

// The window's icon is a resource of the window library, registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(tallyline);
}

namespace tallyline {

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    const QPointF local(at);
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QStringList ButtonNames(const QWidget* bar) {
    QStringList names;
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
        names << button->objectName();
    }
    return names;
}

QList<QAction*> Commands(const QMenu* menu) {
    QList<QAction*> commands;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) commands << action;
    }
    return commands;
}

}  // namespace

// The window's own title bar, and the frame that puts it above the calculator.
class TitleBarTests : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TitleBar> bar;
    QIcon Icon() const { return QIcon(QStringLiteral(":/icons/tallyline.xpm")); }

private slots:
    void init() {
        RegisterResources();
        bar = std::make_unique<TitleBar>(Icon(), QStringLiteral("Tallyline"));
        bar->resize(601, TitleBar::kHeight);
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    }
    void cleanup() { bar.reset(); }

    void showsIconCaptionMinimiseAndCloseButNoMaximise() {
        QCOMPARE(ButtonNames(bar.get()),
                 (QStringList{QStringLiteral("minimise"), QStringLiteral("close")}));
        const auto* caption = bar->findChild<QLabel*>(QStringLiteral("caption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Tallyline"));
        const auto* icon = bar->findChild<QLabel*>(QStringLiteral("icon"));
        QVERIFY(icon);
        QVERIFY(!icon->pixmap().isNull());
        // The buttons sit at the right end, the close button last.
        const auto* close = bar->findChild<QToolButton*>(QStringLiteral("close"));
        const auto* minimise = bar->findChild<QToolButton*>(QStringLiteral("minimise"));
        QVERIFY(close->geometry().right() > minimise->geometry().right());
        QVERIFY(close->geometry().right() >= bar->width() - 4);
    }

    void systemMenuHasMinimiseMoveCloseOnly() {
        QStringList texts;
        QList<unsigned> commands;
        for (const QAction* action : Commands(bar->SystemMenu())) {
            texts << action->text();
            commands << action->data().toUInt();
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("Minimise"), QStringLiteral("Move"),
                                     QStringLiteral("Close")}));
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
            auto* button = bar->findChild<QToolButton*>(name);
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
        SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(40, 0), Qt::NoButton);
        QCOMPARE(move.count(), 0);
        SendMouse(bar.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(1, 0), Qt::LeftButton);
        QCOMPARE(move.count(), 0);  // within the drag distance
        for (int step = 1; step <= 4; ++step) {
            SendMouse(bar.get(), QEvent::MouseMove, at + QPoint(10 * step, 5), Qt::LeftButton);
        }
        QCOMPARE(move.count(), 1);
        QCOMPARE(minimise.count() + close.count(), 0);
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
            QTest::mouseClick(bar->findChild<QLabel*>(QStringLiteral("icon")), Qt::LeftButton);
        } else {
            auto* caption = bar->findChild<QLabel*>(QStringLiteral("caption"));
            QContextMenuEvent event(QContextMenuEvent::Mouse, caption->geometry().center(),
                                    bar->mapToGlobal(caption->geometry().center()));
            QApplication::sendEvent(bar.get(), &event);
        }
        QTRY_VERIFY(bar->SystemMenu()->isVisible());
        bar->SystemMenu()->close();
    }

    // The calculator inside the frame: its own size under the bar, its keys, its caption.
    void frameHoldsTheCalculatorUnderTheBar() {
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.size(), QSize(601, 80 + TitleBar::kHeight));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(form->geometry(), QRect(0, TitleBar::kHeight, 601, 80));
        QCOMPARE(frame.Bar()->geometry(), QRect(0, 0, 601, TitleBar::kHeight));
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
            QTest::mouseClick(frame.Bar()->findChild<QToolButton*>(QStringLiteral("close")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!frame.isVisible());
    }

    void frameMinimisesByItsButton() {
        auto* form = new Form1;
        TitledFrame frame(form);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTest::mouseClick(frame.Bar()->findChild<QToolButton*>(QStringLiteral("minimise")),
                          Qt::LeftButton);
        QTRY_VERIFY(frame.windowState() & Qt::WindowMinimized);
    }
};

}  // namespace tallyline

QTEST_MAIN(tallyline::TitleBarTests)
#include "TitleBarTests.moc"
