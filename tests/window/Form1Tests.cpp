/*
 * Drives a live Form1 through simulated keys, mouse clicks, window states and accessibility calls,
 * and checks what its input line, result line, captions and native window then show. Qt Test calls
 * init before each test row and cleanup after it, so a row starts with a fresh form and finds the
 * widgets in it by object name. Most tests type an expression into Text1, send Enter and read
 * Text2. The clipboard, the application's palette, the accessibility handler and the list it fills
 * outlive a form, so the tests that use them set them up themselves. The private and qpa headers
 * give access to the platform's accessibility switch.
 */
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "window/Form1.h"
#include "window/desktop/SystemMenu.h"
#include "window/input/ExpressionLine.h"

namespace tallyline {

// Accessibility events as a screen reader would receive them.
struct HeardEvent {
    // Compared by address and not dereferenced, so an entry may outlast the widget it names.
    QObject* object;
    QAccessible::Event type;
    // The inserted text, copied out of the event; empty for event types other than TextUpdated and
    // TextInserted.
    QString text;
};
// At file scope because the update handler is a plain function pointer and has no object to store
// into. It keeps its entries until the next clear().
static QList<HeardEvent> heard;

// Has the signature that QAccessible::installUpdateHandler expects. The event's type decides the
// cast: a text update and a text insertion are different classes, though both offer
// textInserted().
static void Hear(QAccessibleEvent* event) {
    QString text;
    if (event->type() == QAccessible::TextUpdated) {
        text = static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextInserted) {
        text = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    }
    // Events of other types and from other objects are kept as well; the test that reads the list
    // does the filtering.
    heard.append({event->object(), event->type(), text});
}

class Form1Tests : public QObject {
    Q_OBJECT

private:
    // Owned by the fixture: init makes it, cleanup deletes it, and it is null in between.
    Form1* form = nullptr;
    // Looked up anew on each call, since the form changes with each row. findChild gives null when
    // the name or type does not match, and the tests use the pointer unchecked. The object is an
    // ExpressionLine seen as a QLineEdit, so text() gives the part the line edit holds, which for
    // a long text is less than fullText().
    QLineEdit* Text1() { return form->findChild<QLineEdit*>(QStringLiteral("Text1")); }
    QLineEdit* Text2() { return form->findChild<QLineEdit*>(QStringLiteral("Text2")); }
    QLabel* Label(int index) {
        return form->findChild<QLabel*>(QStringLiteral("Label1_%1").arg(index));
    }

private slots:
    void init() {
        form = new Form1;
        form->show();
        // Tests of focus, drawing and mouse clicks need a window that is really on the screen; a
        // failure here keeps the test's body from running.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QTRY_VERIFY(Text1()->hasFocus());
    }
    // The form is deleted here and not at the end of a test, because a failed QCOMPARE or QVERIFY
    // returns from the test function at once.
    void cleanup() {
        delete form;
        form = nullptr;
    }

    // A row gives the keys sent to Text1, then the text Text1 must hold afterwards, then the text
    // Text2 must show.
    void typingShowsTheResult_data() {
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result");

        QTestEventList worked;
        // sqr is the square root here: 32-12 is 20, its root 4.4721..., times 19*4 is 339.8823...,
        // and taking away the negative bracket adds that to 24.
        worked.addKeyClicks("2*12-(-19*4*sqr(32-12))");
        worked.addKeyClick(Qt::Key_Return);
        QTest::newRow("worked example") << worked << "2*12-(-19*4*sqr(32-12))"
                                        << "363.8823325799681";

        QTestEventList empty;
        empty.addKeyClick(Qt::Key_Return);
        QTest::newRow("empty line is 0") << empty << ""
                                         << "0";

        QTestEventList keypad;
        keypad.addKeyClicks("6*7");
        // The keypad's key is Key_Enter, a different code from Key_Return, so it needs a row of
        // its own.
        keypad.addKeyClick(Qt::Key_Enter, Qt::KeypadModifier);
        QTest::newRow("keypad Enter") << keypad << "6*7"
                                      << "42";

        QTestEventList noEnter;
        noEnter.addKeyClicks("1+2");
        // The order matters for the expected input: End comes after Left and Home, so Space adds a
        // blank behind "1+2" and Backspace removes that same blank.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Home, Qt::Key_End,
                                  Qt::Key_F1, Qt::Key_Space, Qt::Key_Backspace}) {
            noEnter.addKeyClick(key);
        }
        QTest::newRow("other keys never evaluate") << noEnter << "1+2"
                                                   << "";

