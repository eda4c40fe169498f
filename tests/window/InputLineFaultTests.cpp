// Faults found by trying the input line with a long text as a demanding user would, each with
// the input that showed it. T is 25,201 characters (00000+00001+...+04199+1), longer than any
// window the line shows. Every case compares with what a plain QLineEdit does, or states it.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <functional>
#include <random>

#include "window/input/ExpressionLine.h"
#include "window/input/LineModel.h"
#include "window/input/SelectionText.h"

namespace tallyline {

namespace {

// Group k is six characters starting at offset 6k, so any stretch of the text tells where in the
// whole it lies. The text ends "+04199+1", and the last digit keeps it from ending in an operator.
QString T() {
    QString text;
    for (int k = 0; k < 4200; ++k) text += QString::asprintf("%05d+", k);
    return text + u'1';
}

// The text events assistive tools are sent, as (type, position, text, cursor).
struct Heard {
    QAccessible::Event type;
    int position;
    QString text;
    int cursor;
};
// Global because Qt takes the update handler as a plain function pointer, which cannot capture
// anything. It grows through every test, so a test that reads it clears it just before the key it
// wants to hear.
std::vector<Heard> heard;

// Files each text event under its type, which also decides the class it may be cast to. For a
// replacement the text kept is the inserted one, which is also what difference() in 12a puts into
// its expected event. Events of other types, such as focus or selection, are dropped, so the tests
// can count what is left.
void Listen(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* inserted = static_cast<QAccessibleTextInsertEvent*>(event);
            heard.push_back({event->type(), inserted->changePosition(), inserted->textInserted(),
                             inserted->cursorPosition()});
            break;
        }
        case QAccessible::TextRemoved: {
            const auto* removed = static_cast<QAccessibleTextRemoveEvent*>(event);
            heard.push_back({event->type(), removed->changePosition(), removed->textRemoved(),
                             removed->cursorPosition()});
            break;
        }
        case QAccessible::TextUpdated: {
            const auto* updated = static_cast<QAccessibleTextUpdateEvent*>(event);
            heard.push_back({event->type(), updated->changePosition(), updated->textInserted(),
                             updated->cursorPosition()});
            break;
        }
        case QAccessible::TextCaretMoved: {
            const auto* moved = static_cast<QAccessibleTextCursorEvent*>(event);
            heard.push_back({event->type(), -1, QString(), moved->cursorPosition()});
            break;
        }
        default:
            break;
    }
}

// The first chord of the platform's first binding for the key. With no binding the result equals a
// default QKeyCombination, which is how the tests for Ctrl+U and Ctrl+K find out that they must
// skip.
QKeyCombination Binding(QKeySequence::StandardKey key) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? QKeyCombination() : bindings.first()[0];
}

// Each click is a press and a release sent straight to the widget, so the widget needs no keyboard
// focus.
void Press(QWidget* widget, QKeyCombination key, int times = 1) {
    for (int k = 0; k < times; ++k) QTest::keyClick(widget, key.key(), key.keyboardModifiers());
}

void Press(QWidget* widget, QKeySequence::StandardKey key, int times = 1) {
    Press(widget, Binding(key), times);
}

// Lets one lambda serve both kinds of edit. The cast gives null for a plain QLineEdit. An
// ExpressionLine has to go through setFullText(), because its inherited text() can be just a
// window on the whole, as the insert test shows.
void SetText(QLineEdit* edit, const QString& text) {
    if (auto* line = qobject_cast<ExpressionLine*>(edit)) {
        line->setFullText(text);
    } else {
        edit->setText(text);
    }
}

// The reading side of SetText(): the full text of an input line, or the ordinary text of a plain
// edit.
QString Whole(QLineEdit* edit) {
    auto* line = qobject_cast<ExpressionLine*>(edit);
    return line ? line->fullText() : edit->text();
}

