// The input line against a plain QLineEdit: both get the same text and the same actions (every
// standard key bound on the platform, typing, clicks, drags, double and triple clicks, focus by
// Tab and Shift+Tab, pastes from the clipboard and the X selection, a drop, an input-method
// commit, an assistive tool's text, undo and redo), and after every action the whole text, the
// cursor, the selection, the clipboard and the X selection must be the same, and so must what
// each undo and redo gives afterwards. Runs on whatever platform QT_QPA_PLATFORM names: the
// offscreen one and xcb, whose X11 key scheme binds other keys (Ctrl+K, Ctrl+U,
// Ctrl+Shift+Insert) and moves otherwise over a selection.
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <functional>

#include "window/input/ExpressionLine.h"

namespace tallyline {

namespace {

// `length` characters of a sum like 00000+00001+..., with a word, brackets and blanks now and
// then, so that word steps have something to stop at.
QString Text(qsizetype length) {
    // The last round starts below `length` and adds at most 15 characters, five digits and the ten
    // of the sqr piece, so 16 spare ones keep the text from being reallocated before the cut.
    QString text;
    text.reserve(length + 16);
    for (int k = 0; text.size() < length; ++k) {
        // The modulo keeps the number at five digits, and long texts do need it: seven rounds add
        // 51 characters, so a million characters take about 137,000 rounds and the count starts
        // again at 00000.
        text += QString::asprintf("%05d", k % 100000);
        text += k % 7 == 3 ? QStringLiteral(" + sqr(4) ") : QStringLiteral("+");
    }
    // The cut can fall inside a number or a word: at length 100 the text ends in "0001", the first
    // four digits of 00013.
    text.truncate(length);
    return text;
}

// What a user can see of a line: the whole text, the cursor, the selection, and the two
// clipboards.
struct Seen {
    QString text;
    qsizetype cursor = 0;
    // Look sets this to -1 when nothing is selected, for both kinds of line.
    qsizetype selectionStart = 0;
    QString selected;
    QString clipboard;
    // Stays empty on a platform without an X selection, so that there it compares equal.
    QString primary;
};

// Reads either kind of line into the same struct. The cast decides which calls are used, so the
// steps and Run can handle both lines as a plain QLineEdit pointer.
Seen Look(QLineEdit* edit) {
    Seen seen;
    QClipboard* clipboard = QGuiApplication::clipboard();
    seen.clipboard = clipboard->text();
    seen.primary = clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : "";
    if (auto* line = qobject_cast<ExpressionLine*>(edit)) {
        // The input line is a QLineEdit too, so the base calls would compile here as well; the
        // comparison rests on its full text, cursor and selection instead.
        seen.text = line->fullText();
        seen.cursor = line->fullCursorPosition();
        seen.selected = line->fullSelectedText();
        // QLineEdit::selectionStart() gives -1 without a selection, so the same value is used
        // here.
        seen.selectionStart = line->model().hasSelectedText() ? line->model().selectionStart() : -1;
    } else {
        seen.text = edit->text();
        seen.cursor = edit->cursorPosition();
        seen.selected = edit->selectedText();
        seen.selectionStart = edit->selectionStart();
    }
    return seen;
}

// Where two texts first differ, for a message that a long text would bury.
QString Difference(const QString& line, const QString& plain) {
    // If one text is the beginning of the other, the loop stops at the shorter length and that
    // side's excerpt is empty. "12+3" against "12+4" stops at 3.
    qsizetype at = 0;
    while (at < line.size() && at < plain.size() && line.at(at) == plain.at(at)) ++at;
    // Both excerpts go into one arg() call, which fills its markers in a single pass, so a percent
    // sign in the first excerpt can't be taken for the marker of the second.
    return QStringLiteral("lengths %1 and %2, first difference at %3: '%4' against '%5'")
        .arg(line.size())
        .arg(plain.size())
        .arg(at)
        .arg(line.mid(at, 30), plain.mid(at, 30));
}

// Reports only the first field that differs, the text before all others, since a different text
// usually brings a different cursor and selection with it. The result tells Run whether to go on.
bool Same(const Seen& line, const Seen& plain, const QString& what) {
    const auto fail = [&](const QString& field, const QString& detail) {
        // qFail records the failure but doesn't leave the calling function, hence the false that
        // is handed up to Run. The file and line are those of this helper, so `what` has to name
        // the step.
        QTest::qFail(
            qPrintable(what + QStringLiteral(": ") + field + QStringLiteral(" differs: ") + detail),
            __FILE__, __LINE__);
        return false;
    };
    if (line.text != plain.text) return fail("text", Difference(line.text, plain.text));
    if (line.cursor != plain.cursor) {
        return fail("cursor", QStringLiteral("%1 against %2").arg(line.cursor).arg(plain.cursor));
    }
    // The start counts only when something is selected; two empty selections are equal wherever
    // they are said to begin.
    if (line.selected != plain.selected ||
        (!line.selected.isEmpty() && line.selectionStart != plain.selectionStart)) {
        return fail("selection", QStringLiteral("at %1 against %2, ")
                                         .arg(line.selectionStart)
                                         .arg(plain.selectionStart) +
                                     Difference(line.selected, plain.selected));
    }
    if (line.clipboard != plain.clipboard) {
        return fail("clipboard", Difference(line.clipboard, plain.clipboard));
    }
    if (line.primary != plain.primary) {
        return fail("X selection", Difference(line.primary, plain.primary));
    }
    return true;
}

// One action and its name for the failure message. Run calls `act` twice, first on the input line
// and then on the plain one, so an action must not carry anything over from one call to the next.
struct Step {
    QString name;
    std::function<void(QLineEdit*)> act;
};

// The repeated presses are one step, so only the state after the last of them is compared. The
// lambda copies its values because it runs long after this function has returned.
Step Keys(const QString& name, QKeyCombination key, int times = 1) {
    return {name, [=](QLineEdit* edit) {
                for (int k = 0; k < times; ++k) {
                    QTest::keyClick(edit, key.key(), key.keyboardModifiers());
                }
            }};
}

Step Standard(QKeySequence::StandardKey key, int times = 1) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    // first() must not be called on an empty list, so an action that this platform leaves unbound
    // falls back to a default combination, and both lines are sent that same key. Where there are
    // several bindings only the first is pressed.
    const QKeyCombination first = bindings.isEmpty() ? QKeyCombination() : bindings.first()[0];
    // The name holds the number of the enum value, so a failure message has to be looked up in
    // QKeySequence::StandardKey.
    return Keys(QStringLiteral("standard key %1").arg(int(key)), first, times);
}

// The characters are sent as separate key clicks, as a user would type them, but the lines are
// compared only after the last one.
Step Type(const QString& text) {
    return {QStringLiteral("type ") + text, [=](QLineEdit* edit) { QTest::keyClicks(edit, text); }};
}

// Puts the cursor at `at` with `length` characters selected from it (back from it if
// negative), as a setup before any edit.
void Place(QLineEdit* edit, qsizetype at, qsizetype length) {
    if (auto* line = qobject_cast<ExpressionLine*>(edit)) {
        if (length == 0) {
            line->accessibleMoveCursor(at);
        } else {
            // The input line takes the two ends, the plain edit a start and a signed length. For
            // 55 and -9 this call gets 55 and 46, while setSelection() below gets 55 and -9.
            line->accessibleSelect(at, at + length);
        }
    } else if (length == 0) {
        edit->setCursorPosition(static_cast<int>(at));
    } else {
        edit->setSelection(static_cast<int>(at), static_cast<int>(length));
    }
}

void SetText(QLineEdit* edit, const QString& text) {
    if (auto* line = qobject_cast<ExpressionLine*>(edit)) {
        line->setFullText(text);
    } else {
        // QLineEdit::setText() also clears the undo history and leaves the cursor at the end. The
        // scenarios that begin by typing rely on that cursor, and the undos in Run can't go back
        // beyond this text.
        edit->setText(text);
    }
}

void Clipboards(const QString& clipboard, const QString& primary) {
    QClipboard* board = QGuiApplication::clipboard();
    board->setText(clipboard);
    if (board->supportsSelection()) board->setText(primary, QClipboard::Selection);
}

// The same as a user would see it: a fixed width and font, shown.
void Prepare(QLineEdit* edit) {
    // The mouse steps aim at pixels, so both lines need the same font and width for one x to fall
    // on the same character.
    QFont font(QStringLiteral("Courier New"), 9);
    font.setBold(true);
    edit->setFont(font);
    // The default limit of 32767 would cut the text of a million characters, so this has to come
    // before SetText.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // The mouse steps click at y 11, the middle of this height, and at x up to 300, well inside
    // the width.
    edit->resize(601, 23);
    edit->show();
}

}  // namespace