        QTestEventList corrected;
        corrected.addKeyClicks("1/0");
        corrected.addKeyClick(Qt::Key_Return);
        // Backspace takes away the 0 and the 4 replaces it, so the second Enter evaluates 1/4.
        corrected.addKeyClick(Qt::Key_Backspace);
        corrected.addKeyClicks("4");
        corrected.addKeyClick(Qt::Key_Return);
        QTest::newRow("corrected after Error!") << corrected << "1/4"
                                                << "0.25";

        QTestEventList errorStays;
        errorStays.addKeyClicks("2(3)");
        errorStays.addKeyClick(Qt::Key_Return);
        // Typing leaves Text2 alone; the old result stays although the input has already changed.
        errorStays.addKeyClicks("+1");
        QTest::newRow("Error! until the next Enter") << errorStays << "2(3)+1"
                                                     << "Error!";

        QTestEventList twice;
        // The sum of these two doubles is not the double nearest 0.3, so the result line must show
        // all 17 significant digits. The second Enter must replace the result with the same text,
        // not add to it.
        twice.addKeyClicks("0.1+0.2");
        twice.addKeyClick(Qt::Key_Return);
        twice.addKeyClick(Qt::Key_Return);
        QTest::newRow("Enter again") << twice << "0.1+0.2"
                                     << "0.30000000000000004";

        QTestEventList point;
        point.addKeyClicks("2.5*2");
        point.addKeyClick(Qt::Key_Return);
        QTest::newRow("decimal point in any locale") << point << "2.5*2"
                                                     << "5";