// Runs `act` on an input line and on a plain line edit, both holding `text`, and requires the
// same whole text, cursor and selection afterwards.
void Compare(const QString& text, const std::function<void(QLineEdit*)>& act) {
    ExpressionLine line;
    QLineEdit plain;
    // QLineEdit cuts text off at 32767 characters by default. Raising the limit keeps the
    // reference from truncating if a case grows past that.
    plain.setMaxLength(std::numeric_limits<int>::max());
    SetText(&line, text);
    SetText(&plain, text);
    act(&line);
    act(&plain);
    // The sizes go first so that a wrong length is reported as two numbers rather than as two very
    // long strings.
    QCOMPARE(line.fullText().size(), plain.text().size());
    QCOMPARE(line.fullText(), plain.text());
    QCOMPARE(line.fullCursorPosition(), qsizetype(plain.cursorPosition()));
    QCOMPARE(line.fullSelectedText(), plain.selectedText());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase() ahead of
// them. Tests build their own widgets, but the clipboard and `heard` outlive a test, so a test
// that depends on either sets or clears it first. Long cases mostly go through Compare(); the
// others state the expected result themselves.
class InputLineFaultTests : public QObject {
    Q_OBJECT

private slots:
    // Listens to what assistive tools hear, before the first input line exists.
    void initTestCase() {
        // The installed handler receives the accessibility updates in place of the platform's
        // bridge, so Listen() sees them even though no assistive tool is running.
        QAccessible::installUpdateHandler(Listen);
        // Stand in for a screen reader's bridge: switch the platform's accessibility on.
        QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
        // A platform may offer no accessibility object, hence the null check.
        if (QPlatformAccessibility* bridge = platform->accessibility()) bridge->setActive(true);
    }

    // 1. Tab away and Shift+Tab back selects the whole text: what is typed then replaces it.
    void focusByTabSelectsTheWholeText() {
        QWidget form;
        auto* line = new ExpressionLine(&form);
        auto* other = new QLineEdit(&form);
        other->move(0, 40);
        line->setFullText(T());
        form.show();
        // The focus events are sent by hand, so the test does not depend on the window manager
        // making the form active. The reason given in the FocusIn event matters: a line edit
        // selects its text on Tab or Backtab, not on every kind of focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(line, &out);
        QFocusEvent in(QEvent::FocusIn, Qt::BacktabFocusReason);
        QApplication::sendEvent(line, &in);
        QCOMPARE(line->fullSelectedText().size(), T().size());
        // The first key must replace all 25,201 characters. If just the visible window were
        // selected, the rest of T would still stand around the "1+1".
        QTest::keyClicks(line, "1+1");
        QCOMPARE(line->fullText(), QStringLiteral("1+1"));
    }

    // 1. A triple click selects the whole text, and Ctrl+C copies all of it.
    void tripleClickSelectsTheWholeText() {
        ExpressionLine line;
        line.resize(601, 23);
        line.setFullText(T());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        // The three steps share one point and follow each other at once, because a line edit takes
        // a click as the third only shortly after the double click and close to it. The resize
        // above makes sure the point lies inside the line.
        QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(200, 11));
        QTest::mouseDClick(&line, Qt::LeftButton, {}, QPoint(200, 11));
        QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(200, 11));
        QCOMPARE(line.fullSelectedText().size(), T().size());
        // Emptied first, so that text left by an earlier test cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        Press(&line, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text().size(), T().size());
    }

    // 2. Ctrl+U, where the platform binds it (X11), clears the whole line.
    void deleteCompleteLineClearsTheWholeText() {
        // Without this check Press() would send an empty combination and the line would rightly
        // stay as it was.
        if (Binding(QKeySequence::DeleteCompleteLine) == QKeyCombination()) {
            QSKIP("no key deletes the whole line on this platform");
        }
        Compare(T(), [](QLineEdit* edit) {
            Press(edit, QKeySequence::DeleteCompleteLine);
            QVERIFY(Whole(edit).isEmpty());
        });
    }

    // 3. One undo history at every length, grouped as a plain line edit groups it.
    void undoGivesTheTextBack_data() {
        // The number selects the case in undoGivesTheTextBack(), which runs once for each row. A
        // new row needs a case with the same number.
        QTest::addColumn<int>("scenario");
        QTest::newRow("select all, type, undo") << 0;
        QTest::newRow("select all, delete, undo") << 1;
        QTest::newRow("shift end, cut, undo") << 2;
        QTest::newRow("paste long, undo, redo") << 3;
        QTest::newRow("typed across 20,000, undo twice") << 4;
        QTest::newRow("drop, undo") << 5;
        QTest::newRow("backspace run, undo") << 6;
        QTest::newRow("type, move, type, undo") << 7;
    }
    void undoGivesTheTextBack() {
        QFETCH(int, scenario);
        const auto undo = [](QLineEdit* edit) { Press(edit, QKeySequence::Undo); };
        switch (scenario) {
            case 0:
                return Compare(T(), [&](QLineEdit* edit) {
                    Press(edit, QKeySequence::SelectAll);
                    // Typing over a selection removes it and inserts the "7". One undo must
                    // reverse both, or the text would come back empty.
                    QTest::keyClicks(edit, "7");
                    undo(edit);
                    QCOMPARE(Whole(edit), T());
                });
            case 1:
                return Compare(T(), [&](QLineEdit* edit) {
                    Press(edit, QKeySequence::SelectAll);
                    Press(edit, QKeySequence::Delete);
                    undo(edit);
                    QCOMPARE(Whole(edit), T());
                });
            case 2:
                return Compare(T(), [&](QLineEdit* edit) {
                    // From the start of the line the next key selects everything to the end, so
                    // the cut takes the whole text and not just the part in view.
                    Press(edit, QKeySequence::MoveToStartOfLine);
                    Press(edit, QKeySequence::SelectEndOfLine);
                    Press(edit, QKeySequence::Cut);
                    undo(edit);
                    QCOMPARE(Whole(edit), T());
                });
            case 3:
                return Compare(QStringLiteral("1+2"), [&](QLineEdit* edit) {
                    // Set inside the lambda, so that both runs of Compare() paste the same text.
                    // The cursor is at the end after the text is set, so the paste follows "1+2"
                    // and gives 3 + 25,201 = 25,204 characters.
                    QGuiApplication::clipboard()->setText(T());
                    Press(edit, QKeySequence::Paste);
                    undo(edit);
                    QCOMPARE(Whole(edit), QStringLiteral("1+2"));
                    Press(edit, QKeySequence::Redo);
                    QCOMPARE(Whole(edit), QStringLiteral("1+2") + T());
                });
            case 4:
                return Compare(QString(), [&](QLineEdit* edit) {
                    QGuiApplication::clipboard()->setText(QString(19990, u'1'));
                    Press(edit, QKeySequence::Paste);
                    // 19,990 pasted and 24 typed make 20,014 characters, and the eleventh typed
                    // digit is the one that passes 20,000. The typing must still be one group: the
                    // first undo takes back all 24 digits, the second the paste.
                    QTest::keyClicks(edit, QString(24, u'2'));
                    undo(edit);
                    QCOMPARE(Whole(edit), QString(19990, u'1'));
                    undo(edit);
                    QCOMPARE(Whole(edit), QString());
                });
            case 5:
                return Compare(QStringLiteral("1+"), [&](QLineEdit* edit) {
                    edit->resize(601, 23);
                    edit->show();
                    QMimeData data;
                    data.setText(T());
                    const QPoint point(100, 11);
                    // As in a real drag, the enter event comes before the drop. `data` is on the
                    // stack and outlives both events, which hold only a pointer to it.
                    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
                    QApplication::sendEvent(edit, &enter);
                    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
                    QApplication::sendEvent(edit, &drop);
                    // Only the size is checked, 2 + 25,201, so the case does not depend on which
                    // character the point falls on in the current font.
                    QCOMPARE(Whole(edit).size(), 2 + T().size());
                    undo(edit);
                    QCOMPARE(Whole(edit), QStringLiteral("1+"));
                });
            case 6:
                // The text is exactly 20,000 characters, and the two backspaces take it to 19,998.
                // Both must come back with a single undo, since a run of backspaces is one group.
                return Compare(QString(19996, u'0') + QStringLiteral("+1+1"), [&](QLineEdit* edit) {
                    Press(edit, QKeySequence::MoveToEndOfLine);
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    undo(edit);
                    QCOMPARE(Whole(edit).right(4), QStringLiteral("+1+1"));
                });
            case 7:
                return Compare(T(), [&](QLineEdit* edit) {
                    QTest::keyClicks(edit, "ab");
                    // Left and then Right brings the cursor back to where it was, yet the move
                    // ends the typing group. The undo therefore takes back "c" alone and leaves
                    // "ab".
                    Press(edit, QKeySequence::MoveToPreviousChar);
                    Press(edit, QKeySequence::MoveToNextChar);
                    QTest::keyClicks(edit, "c");
                    undo(edit);
                    QCOMPARE(Whole(edit), T() + QStringLiteral("ab"));
                });
        }
    }

    // 5. An assistive tool that sets the text sets the whole text: Enter would evaluate it.
    void assistiveToolSetsTheWholeText() {
        ExpressionLine line;
        line.setFullText(T());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&line);
        QVERIFY(face);
        face->setText(QAccessible::Value, QStringLiteral("2+2"));
        QCOMPARE(line.fullText(), QStringLiteral("2+2"));
        // Typing after the change shows that the line goes on from the new text with the cursor at
        // its end: "2+2" becomes "2+21", with nothing of T returning.
        QTest::keyClicks(&line, "1");
        QCOMPARE(line.fullText(), QStringLiteral("2+21"));
    }

    // 6. Ctrl+K, where bound (X11), deletes from the cursor to the end, whatever the selection.
    void deleteEndOfLineFromTheCursor() {
        if (Binding(QKeySequence::DeleteEndOfLine) == QKeyCombination()) {
            QSKIP("no key deletes to the end of the line on this platform");
        }
        Compare(T(), [](QLineEdit* edit) {
            Press(edit, QKeySequence::MoveToEndOfLine);
            // The cursor ends up 8 characters before the end, at 25,193, with "+04199+1" selected.
            // Deleting from there to the end must leave the text that stops at "04198".
            Press(edit, QKeySequence::SelectPreviousChar, 8);
            Press(edit, QKeySequence::DeleteEndOfLine);
            QCOMPARE(Whole(edit), T().chopped(8));
        });
    }

    // 7. An insert that does not come through a key keeps the whole text, on a bare line too.
    void insertKeepsTheWholeText() {
        ExpressionLine line;
        line.setFullText(QStringLiteral("1+"));
        QString big;
        while (big.size() < 230000) big += T();
        // `big` stops at the first multiple of 25,201 that reaches 230,000, which is ten copies or
        // 252,010 characters. The line is never shown, so keeping the whole text cannot rely on
        // painting or focus.
        line.insert(big);
        QCOMPARE(line.fullText().size(), 2 + big.size());
        // The inherited text() must stay short however long the whole is, since it is the window
        // that the line edit lays out.
        QVERIFY(line.text().size() < 10000);
        // A key pressed after the insert must act on the whole text: the "9" has to follow the
        // closing "1" of the last copy of T.
        QTest::keyClicks(&line, "9");
        QCOMPARE(line.fullText().size(), 3 + big.size());
        QCOMPARE(line.fullText().right(2), QStringLiteral("19"));
    }

    // 8. Ctrl+Shift+Insert pastes the X selection under the X11 key scheme, as a plain line
    // edit does; 9. a selection made by key becomes the X selection.
    void theXSelection() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection()) QSKIP("no X selection on this platform");
        Compare(QStringLiteral("1+2"), [&](QLineEdit* edit) {
            // The selection and the clipboard hold different texts, so the result tells which of
            // them was pasted. Both are set on each run, because the first run may have changed
            // them.
            clipboard->setText(QStringLiteral("PRIM"), QClipboard::Selection);
            clipboard->setText(T());
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
        });
        for (const auto key : {QKeySequence::SelectStartOfLine, QKeySequence::SelectAll,
                               QKeySequence::SelectPreviousChar}) {
            ExpressionLine line;
            line.setFullText(T());
            // A known old value, so that the comparison fails if the key leaves the X selection
            // alone. The cursor is at the end after setFullText(), so each of the three keys has
            // something to select.
            clipboard->setText(QStringLiteral("old"), QClipboard::Selection);
            Press(&line, key);
            QCOMPARE(clipboard->text(QClipboard::Selection), line.fullSelectedText());
            QVERIFY(!line.fullSelectedText().isEmpty());
        }
    }

    // 9a. The X selection a key makes keeps where the selection lies instead of a copy; after
    // edits before, after and across it, it still reads as the text selected when it was made,
    // as the copy a plain line edit makes would. Random edits of a model, fixed seed; a
    // failing sequence is shrunk to the fewest edits that still fail.
    void theXSelectionOutlivesEdits() {
        // One random edit. `at` and `length` are raw numbers that run() fits to the text as it
        // stands at that moment, so a step stays valid when shrinking removes the steps before it.
        struct EditStep {
            int kind;  // 0 insert, 1 remove a stretch, 2 backspace, 3 delete, 4 undo, 5 redo, 6 set
            qsizetype at;
            qsizetype length;
            QString text;
        };
        // The selected stretch runs from `from` up to but not including `to`, in offsets of
        // `start`.
        struct Trial {
            QString start;
            qsizetype from;
            qsizetype to;
            std::vector<EditStep> steps;
        };
        // Replays a trial on a fresh model and returns whether the selection still reads as it did
        // at the start. It keeps no state between calls, which is what lets the shrinking below
        // call it again and again.
        const auto run = [](const Trial& trial) {
            LineModel model;
            model.setText(trial.start);
            auto* selection = new SelectionText(model.text(), trial.from, trial.to);
            const QString expected = trial.start.mid(trial.from, trial.to - trial.from);
            // The selection learns of edits only through this call, so the watcher must be in
            // place before the first step.
            model.setWatcher(
                [&](const QString& text, qsizetype at, qsizetype removed, qsizetype inserted) {
                    selection->textChanging(text, at, removed, inserted);
                });
            for (const EditStep& step : trial.steps) {
                const qsizetype size = model.text().size();
                // The remainder is taken by size + 1 because the end of the text is a valid cursor
                // position. With 20 characters, 59 becomes 59 % 21 = 17.
                const qsizetype at = size == 0 ? 0 : step.at % (size + 1);
                switch (step.kind) {
                    case 0:
                        model.moveCursor(at, false);
                        model.insert(step.text);
                        break;
                    case 1:
                        // Cut to what is left after `at`: at 17 of 20 characters a length of 8
                        // becomes 3. At the very end it becomes 0, an empty selection.
                        model.setSelection(at, std::min(step.length, size - at));
                        model.removeSelectedText();
                        break;
                    case 2:
                        model.moveCursor(at, false);
                        model.backspace();
                        break;
                    case 3:
                        model.moveCursor(at, false);
                        model.del();
                        break;
                    case 4:
                        model.undo();
                        break;
                    case 5:
                        model.redo();
                        break;
                    default:
                        model.setText(step.text);
                        break;
                }
            }
            // A QMimeData filled by setText() shows the formats and bytes Qt itself offers for
            // this text, so none are spelled out here.
            QMimeData plain;
            plain.setText(expected);
            const bool same = selection->text() == expected &&
                              selection->formats() == plain.formats() &&
                              selection->data(QStringLiteral("text/plain")) ==
                                  plain.data(QStringLiteral("text/plain"));
            // The selection is never handed to the clipboard, which would have taken ownership, so
            // it is deleted here. The watcher still refers to it, so the model must not be edited
            // after this.
            delete selection;
            return same;
        };
        const unsigned seed = 20251231;
        // The standard fixes the output of mt19937 but not that of its distributions, so pick()
        // takes a plain remainder and a seed gives the same trials with every library. `n` must be
        // above zero.
        std::mt19937 random(seed);
        const auto pick = [&](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        for (int t = 0; t < 400; ++t) {
            Trial trial;
            for (int k = pick(12) + 1; k > 0; --k) trial.start += QString::number(pick(100)) + u'+';
            // The stretch is never empty and never runs past the end. With 10 characters and
            // `from` at 7, pick(3) gives 0 to 2, so `to` is 8 to 10.
            trial.from = pick(static_cast<int>(trial.start.size()));
            trial.to = trial.from + 1 + pick(static_cast<int>(trial.start.size() - trial.from));
            for (int k = pick(12); k > 0; --k) {
                // The values in a braced list are evaluated from left to right, so the draws keep
                // their order and the seed its meaning.
                trial.steps.push_back({pick(7), pick(60), pick(8) + 1,
                                       QString::number(pick(1000)).left(pick(3) + 1)});
            }
            if (run(trial)) continue;
            // Leaves out one step at a time. If the rest still fails, the next step slides into
            // index k, so k moves on only past a step the failure needs.
            for (std::size_t k = 0; k < trial.steps.size();) {  // shrink
                Trial fewer = trial;
                fewer.steps.erase(fewer.steps.begin() + static_cast<std::ptrdiff_t>(k));
                if (!run(fewer)) {
                    trial = fewer;
                } else {
                    ++k;
                }
            }
            QString steps;
            for (const EditStep& step : trial.steps) {
                steps += QStringLiteral(" (%1 at %2 length %3 \"%4\")")
                             .arg(step.kind)
                             .arg(step.at)
                             .arg(step.length)
                             .arg(step.text);
            }
            // The texts hold only digits and "+", so the chained arg() calls cannot take a part of
            // them for a place marker.
            QFAIL(qPrintable(QStringLiteral("seed %1 trial %2: \"%3\" selected %4..%5, edits%6")
                                 .arg(seed)
                                 .arg(t)
                                 .arg(trial.start)
                                 .arg(trial.from)
                                 .arg(trial.to)
                                 .arg(steps)));
        }
        qInfo("seed %u, 400 trials", seed);
    }

    // 10. Right-to-left text: the arrows step as in a plain line edit.
    void rightToLeftArrows() {
        QString hebrew;
        for (int k = 0; hebrew.size() < 25000; ++k) {
            // Each piece mixes Hebrew letters with digits and a sign, so the order on screen
            // differs from the order in the string. What an arrow does here is easy to get wrong,
            // and the plain edit supplies the expected cursor.
            hebrew += QStringLiteral("\u05E9\u05DC\u05D5\u05DD %1+").arg(k);
        }
        Compare(hebrew, [](QLineEdit* edit) {
            Press(edit, QKeySequence::MoveToStartOfLine);
            Press(edit, QKeySequence::MoveToNextChar, 3);
        });
        // This time the keys start from the end, where setting the text leaves the cursor, and
        // they also extend a selection by words.
        Compare(hebrew, [](QLineEdit* edit) {
            Press(edit, QKeySequence::MoveToPreviousChar, 3);
            Press(edit, QKeySequence::SelectPreviousWord, 2);
        });
    }

    // 11. An assistive tool reads the whole text with whole-text offsets.
    void assistiveToolReadsTheWholeText() {
        ExpressionLine line;
        line.setFullText(T());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&line);
        QAccessibleTextInterface* text = face->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(T().size()));
        QCOMPARE(text->cursorPosition(), int(T().size()));
        // The end offset is exclusive: 5 + 1 + 5 characters from the very start, far from the
        // cursor, which is at the end. An answer taken from the window would show other digits.
        QCOMPARE(text->text(0, 11), QStringLiteral("00000+00001"));
        Press(&line, QKeySequence::MoveToPreviousChar);
        QCOMPARE(text->cursorPosition(), int(T().size()) - 1);
        QCOMPARE(face->text(QAccessible::Value), T());
    }

    // 11. A key sends events for what changed in the whole text, with whole-text offsets, and
    // none for the window.
    void assistiveToolHearsWhatChanged() {
        ExpressionLine line;
        line.setFullText(T());
        // Drops the events sent while the text was being set.
        heard.clear();
        Press(&line, QKeySequence::MoveToPreviousChar);
        for (const Heard& event : heard) {
            QCOMPARE(event.type, QAccessible::TextCaretMoved);
            QCOMPARE(event.cursor, int(T().size()) - 1);
        }
        // The change itself, then at most a move of the cursor to where it now is.
        const auto changes = [](int cursor) {
            std::vector<Heard> changed;
            for (const Heard& event : heard) {
                if (event.type == QAccessible::TextCaretMoved) {
                    if (event.cursor != cursor) return std::vector<Heard>();
                } else {
                    changed.push_back(event);
                }
            }
            return changed;
        };
        heard.clear();
        QTest::keyClicks(&line, "7");
        std::vector<Heard> changed = changes(int(T().size()));
        QCOMPARE(changed.size(), std::size_t(1));
        QCOMPARE(changed.front().type, QAccessible::TextInserted);
        // The cursor was moved one to the left, so the "7" goes in at 25,200, before the closing
        // "1", and the cursor after it is at 25,201.
        QCOMPARE(changed.front().position, int(T().size()) - 1);
        QCOMPARE(changed.front().text, QStringLiteral("7"));
        QCOMPARE(changed.front().cursor, int(T().size()));
        heard.clear();
        QTest::keyClick(&line, Qt::Key_Backspace);
        changed = changes(int(T().size()) - 1);
        QCOMPARE(changed.size(), std::size_t(1));
        QCOMPARE(changed.front().type, QAccessible::TextRemoved);
        QCOMPARE(changed.front().text, QStringLiteral("7"));
    }

    // 12a. Whatever an edit does, assistive tools hear one event for the stretch where the
    // texts before and after it differ, found from both ends, with the text removed and the
    // text inserted there. Random keys on short repetitive texts, fixed seed; a failing
    // sequence is shrunk to the fewest keys that still fail.
    void assistiveToolHearsTheDifference() {
        // An event without its cursor, because the two texts alone cannot tell where the cursor
        // should be.
        struct Hearing {
            QAccessible::Event type = QAccessible::TextCaretMoved;
            int position = -1;
            QString text;
        };
        // The difference of two texts, as one event, or none when they are the same.
        const auto difference = [](const QString& before, const QString& after) {
            const qsizetype shorter = std::min(before.size(), after.size());
            qsizetype prefix = 0;
            while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
            qsizetype suffix = 0;
            // The suffix may use only what the prefix left of the shorter text, or the same
            // characters would be counted from both ends. From "11" to "111" the prefix is 2 and
            // the suffix 0, so a "1" is inserted at 2, even if it was typed at 0.
            while (suffix < shorter - prefix &&
                   before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
                ++suffix;
            }
            const QString removed = before.mid(prefix, before.size() - suffix - prefix);
            const QString inserted = after.mid(prefix, after.size() - suffix - prefix);
            std::vector<Hearing> events;
            // Equal texts leave both stretches empty, which the choice below would take for an
            // insertion.
            if (before == after) return events;
            // From "1+1" to "111" the prefix and the suffix are 1 each, "+" is removed and "1"
            // inserted, so the result is an update at 1 with the text "1".
            const auto type = removed.isEmpty()    ? QAccessible::TextInserted
                              : inserted.isEmpty() ? QAccessible::TextRemoved
                                                   : QAccessible::TextUpdated;
            events.push_back(
                {type, int(prefix), type == QAccessible::TextRemoved ? removed : inserted});
            return events;
        };
        // A sequence is a list of indexes into this table, so changing its order or length changes
        // what the fixed seed plays.
        const std::vector<QKeyCombination> keys = {
            Qt::Key_1,
            Qt::Key_Plus,
            Qt::Key_Backspace,
            Binding(QKeySequence::Delete),
            Binding(QKeySequence::Undo),
            Binding(QKeySequence::Redo),
            Binding(QKeySequence::SelectPreviousChar),
            Binding(QKeySequence::SelectNextWord),
            Binding(QKeySequence::SelectStartOfLine),
            Binding(QKeySequence::MoveToPreviousChar),
            Binding(QKeySequence::MoveToPreviousWord),
            Binding(QKeySequence::MoveToEndOfLine),
            Binding(QKeySequence::Paste),
            Binding(QKeySequence::Cut),
            Binding(QKeySequence::DeleteStartOfWord),
        };
        // The first key sequence, if any, whose heard text events differ from the difference.
        const auto run = [&](const QString& start, const std::vector<int>& sequence) -> QString {
            ExpressionLine line;
            line.setFullText(start);
            // Set anew on each run because Cut in a sequence overwrites it. Otherwise a replay
            // while shrinking could paste something else than the first run did.
            QGuiApplication::clipboard()->setText(QStringLiteral("1+1"));
            for (std::size_t k = 0; k < sequence.size(); ++k) {
                const QString before = line.fullText();
                heard.clear();
                Press(&line, keys[std::size_t(sequence[k])]);
                std::vector<Hearing> got;
                for (const Heard& event : heard) {
                    // Caret moves may come along with a change or alone, and are no part of the
                    // difference.
                    if (event.type == QAccessible::TextCaretMoved) continue;
                    got.push_back({event.type, event.position, event.text});
                }
                const std::vector<Hearing> expected = difference(before, line.fullText());
                const bool same = got.size() == expected.size() &&
                                  std::equal(got.begin(), got.end(), expected.begin(),
                                             [](const Hearing& a, const Hearing& b) {
                                                 return a.type == b.type &&
                                                        a.position == b.position &&
                                                        a.text == b.text;
                                             });
                if (!same) return QStringLiteral("key %1 from \"%2\"").arg(k).arg(before);
            }
            return QString();
        };
        const unsigned seed = 20251231;
        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int t = 0; t < 60; ++t) {
            QString start;
            // Digits, signs and a character of two UTF-16 units, which Delete and Backspace
            // take in two changes of the text.
            const QString parts[] = {QStringLiteral("1"), QStringLiteral("+"), QStringLiteral("11"),
                                     QString::fromUcs4(U"\U0001F600")};
            // One to eight parts, each added whole, so the two units of the last one are never
            // separated in the starting text.
            for (int k = pick(8) + 1; k > 0; --k) start += parts[pick(4)];
            std::vector<int> sequence;
            for (int k = pick(10) + 1; k > 0; --k) sequence.push_back(pick(int(keys.size())));
            if (run(start, sequence).isEmpty()) continue;
            for (std::size_t k = 0; k < sequence.size();) {  // shrink
                std::vector<int> fewer = sequence;
                fewer.erase(fewer.begin() + std::ptrdiff_t(k));
                // Any failure counts, even at another key or from another text than the first.
                if (!run(start, fewer).isEmpty()) {
                    sequence = fewer;
                } else {
                    ++k;
                }
            }
            QString named;
            for (const int key : sequence)
                named += u' ' + QKeySequence(keys[std::size_t(key)]).toString();
            QFAIL(qPrintable(QStringLiteral("seed %1 trial %2, from \"%3\", keys%4: %5")
                                 .arg(seed)
                                 .arg(t)
                                 .arg(start, named, run(start, sequence))));
        }
        qInfo("seed %u, 60 trials", seed);
    }

    // The context menu's Select All and then Copy take the whole text, in a run of its own.
    void contextMenuCopiesTheWholeText() {
        ExpressionLine line;
        line.setFullText(T());
        line.show();
        const auto menuAction = [&](const QString& name) -> QAction* {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    line.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&line, &event);
            // Each request makes another menu, and an earlier one may still be a child of the
            // line, so the last is the one just opened.
            QMenu* menu = line.findChildren<QMenu*>().last();
            for (QAction* action : menu->actions()) {
                // The label can hold a mnemonic "&" and end in the shortcut, so the mark is
                // removed and only the beginning compared.
                if (action->text().remove(u'&').startsWith(name)) return action;
            }
            return nullptr;
        };
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QAction* selectAll = menuAction(QStringLiteral("Select All"));
        QVERIFY(selectAll && selectAll->isEnabled());
        selectAll->trigger();
        // The menu is opened again because its actions are enabled or disabled when it is built,
        // and Copy needs the selection that Select All has just made.
        QAction* copy = menuAction(QStringLiteral("Copy"));
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), T());
        QCOMPARE(line.fullText(), T());
    }
};

}  // namespace tallyline

// Supplies main() with the application object that the widgets and the clipboard need. The class
// has Q_OBJECT in a .cpp file, so its generated moc code is included after it.
QTEST_MAIN(tallyline::InputLineFaultTests)
#include "InputLineFaultTests.moc"