// QtTest calls each private slot as a test, once for each row that the slot of the same name with
// _data adds. The helpers stand outside the slots so that they aren't run as tests themselves.
class LineParityTests : public QObject {
    Q_OBJECT

    // Runs `steps` on a fresh input line and a fresh plain line edit holding `text`, compares
    // after each step, then undoes and redoes up to `undos` times, comparing after each.
    static void Run(const QString& text, const std::vector<Step>& steps, int undos = 4) {
        ExpressionLine line;
        QLineEdit plain;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            Prepare(edit);
            SetText(edit, text);
        }
        // QVERIFY returns from the function it stands in, which is why Run returns nothing: a
        // window that never shows ends the run here, before any step.
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QTest::qWait(20);  // the windows' activation, and the focus events it brings, are over
        std::vector<Step> all = steps;
        const Step undo = Standard(QKeySequence::Undo);
        const Step redo = Standard(QKeySequence::Redo);
        // All undos come before the redos: with 3, the steps end in three undos and then three
        // redos. Those pressed when the history has run out are compared too, and must change
        // nothing that they don't change in the plain line.
        for (int k = 0; k < undos; ++k) all.push_back({"undo", undo.act});
        for (int k = 0; k < undos; ++k) all.push_back({"redo", redo.act});
        for (const Step& step : all) {
            // Both lines share the application's clipboards, so they are reset before each turn;
            // otherwise a cut in the first line would be what the second one pastes. It also means
            // that a Paste step inserts CLIP, and not what an earlier Copy step took.
            Clipboards(QStringLiteral("CLIP"), QStringLiteral("PRIM"));
            step.act(&line);
            QCoreApplication::processEvents();  // a repaint, which scrolls a line edit
            // Must be read before the reset below, which would wipe out what this step put on the
            // clipboards.
            const Seen seenLine = Look(&line);
            Clipboards(QStringLiteral("CLIP"), QStringLiteral("PRIM"));
            step.act(&plain);
            QCoreApplication::processEvents();
            const Seen seenPlain = Look(&plain);
            // After a first difference the two lines are in different states, so comparing further
            // steps would only repeat it.
            if (!Same(seenLine, seenPlain, step.name)) return;
        }
    }

    // 19999 and 20000 are neighbours, so a single typed character takes the first to the length at
    // which the second starts.
    static QList<qsizetype> Lengths() { return {100, 19999, 20000, 30000}; }