        QTestEventList word;
        word.addKeyClicks("2*x");
        word.addKeyClick(Qt::Key_Return);
        QTest::newRow("unknown word") << word << "2*x"
                                      << "Error!";
    }
    void typingShowsTheResult() {
        QFETCH(QTestEventList, keys);
        QFETCH(QString, input);
        QFETCH(QString, result);
        keys.simulate(Text1());
        QCOMPARE(Text2()->text(), result);
        QCOMPARE(Text1()->text(), input);  // the input is never changed
    }

    // Plugin() stays null while the user types; the first Return creates the plug-in, and later
    // presses of Return or keypad Enter must use the same one.
    void pluginIsCreatedOnTheFirstEnterOnly() {
        QVERIFY(form->Plugin() == nullptr);
        QTest::keyClicks(Text1(), "1+1");
        QVERIFY(form->Plugin() == nullptr);
        QTest::keyClick(Text1(), Qt::Key_Return);
        const auto* first = form->Plugin();
        QVERIFY(first != nullptr);
        // Checked after each Enter: a plug-in made anew while the old one still lived would
        // have another address, which a later check could miss once memory is reused.
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(form->Plugin(), first);
        QTest::keyClick(Text1(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(form->Plugin(), first);
        QCOMPARE(Text2()->text(), QStringLiteral("2"));
    }

    // Keys that carry a character code; only 13, the carriage return, evaluates.
    void onlyCarriageReturnEvaluates_data() {
        // Key and modifiers travel as int, and the test turns the modifiers back into flags; code
        // is the text the key event carries.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("result");
        QTest::newRow("Ctrl+J, line feed 10")
            << int(Qt::Key_J) << int(Qt::ControlModifier) << QStringLiteral("\n") << QString();
        // The key is M and not Return, so this row passes only if the form looks at the character
        // code.
        QTest::newRow("Ctrl+M, carriage return 13")
            << int(Qt::Key_M) << int(Qt::ControlModifier) << QStringLiteral("\r") << "3";
        QTest::newRow("Tab, 9") << int(Qt::Key_Tab) << 0 << QStringLiteral("\t") << QString();
        QTest::newRow("Escape, 27")
            << int(Qt::Key_Escape) << 0 << QStringLiteral("\x1b") << QString();
    }
    void onlyCarriageReturnEvaluates() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, code);
        QFETCH(QString, result);
        QTest::keyClicks(Text1(), "1+2");
        // Built by hand so that the row alone sets the key, the modifiers and the text. Just the
        // press is sent, without a release, so the result must be there as soon as sendEvent
        // returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), code);
        QApplication::sendEvent(Text1(), &press);
        QCOMPARE(Text2()->text(), result);
    }

    // The handler leaves the key to the input line, which still sees every Return.
    void enterGoesOnToTheInputLine() {
        // returnPressed comes from QLineEdit's own key handling, so it is counted only if the form
        // lets the key through after evaluating.
        QSignalSpy returns(Text1(), &QLineEdit::returnPressed);
        QTest::keyClicks(Text1(), "2+2");
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(returns.count(), 1);
        QCOMPARE(Text2()->text(), QStringLiteral("4"));
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(returns.count(), 2);
    }

    void resultLineIsReadOnlyButSelectable() {
        QTest::keyClicks(Text1(), "2^10");
        QTest::keyClick(Text1(), Qt::Key_Return);
        QTest::keyClick(Text1(), Qt::Key_Tab);
        QTRY_VERIFY(Text2()->hasFocus());
        // Two characters and one Backspace, so that in a writable line the edits could not cancel
        // out: one 9 would remain.
        QTest::keyClicks(Text2(), "99");
        QTest::keyClick(Text2(), Qt::Key_Backspace);
        QCOMPARE(Text2()->text(), QStringLiteral("1024"));
        QVERIFY(Text2()->isReadOnly());
        QTest::keyClick(Text2(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Text2()->selectedText(), QStringLiteral("1024"));
        QTest::keyClick(Text2(), Qt::Key_Tab);
        QTRY_VERIFY(Text1()->hasFocus());  // Text2 is last in the tab order
    }

    void longPastedExpressionIsNotCut() {
        // 20 groups of 20 groups of 100 ones: 80,839 characters, worth 40,000, and no level
        // holds more than 512 tokens.
        const auto join = [](const QString& part, int times) {
            // The first part goes in before the loop, which therefore starts at 1: n parts get n-1
            // plus signs. For example, join("1", 3) gives "(1+1+1)".
            QString joined = QStringLiteral("(") + part;
            for (int k = 1; k < times; ++k) joined += QStringLiteral("+") + part;
            return joined + QStringLiteral(")");
        };
        // The innermost group has 100 ones, 99 plus signs and 2 brackets, 201 characters; 20 of
        // those make 4,041, and 20 of these 80,841. The value is 100 * 20 * 20 = 40,000.
        const QString text = join(join(join(QStringLiteral("1"), 100), 20), 20);
        QApplication::clipboard()->setText(text);
        // Fetched as an ExpressionLine because fullText() and setFullText() are not part of
        // QLineEdit.
        auto* input = form->findChild<ExpressionLine*>(QStringLiteral("Text1"));
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        if (input->fullText().isEmpty()) input->setFullText(text);  // no clipboard here
        QCOMPARE(input->fullText(), text);
        QVERIFY(input->text().size() < text.size());  // the line edit holds a window of it
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(Text2()->text(), QStringLiteral("40000"));
        // An edit far from the end still reaches the whole text.
        QTest::keyClick(input, Qt::Key_Home);
        // The text is one bracketed sum, so "2*" in front doubles all of it. A result of 80000
        // shows both that the edit landed at the start of the whole text and that the rest is
        // still evaluated.
        QTest::keyClicks(input, "2*");
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(Text2()->text(), QStringLiteral("80000"));
        QCOMPARE(input->fullText(), QStringLiteral("2*") + text);
    }

    void layoutFollowsTheTwipTable() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Tallyline"));
        QCOMPARE(form->size(), QSize(601, 80));
        // Equal limits are what makes the size fixed.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // The rows are not all flush: the first caption covers y 0 to 16 and Text1 starts at 16,
        // so they share one pixel row, as do the second caption and Text2 at 56, while row 39
        // stays free.
        QCOMPARE(Label(0)->geometry(), QRect(0, 0, 601, 17));
        QCOMPARE(Text1()->geometry(), QRect(0, 16, 601, 23));
        QCOMPARE(Label(1)->geometry(), QRect(0, 40, 601, 17));
        QCOMPARE(Text2()->geometry(), QRect(0, 56, 601, 24));
        // QRect::bottom() is the last row inside the rectangle, 56 + 24 - 1 = 79, hence the + 1 to
        // compare with the height of 80.
        QCOMPARE(Text2()->geometry().bottom() + 1, form->height());
        QVERIFY(!form->windowIcon().isNull());
        const Qt::WindowFlags flags = form->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowSystemMenuHint);
    }

    // Whatever large state the window system puts the window in, from the platform or from a
    // title bar, the window goes back to normal at its fixed size and keeps working.
    void largeStatesGoBackToTheFixedSize_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    }
    void largeStatesGoBackToTheFixedSize() {
        QFETCH(int, state);
        form->setWindowState(Qt::WindowStates(state));
        // The way back to normal passes through the event loop, so state, size and minimum are
        // polled. The maximum is not: it must be back by the time the minimum is.
        QTRY_COMPARE(form->windowState(), Qt::WindowNoState);
        QTRY_COMPARE(form->size(), QSize(601, 80));
        QTRY_COMPARE(form->minimumSize(), QSize(601, 80));
        QCOMPARE(form->maximumSize(), QSize(601, 80));
        QTest::keyClicks(Text1(), "6*7");
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(Text2()->text(), QStringLiteral("42"));
    }

    // A request that the window system never answers, as a compositor may refuse to maximise
    // a fixed-size window: the size is fixed again and the native state is normal.
    void unansweredRequestFixesTheSizeAgain() {
        QWindow* native = form->windowHandle();
        // What QWindow announces at once on a request; the offscreen platform, which would
        // answer a real one, is not asked.
        emit native->windowStateChanged(Qt::WindowMaximized);
        // The form lifts its size limits as soon as a large state is announced, within the emit
        // itself, so this check needs no waiting.
        QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        // No real change of state follows the signal, so the form has to restore its limits
        // without an answer, within these 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form->maximumSize(), QSize(601, 80), 5000);
        QCOMPARE(form->minimumSize(), QSize(601, 80));
        QCOMPARE(form->size(), QSize(601, 80));
        QCOMPARE(native->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    }

    void coloursFontsAndTexts() {
        QCOMPARE(Label(0)->text(), QStringLiteral("Expression"));
        QCOMPARE(Label(1)->text(), QStringLiteral("Result"));
        QCOMPARE(Label(0)->palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(Label(1)->palette().color(QPalette::Window), QColor(192, 192, 192));
        // alignment() also holds the vertical part, so the wanted flag is tested with & and not by
        // equality.
        QVERIFY(Label(0)->alignment() & Qt::AlignHCenter);
        QCOMPARE(Label(0)->frameShape(), QFrame::Box);
        QCOMPARE(Label(0)->focusPolicy(), Qt::NoFocus);
        QCOMPARE(Text1()->palette().color(QPalette::Text), QColor(0, 255, 0));
        QCOMPARE(Text1()->palette().color(QPalette::Base), QColor(0, 0, 0));
        QCOMPARE(Text2()->palette().color(QPalette::Text), QColor(255, 255, 0));
        QCOMPARE(Text2()->palette().color(QPalette::Base), QColor(0, 0, 0));
        QVERIFY(Text1()->alignment() & Qt::AlignLeft);
        QVERIFY(Text2()->alignment() & Qt::AlignHCenter);
        // The casts give the list one element type; a braced list of QLabel and QLineEdit pointers
        // would not compile here.
        for (QWidget* widget : {static_cast<QWidget*>(Label(0)), static_cast<QWidget*>(Label(1)),
                                static_cast<QWidget*>(Text1()), static_cast<QWidget*>(Text2())}) {
            QCOMPARE(widget->font().family(), QStringLiteral("Courier New"));
            QCOMPARE(widget->font().pointSize(), 9);
        }
        QCOMPARE(Label(0)->font().weight(), QFont::Normal);
        QCOMPARE(Text1()->font().weight(), QFont::Bold);
        QCOMPARE(Text2()->font().weight(), QFont::Bold);
        // QFont tells which font was asked for, QFontInfo which one is really used, so the family
        // check above would pass even on a machine without the font.
        QVERIFY(QFontInfo(Text1()->font()).fixedPitch());
        // Courier New itself, or the metric-compatible face fontconfig puts in its place.
        const QString face = QFontInfo(Text1()->font()).family();
        QVERIFY2(face == QStringLiteral("Courier New") || face == QStringLiteral("Liberation Mono"),
                 qPrintable(face));
        QVERIFY(QFontMetrics(Text2()->font()).inFont(QChar(0x0159)));  // ř, Central European
        QCOMPARE(Text1()->toolTip(), QStringLiteral("Try something like: 2*12-(-19*4*sqr(32-12))"));
        // The shift binds tighter than the comparison, so the bound is 2^30. QLineEdit's own
        // default of 32,767 characters would cut long pastes.
        QVERIFY(Text1()->maxLength() >= 1 << 30);
    }

    void screenReaderHearsEachResult() {
        QCOMPARE(Text1()->accessibleName(), QStringLiteral("Expression"));
        QCOMPARE(Text2()->accessibleName(), QStringLiteral("Result"));
        // Stand in for a screen reader's bridge: switch the platform's accessibility on.
        QPlatformAccessibility* bridge =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        // Skipped before anything is switched on, so there is nothing to undo.
        if (!bridge) QSKIP("this platform has no accessibility");
        QAccessible::installUpdateHandler(Hear);
        bridge->setActive(true);
        // Cleared after the switch, so that events caused by switching on do not count.
        heard.clear();
        QTest::keyClicks(Text1(), "3*3");
        QTest::keyClick(Text1(), Qt::Key_Return);
        // Leaves "3*", which has no second operand, so the next Enter gives Error!.
        QTest::keyClick(Text1(), Qt::Key_Backspace);
        QTest::keyClick(Text1(), Qt::Key_Return);
        // Switched off and unhooked before the first check on the results, since a failed check
        // would leave the function with the handler still installed.
        bridge->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        QStringList results;
        for (const HeardEvent& event : heard) {
            // Typing into Text1 raises text events too, so the object is checked. A result may
            // arrive as an insertion or as an update of the old text; either way there must be
            // exactly one such event for each Enter.
            if (event.object == Text2() && (event.type == QAccessible::TextInserted ||
                                            event.type == QAccessible::TextUpdated)) {
                results << event.text;
            }
        }
        QCOMPARE(results, (QStringList{"9", "Error!"}));
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(Text2());
        QVERIFY(result);
        QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Result"));
        QCOMPARE(result->text(QAccessible::Value), QStringLiteral("Error!"));
    }

    // To assistive tools the result line is read-only, and only that: not editable, and a
    // tool cannot write into it.
    void resultLineIsReadOnlyToAssistiveTools() {
        QTest::keyClicks(Text1(), "6*7");
        QTest::keyClick(Text1(), Qt::Key_Return);
        QAccessibleInterface* result = QAccessible::queryAccessibleInterface(Text2());
        QVERIFY(result);
        QVERIFY(result->state().readOnly);
        QVERIFY(!result->state().editable);
        // A null editable interface is how Qt tells a tool that it cannot edit the text.
        QVERIFY(!result->editableTextInterface());
        // The attempt must have no effect: the next line still finds 42.
        result->setText(QAccessible::Value, QStringLiteral("1"));
        QCOMPARE(Text2()->text(), QStringLiteral("42"));
        QVERIFY(result->textInterface());
        // The end offset is exclusive, so 0 to 2 is the whole of "42".
        QCOMPARE(result->textInterface()->text(0, 2), QStringLiteral("42"));
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(Text1());
        QVERIFY(input->state().editable);
        QVERIFY(!input->state().readOnly);
        // An assistive tool's text is what Enter evaluates.
        input->setText(QAccessible::Value, QStringLiteral("2+2"));
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(Text2()->text(), QStringLiteral("4"));
    }

    // A result typed back into the input line gives the same result.
    void resultTypedBackGivesItself_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        // Large results take an exponent, written without a plus sign, while small ones, as the
        // next row shows, are written out with their zeros.
        QTest::newRow("large") << "2^100"
                               << "1.2676506002282294e30";
        QTest::newRow("small") << "1/3E7"
                               << "0.000000033333333333333334";
        QTest::newRow("negative") << "-1.5*10^300"
                                  << "-1.5e300";
        // The smallest positive double, about 4.94e-324. One digit, 5, is enough to identify it,
        // and it stands in the 324th decimal place after 323 zeros.
        QTest::newRow("smallest") << "2^-1074" << QStringLiteral("0.") + QString(323, '0') + "5";
        QTest::newRow("power of two in exact digits") << "2^64"
                                                      << "18446744073709551616";
        // The minus applies after the power: (-2)^60 would be positive.
        QTest::newRow("negative power of two") << "-2^60"
                                               << "-1152921504606846976";
        // The divisor is the next double above 1, so the exact quotient lies about 222,045 below
        // 10^21. Doubles are 131,072 apart there, and the nearest lies two steps down: 10^21 -
        // 262,144 = 999999999999999737856, shown with all its digits and no exponent.
        QTest::newRow("just below 1e21") << "10^21/1.0000000000000002"
                                         << "999999999999999737856";
    }
    void resultTypedBackGivesItself() {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        QTest::keyClicks(Text1(), expression);
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(Text2()->text(), result);
        // Selecting everything first makes the typed result replace the expression instead of
        // joining it; the check of Text1 below confirms that.
        QTest::keyClick(Text1(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Text1(), Text2()->text());
        QCOMPARE(Text1()->text(), result);
        QTest::keyClick(Text1(), Qt::Key_Return);
        QCOMPARE(Text2()->text(), result);
    }

    void longResultShowsItsFirstCharacter() {
        // About 3.3e-308, written without an exponent: more than 300 characters, nearly all of
        // them zeros.
        QTest::keyClicks(Text1(), "1/3E7/1E300");
        QTest::keyClick(Text1(), Qt::Key_Return);
        const QString shown = Text2()->text();
        QVERIFY(shown.startsWith(QStringLiteral("0.000000")));
        // A precondition of the test: a text that fitted the line would show its start wherever
        // the cursor stood.
        QVERIFY(QFontMetrics(Text2()->font()).horizontalAdvance(shown) > Text2()->width());
        // Once drawn, the text's start, where the cursor stands, lies in the line's left part.
        Text2()->repaint();
        QCOMPARE(Text2()->cursorPosition(), 0);
        // The cursor's rectangle is in the widget's own coordinates. Were the line scrolled to the
        // end of the text, its start would lie left of the widget and x would be negative.
        const QRect start = Text2()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(start.center().x() >= 0 && start.center().x() < Text2()->width() / 4,
                 qPrintable(QString::number(start.center().x())));
    }

    void doubleClickSelectsTheWholeResult() {
        QTest::keyClicks(Text1(), "2*12-(-19*4*sqr(32-12))");
        QTest::keyClick(Text1(), Qt::Key_Return);
        QTest::mouseDClick(Text2(), Qt::LeftButton, {}, Text2()->rect().center());
        QCOMPARE(Text2()->selectedText(), QStringLiteral("363.8823325799681"));
        // The input line keeps the usual word selection.
        Text1()->setText(QStringLiteral("12 AND 3"));
        // x = 6 falls on the first word, so an ordinary word selection takes "12" and leaves the
        // rest.
        QTest::mouseDClick(Text1(), Qt::LeftButton, {}, QPoint(6, Text1()->height() / 2));
        QCOMPARE(Text1()->selectedText(), QStringLiteral("12"));
    }

    void quitAndCloseKeysCloseTheWindow_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }
    void quitAndCloseKeysCloseTheWindow() {
        QFETCH(int, key);
        QVERIFY(form->isVisible());
        // Sent to the input line, where the focus is in normal use, so the shortcut must work from
        // inside it.
        QTest::keyClick(Text1(), Qt::Key(key), Qt::ControlModifier);
        // Closing must only hide the form and not delete it, since cleanup deletes it afterwards.
        QTRY_VERIFY(!form->isVisible());
    }

    // Under a dark desktop theme the captions keep black text on their own grey.
    void captionsStayReadableUnderADarkTheme() {
        // The palette belongs to the whole application, so it is kept here and put back at the end
        // for the tests that follow.
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(53, 53, 53));
        dark.setColor(QPalette::WindowText, QColor(238, 238, 238));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(238, 238, 238));
        QApplication::setPalette(dark);
        Form1 darkForm;
        darkForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&darkForm));
        // Two cases: form existed before the theme changed and has to withstand the change, while
        // darkForm was built under the dark palette.
        for (QWidget* window : {static_cast<QWidget*>(form), static_cast<QWidget*>(&darkForm)}) {
            for (const char* name : {"Label1_0", "Label1_1"}) {
                auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
                // foregroundRole() is the role the label really draws its text with, so this holds
                // whichever role that is.
                QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::black));
                // What is drawn: the darkest pixel of the caption is the text's black.
                const QImage image = label->grab().toImage();
                int darkest = 255;
                // Two pixels are left out on each side because the caption has a box frame, whose
                // dark line could pass for black text.
                for (int y = 2; y < image.height() - 2; ++y) {
                    for (int x = 2; x < image.width() - 2; ++x) {
                        darkest = std::min(darkest, qGray(image.pixel(x, y)));
                    }
                }
                // qGray runs from 0 for black to 255 for white. 64 leaves room for smoothed glyph
                // edges, yet the caption backgrounds, 224 and 192, and the dark theme's text, 238,
                // are far above it.
                QVERIFY2(darkest < 64, name);
            }
        }
        QApplication::setPalette(original);
    }

    void noSystemMenuWithoutX11() {
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) QSKIP("runs on X11");
        QVERIFY(!GetSystemMenu(form->winId(), false));
        // DeleteMenu must also cope with the menu that GetSystemMenu did not find, and report
        // failure.
        QVERIFY(!DeleteMenu(GetSystemMenu(form->winId(), false), SC_SIZE, MF_BYCOMMAND));
    }
};

}  // namespace tallyline

// Supplies main() with a QApplication and runs the private slots. The .moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tallyline::Form1Tests)
#include "Form1Tests.moc"