private slots:
    // Every key bound to a standard action on this platform, from five places: inside the
    // text, at either end, and with a selection made forward and backward.
    void everyStandardKey_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<qsizetype>("at");
        QTest::addColumn<qsizetype>("selected");
        const QMetaEnum keys = QMetaEnum::fromType<QKeySequence::StandardKey>();
        for (const qsizetype length : Lengths()) {
            // With 100 characters these are the cursor at 50, 0 and 100, a selection from 43
            // forward to 55, and one from 55 back to 46.
            const QList<std::pair<qsizetype, qsizetype>> places = {
                {length / 2, 0}, {0, 0}, {length, 0}, {length / 2 - 7, 12}, {length / 2 + 5, -9}};
            for (int k = 0; k < keys.keyCount(); ++k) {
                const auto standard = static_cast<QKeySequence::StandardKey>(keys.value(k));
                // An action without a binding adds no rows, so the number of rows depends on the
                // platform.
                for (const QKeySequence& binding : QKeySequence::keyBindings(standard)) {
                    for (const auto& [at, selected] : places) {
                        // The casts are there because %lld needs a long long, which qsizetype is
                        // not on every platform. Only the first combination of a binding goes into
                        // the row.
                        QTest::addRow("%lld %s %s at %lld sel %lld", qlonglong(length), keys.key(k),
                                      qPrintable(binding.toString()), qlonglong(at),
                                      qlonglong(selected))
                            << length << binding[0] << at << selected;
                    }
                }
            }
        }
    }
    void everyStandardKey() {
        QFETCH(qsizetype, length);
        QFETCH(QKeyCombination, key);
        QFETCH(qsizetype, at);
        QFETCH(qsizetype, selected);
        // The setup is a step as well, so a cursor or selection that is placed differently fails
        // before the key is pressed. The second press meets a text that has just been edited.
        Run(Text(length),
            {{"place", [=](QLineEdit* edit) { Place(edit, at, selected); }},
             Keys(QKeySequence(key).toString(), key),
             Type("7"),
             Keys("again", key)},
            3);
    }

    // Scenarios a user goes through, each at every length.
    void scenarios_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("scenario");
        // Each name must match a comparison in Scenario letter for letter; one that doesn't ends
        // in the failure at the end of that function.
        const QStringList names = {"type at start, middle, end",
                                   "backspace run",
                                   "delete run",
                                   "select all, type",
                                   "select all, delete",
                                   "select to end, cut",
                                   "paste over typing",
                                   "move between typing",
                                   "type, home, type",
                                   "left five, backspace",
                                   "select three, type",
                                   "delete at the end",
                                   "copy nothing",
                                   "select all, shift left",
                                   "home, shift end, copy",
                                   "words forward and back",
                                   "right over a selection",
                                   "kill to the end of a selection",
                                   "kill the whole line",
                                   "paste the X selection by key",
                                   "focus by tab and back",
                                   "click, type",
                                   "drag left, type",
                                   "drag right",
                                   "double click",
                                   "triple click, copy",
                                   "middle click",
                                   "drop",
                                   "input method commit",
                                   "input method commit at the end",
                                   "input method composition at the end",
                                   "select all, shift click",
                                   "assistive tool text"};
        for (const qsizetype length : Lengths()) {
            for (const QString& name : names) {
                QTest::addRow("%lld %s", qlonglong(length), qPrintable(name)) << length << name;
            }
        }
    }
    void scenarios() {
        QFETCH(qsizetype, length);
        QFETCH(QString, scenario);
        Run(Text(length), Scenario(scenario));
    }

    // The undo history across 10,000 and 20,000 characters, where an earlier version switched
    // between two models.
    void undoAcrossLengths_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QString>("typed");
        // 24 characters take the text from 19990 to 20014, and in the next row from 3990 to 4014,
        // so the border is crossed in the middle of the typing and again when it is undone.
        QTest::newRow("typed across 20,000") << qsizetype(19990) << QString(24, u'1');
        QTest::newRow("typed across 4,000") << qsizetype(3990) << QString(24, u'1');
        QTest::newRow("short") << qsizetype(10) << QStringLiteral("+1+2");
    }
    void undoAcrossLengths() {
        QFETCH(qsizetype, length);
        QFETCH(QString, typed);
        // Longer than the text in any of the rows. In the short one, 10 characters grow to 14 and
        // then 15 by typing, and the paste over everything makes them 25201 at once.
        const QString big = Text(25201);
        Run(Text(length),
            {Type(typed),
             Standard(QKeySequence::MoveToPreviousChar, 3),
             Type("9"),
             Standard(QKeySequence::SelectAll),
             {"paste",
              [=](QLineEdit* edit) {
                  // Set inside the action because Run has just put CLIP on the clipboard; set any
                  // earlier, it would be overwritten.
                  QGuiApplication::clipboard()->setText(big);
                  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
              }},
             Standard(QKeySequence::SelectStartOfLine),
             Standard(QKeySequence::Delete),
             Type("1+2")},
            8);
    }

    // A million characters: a plain line edit takes about 0.1 s a key there, so the keys are
    // the commonest of each kind rather than every binding.
    void aMillionCharacters() {
        // Copying with everything selected puts the whole text on the clipboard, so Look and Same
        // handle the full length there too. The last Paste still inserts only CLIP.
        Run(Text(1000000),
            {Standard(QKeySequence::MoveToStartOfLine), Standard(QKeySequence::MoveToNextChar, 3),
             Type("12"), Standard(QKeySequence::SelectNextWord, 2), Type("x"),
             Standard(QKeySequence::MoveToEndOfLine), Keys("backspace", Qt::Key_Backspace, 3),
             Standard(QKeySequence::SelectPreviousChar, 4), Standard(QKeySequence::Copy),
             Standard(QKeySequence::Cut), Standard(QKeySequence::SelectAll),
             Standard(QKeySequence::Copy), Standard(QKeySequence::MoveToPreviousWord),
             Standard(QKeySequence::Delete), Standard(QKeySequence::Paste)},
            3);
    }

private:
    static std::vector<Step> Scenario(const QString& name);
};

std::vector<Step> LineParityTests::Scenario(const QString& name) {
    using K = QKeySequence;
    // Places the cursor at a number of quarters of the text, rounded down: at(1) is 4999 of 19999.
    // The length is read when the step runs, so after "1+" is typed into 100 characters, at(2) is
    // 51 and not 50.
    const auto at = [](qsizetype fraction) {
        return Step{"place", [=](QLineEdit* edit) {
                        const QString text = Look(edit).text;
                        Place(edit, text.size() * fraction / 4, 0);
                    }};
    };
    const auto mouse = [](const QString& what, std::function<void(QLineEdit*)> act) {
        return Step{what, std::move(act)};
    };
    const auto click = [&](int x, int clicks) {
        // Three clicks are sent as a click, a double click and a click, which QLineEdit takes as a
        // triple click if the last follows soon enough. `x` and `clicks` are copied, since the
        // step runs after Scenario has returned.
        return mouse(QStringLiteral("click at %1").arg(x), [=](QLineEdit* edit) {
            for (int k = 0; k < clicks; ++k) {
                if (k == 1) {
                    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(x, 11));
                } else {
                    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, 11));
                }
            }
        });
    };
    const auto drag = [&](int from, int to) {
        return mouse(QStringLiteral("drag %1 to %2").arg(from).arg(to), [=](QLineEdit* edit) {
            QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(from, 11));
            // The loop ends only when x meets `to` exactly, so the two must be a multiple of 10
            // apart. From 300 to 100 the last move is sent at 110, and the button is released at
            // 100.
            for (int x = from; x != to; x += to > from ? 10 : -10) {
                // A move has no button of its own, so the first button is NoButton; the left one
                // goes in as held, without which the move would not extend a selection.
                QMouseEvent move(QEvent::MouseMove, QPointF(x, 11),
                                 edit->mapToGlobal(QPointF(x, 11)), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(edit, &move);
            }
            QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(to, 11));
        });
    };
    if (name == "type at start, middle, end") {
        return {Standard(K::MoveToStartOfLine), Type("1+"), at(2), Type("2*"),
                Standard(K::MoveToEndOfLine),   Type("+3")};
    }
    if (name == "backspace run") {
        // The typing happens at the end of the text. Three of the four typed characters are
        // removed, which leaves "+" there before the cursor goes to the middle.
        return {Type("+1+1"), Keys("backspace", Qt::Key_Backspace, 3), at(2),
                Keys("backspace", Qt::Key_Backspace, 2)};
    }
    if (name == "delete run") {
        return {at(1), Standard(K::Delete, 4), Type("5"), Standard(K::Delete, 2)};
    }
    if (name == "select all, type") return {Standard(K::SelectAll), Type("7")};
    if (name == "select all, delete") return {Standard(K::SelectAll), Standard(K::Delete)};
    if (name == "select to end, cut") {
        return {at(1), Standard(K::SelectEndOfLine), Standard(K::Cut), Type("4")};
    }
    if (name == "paste over typing") {
        // Gives "1+2CLIP3": the typing replaces the whole text, and the paste follows it at the
        // cursor.
        return {Standard(K::SelectAll), Type("1+2"), Standard(K::Paste), Type("3")};
    }
    if (name == "move between typing") {
        // The two moves bring the cursor back to where it was, so the text is the same as if "abc"
        // had been typed at once; only the undos can show whether the moves divided the typing.
        return {Type("ab"), Standard(K::MoveToPreviousChar), Standard(K::MoveToNextChar),
                Type("c")};
    }
    if (name == "type, home, type") return {Type("1"), Standard(K::MoveToStartOfLine), Type("2")};
    if (name == "left five, backspace") {
        return {Standard(K::MoveToPreviousChar, 5), Keys("backspace", Qt::Key_Backspace)};
    }
    if (name == "select three, type") return {Standard(K::SelectPreviousChar, 3), Type("x")};
    if (name == "delete at the end") return {Type("1"), Standard(K::Delete)};
    // If neither key writes to the clipboard, Look still finds the CLIP that Run has just put
    // there.
    if (name == "copy nothing") return {Standard(K::Copy), Standard(K::Cut)};
    if (name == "select all, shift left") {
        // Select all leaves the cursor at the end, so the step to the left takes the last
        // character out: 99 of 100 stay selected and are copied.
        return {Standard(K::SelectAll), Standard(K::SelectPreviousChar), Standard(K::Copy)};
    }
    if (name == "home, shift end, copy") {
        return {Standard(K::MoveToStartOfLine), Standard(K::SelectEndOfLine), Standard(K::Copy)};
    }
    if (name == "words forward and back") {
        return {Standard(K::MoveToStartOfLine),     Standard(K::MoveToNextWord, 7),
                Standard(K::SelectNextWord, 3),     Standard(K::MoveToEndOfLine),
                Standard(K::MoveToPreviousWord, 5), Standard(K::DeleteStartOfWord),
                Standard(K::DeleteEndOfWord)};
    }
    if (name == "right over a selection") {
        // With 100 characters the selection runs from 90 to 93. The typed "y" then shows in the
        // text where the cursor went when it moved right.
        return {Standard(K::MoveToPreviousChar, 10), Standard(K::SelectNextChar, 3),
                Standard(K::MoveToNextChar),         Type("y"),
                Standard(K::SelectPreviousChar, 4),  Standard(K::MoveToPreviousChar)};
    }
    if (name == "kill to the end of a selection") {
        // Pressed as a plain key and not through Standard, so it is sent on platforms that don't
        // bind it too, where both lines must treat it alike. The selection is made backward, which
        // puts the cursor at its start.
        return {Standard(K::SelectPreviousChar, 8),
                Keys("Ctrl+K", QKeyCombination(Qt::ControlModifier, Qt::Key_K))};
    }
    if (name == "kill the whole line") {
        return {Keys("Ctrl+U", QKeyCombination(Qt::ControlModifier, Qt::Key_U)), Type("5")};
    }
    if (name == "paste the X selection by key") {
        // CLIP and PRIM are different texts, so the result shows which of the two clipboards each
        // key pasted from.
        return {Keys("Ctrl+Shift+Insert",
                     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert)),
                Keys("Shift+Insert", QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert))};
    }
    if (name == "focus by tab and back") {
        return {mouse("tab away and back",
                      [](QLineEdit* edit) {
                          // The events are sent straight to the line, so the outcome doesn't
                          // depend on which window is active. A QLineEdit selects its whole text
                          // when focus arrives by Tab or Shift+Tab, so the typing that follows
                          // replaces it.
                          QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                          QApplication::sendEvent(edit, &out);
                          QFocusEvent in(QEvent::FocusIn, Qt::BacktabFocusReason);
                          QApplication::sendEvent(edit, &in);
                      }),
                Type("1+1")};
    }
    if (name == "click, type") return {click(150, 1), Type("Q"), click(40, 1), Type("R")};
    if (name == "drag left, type") {
        // The view scrolls with the cursor, so in a text wider than the line the drag runs over
        // its last part. That is why the repaint in Run has to come between the steps.
        return {Standard(K::MoveToEndOfLine), drag(300, 100), Type("z")};
    }
    if (name == "drag right") return {Standard(K::MoveToStartOfLine), drag(100, 300)};
    if (name == "double click") return {click(200, 2), Standard(K::Copy)};
    if (name == "triple click, copy") {
        // A triple click selects everything in a QLineEdit, so the "8" replaces the whole text.
        return {click(200, 3), Standard(K::Copy), Type("8")};
    }
    if (name == "middle click") {
        // Where there is an X selection, a QLineEdit pastes it on a middle click, here PRIM.
        return {mouse("middle click", [](QLineEdit* edit) {
            QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(120, 11));
        })};
    }
    if (name == "drop") {
        return {mouse("drop",
                      [](QLineEdit* edit) {
                          // The drag events only point to this data. It can live on the stack
                          // because sendEvent() returns after the event has been handled.
                          QMimeData data;
                          data.setText(QStringLiteral("(4*5)"));
                          const QPoint point(180, 11);
                          QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
                          QApplication::sendEvent(edit, &enter);
                          QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
                          QApplication::sendEvent(edit, &move);
                          QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
                          QApplication::sendEvent(edit, &drop);
                      }),
                Type("1")};
    }
    if (name == "input method commit") {
        // The commit goes in at the cursor, so the text should begin with "78" once the last step
        // has typed its character.
        return {Standard(K::MoveToStartOfLine),
                mouse("commit",
                      [](QLineEdit* edit) {
                          QInputMethodEvent event;
                          event.setCommitString(QStringLiteral("7"));
                          QApplication::sendEvent(edit, &event);
                      }),
                Type("8")};
    }
    if (name == "input method commit at the end") {
        // The cursor stands 30 characters before the end, at 70 of 100, so there is text on both
        // sides of the commit.
        return {Standard(K::MoveToEndOfLine), Standard(K::MoveToPreviousChar, 30),
                mouse("commit",
                      [](QLineEdit* edit) {
                          QInputMethodEvent event;
                          event.setCommitString(QStringLiteral("(7)"));
                          QApplication::sendEvent(edit, &event);
                      }),
                Type("8")};
    }
    if (name == "input method composition at the end") {
        // Builds one input-method event. The attribute puts a visible cursor behind the composed
        // text, at 2 for "ab"; an event without composed text carries none and ends the
        // composition.
        const auto event = [](const QString& preedit, const QString& commit) {
            return [=](QLineEdit* edit) {
                QList<QInputMethodEvent::Attribute> attributes;
                if (!preedit.isEmpty()) {
                    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                               static_cast<int>(preedit.size()), 1);
                }
                QInputMethodEvent compose(preedit, attributes);
                compose.setCommitString(commit);
                QApplication::sendEvent(edit, &compose);
            };
        };
        // Text still being composed is not part of QLineEdit::text(), so the first two events
        // should leave the compared text as it was, and only the commit adds "abc".
        return {Standard(K::MoveToEndOfLine),
                Standard(K::MoveToPreviousChar, 30),
                mouse("compose", event(QStringLiteral("ab"), QString())),
                mouse("compose more", event(QStringLiteral("abc"), QString())),
                mouse("commit", event(QString(), QStringLiteral("abc"))),
                Type("8")};
    }
    if (name == "select all, shift click") {
        // Select all anchors the selection at 0, so the click with Shift should shrink it to the
        // part before the clicked character, which Copy then puts on the clipboard.
        return {Standard(K::MoveToEndOfLine), Standard(K::SelectAll),
                mouse("shift click",
                      [](QLineEdit* edit) {
                          QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier,
                                            QPoint(300, 11));
                      }),
                Standard(K::Copy)};
    }
    if (name == "assistive tool text") {
        return {mouse("set text",
                      [](QLineEdit* edit) {
                          // Qt keeps and owns the interface it returns, so it isn't deleted here.
                          QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
                          face->setText(QAccessible::Value, QStringLiteral("2+2"));
                      }),
                Type("1")};
    }
    // Reached when scenarios_data lists a name that is not compared above. Run still gets the
    // empty list and plays its undos and redos, but the failure is already recorded.
    QTest::qFail(qPrintable(QStringLiteral("no scenario ") + name), __FILE__, __LINE__);
    return {};
}

}  // namespace tallyline

// With QtWidgets included this creates a QApplication, which the two lines need. The moc file is
// included because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tallyline::LineParityTests)
#include "LineParityTests.moc"
