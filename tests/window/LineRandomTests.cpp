// The input line against a plain QLineEdit, by random action sequences. The input line is
// driven through the calculator's window (Form1's Text1, with the result line Text2 after it
// for Tab); the plain field is a QLineEdit of the same font and width, with no length limit and
// a read-only neighbour after it. Both get the same sequence from the same start: keys (every
// binding of the standard actions the line handles, Backspace, the direction keys, Tab and
// Shift+Tab), typing (digits, letters, right-to-left letters, an emoji, the right-to-left
// isolate and its end), clicks, Shift+clicks,
// double and triple clicks, drags, middle clicks, drops, input-method commits, replacements
// and compositions, an assistive tool's edits, moves and selections, the program's setText,
// the context menu and one of its items, and the clipboard and X selection set from outside.
// After every step the two must show the same whole text, cursor, selection, CLIPBOARD and
// PRIMARY, undo and redo availability, focus, accessible text and cursor, and the last context
// menu's items and which were enabled; then both are undone to the start and redone to the
// end, compared after each.
//
// Each sequence comes from its own seed (the run's first seed plus its index) and gives the
// same steps in any process. A difference is shrunk to a minimal sequence and printed as
// readable steps with its seed. A difference that a stated one explains (StatedBy below, the
// one list of them) is counted and shown, not failed. minimalCases keeps the minimal
// sequences that once showed a kind of difference.
//
// LINE_RANDOM_SEQUENCES sets the number of sequences (the short run of the test command has
// kShortRun), LINE_RANDOM_SEED the first seed, LINE_RANDOM_LONG=1 adds texts of 100,000
// characters; scripts/line-random.sh runs a long series offscreen and under xcb.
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
#include <cstdint>
#include <map>
#include <optional>

#include "window/Form1.h"
#include "window/input/ExpressionLine.h"

namespace tallyline {

namespace {

// Also the count used when LINE_RANDOM_SEQUENCES does not parse as a number.
constexpr int kShortRun = 150;

// A small generator of our own, so that a seed gives the same numbers with any library.
class Random {
public:
    // Neighbouring seeds start far apart: the seed is mixed before it becomes the state.
    explicit Random(std::uint64_t seed) : state_(Mix(seed)) {}
    // The state moves by a fixed odd number, so it runs through all 2^64 values before one comes
    // back; Mix then scatters it.
    std::uint64_t Next() { return Mix(state_ += 0x9E3779B97F4A7C15ULL); }  // splitmix64
    // A number from 0 to n - 1. `n` must be above zero: zero would divide by zero, and a negative
    // one would turn into a huge unsigned number.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both ends can come up: Between(-5, 605) takes Below(611), which is 0 to 610, and adds it to
    // -5.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    template <typename T>
    const T& Pick(const std::vector<T>& from) {
        // The list must not be empty. An entry listed twice is drawn twice as often, which is how
        // Generate and CommonKeys give weight to some choices. The reference points into the list,
        // so it must not outlive it.
        return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
    }

private:
    // Shifts with exclusive or and multiplications by odd numbers can each be undone, so two
    // different seeds cannot end in the same state. Overflow is wanted here, and is well defined
    // for unsigned numbers.
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The whole state of the generator. A seed's meaning therefore rests on the order and number
    // of draws: one draw more or less in Generate changes what every later draw of that sequence
    // gives.
    std::uint64_t state_;
};

// `length` characters of a sum like 00000+00001+..., with a word, brackets and blanks now and
// then; with `rightToLeft` its first letter is Hebrew.
QString SumText(qsizetype length, bool rightToLeft) {
    QString text;
    // The last piece may run past `length`: the longest is 5 digits and the 10 characters of " +
    // sqr(4) ", so the text grows to at most length + 14 before it is cut.
    text.reserve(length + 16);
    if (rightToLeft) text += QStringLiteral("\u05D0+");
    for (int k = 0; text.size() < length; ++k) {
        // The numbers count up and stay five digits wide. At the lengths used here none comes
        // twice, so a stretch quoted in a message tells where in the text it lies.
        text += QString::asprintf("%05d", k % 100000);
        // The fourth of every seven numbers is followed by the longer piece:
        // 00000+00001+00002+00003 + sqr(4) 00004+ and so on.
        text += k % 7 == 3 ? QStringLiteral(" + sqr(4) ") : QStringLiteral("+");
    }
    // Makes the length exact, even if that ends the text in the middle of a number.
    text.truncate(length);
    return text;
}

// What a step does. Describe and Apply each switch over this without a default, so a new kind
// needs a case in both. It also needs a place in one of Generate's lists to be drawn, and in
// kMouse if its x decides where in the text it acts.
enum class Kind {
    Type,
    Key,
    Click,
    ShiftClick,
    DoubleClick,
    TripleClick,
    Drag,
    MiddleClick,
    Drop,
    ImCommit,
    // A commit that replaces text: `a` is where it starts, counted from the cursor, and `b` how
    // many characters it replaces.
    ImReplace,
    // A composition not yet committed; an empty text ends the one that is pending.
    ImPreedit,
    ImSelection,
    AccSetText,
    AccInsert,
    AccDelete,
    AccReplace,
    AccSelect,
    AccCursor,
    SetClipboard,
    SetPrimary,
    ProgramSetText,
    ContextMenu,
};

// One step; `a` and `b` are positions (pixels, or offsets taken modulo the text's length plus
// a little, so that some lie past the end), `text` what goes in.
struct Action {
    Kind kind = Kind::Type;
    QString text;
    // Read for Kind::Key alone.
    QKeyCombination key;
    // An x in pixels for the mouse, the drop and the context menu; a start counted from the cursor
    // for ImReplace; for ImSelection and the assistive tool's steps a raw number that Offset turns
    // into a position when the step is done.
    int a = 0;
    // The x where a drag ends, the tool's second offset, the length for ImReplace and ImSelection,
    // or the number of the context menu's item.
    int b = 0;
};

// All that is needed to play a sequence again: Play reads the start and the steps, while the seed
// and the name serve the printed report.
struct Case {
    std::uint64_t seed = 0;
    QString start;
    // Must be renewed together with `start`, as Shrink does, or the report would name a text that
    // was not played.
    QString startName;
    std::vector<Action> steps;
};

QString Shown(const QString& text) {
    // Up to 24 characters are shown whole; a longer text is cut to its first and last ten and its
    // length, so that a start of 100,000 characters still fits on a line.
    if (text.size() <= 24) return u'"' + text + u'"';
    return QStringLiteral("\"%1...%2\" (%3 characters)")
        .arg(text.left(10), text.right(10))
        .arg(text.size());
}

// The step as a line of the report. Numbers are printed as they stand in the step, so those with a
// # are not yet reduced to the text's length.
QString Describe(const Action& action) {
    const QString text = Shown(action.text);
    switch (action.kind) {
        case Kind::Type:
            return QStringLiteral("type ") + text;
        case Kind::Key:
            // The two direction keys are written out by name here; the other keys get theirs from
            // QKeySequence.
            if (action.key.key() == Qt::Key_Direction_R) return QStringLiteral("key Direction_R");
            if (action.key.key() == Qt::Key_Direction_L) return QStringLiteral("key Direction_L");
            return QStringLiteral("key ") + QKeySequence(action.key).toString();
        case Kind::Click:
            return QStringLiteral("click at x=%1").arg(action.a);
        case Kind::ShiftClick:
            return QStringLiteral("Shift+click at x=%1").arg(action.a);
        case Kind::DoubleClick:
            return QStringLiteral("double click at x=%1").arg(action.a);
        case Kind::TripleClick:
            return QStringLiteral("triple click at x=%1").arg(action.a);
        case Kind::Drag:
            return QStringLiteral("drag from x=%1 to x=%2").arg(action.a).arg(action.b);
        case Kind::MiddleClick:
            return QStringLiteral("middle click at x=%1").arg(action.a);
        case Kind::Drop:
            return QStringLiteral("drop %1 at x=%2").arg(text).arg(action.a);
        case Kind::ImCommit:
            return QStringLiteral("input method commits ") + text;
        case Kind::ImReplace:
            // The start is counted from the cursor and may be negative: start -2 length 2 means
            // the two characters before it.
            return QStringLiteral("input method commits %1 over start %2 length %3")
                .arg(text)
                .arg(action.a)
                .arg(action.b);
        case Kind::ImPreedit:
            return QStringLiteral("input method composes ") + text;
        case Kind::ImSelection:
            // The offset printed is the raw number; Apply passes it through Offset first.
            return QStringLiteral("input method selects from offset %1 length %2 (of the field)")
                .arg(action.a)
                .arg(action.b);
        case Kind::AccSetText:
            return QStringLiteral("assistive tool sets the text ") + text;
        case Kind::AccInsert:
            return QStringLiteral("assistive tool inserts %1 at offset #%2")
                .arg(text)
                .arg(action.a);
        case Kind::AccDelete:
            return QStringLiteral("assistive tool deletes offsets #%1 to #%2")
                .arg(action.a)
                .arg(action.b);
        case Kind::AccReplace:
            return QStringLiteral("assistive tool replaces offsets #%1 to #%2 by %3")
                .arg(action.a)
                .arg(action.b)
                .arg(text);
        case Kind::AccSelect:
            return QStringLiteral("assistive tool selects offsets #%1 to #%2")
                .arg(action.a)
                .arg(action.b);
        case Kind::AccCursor:
            return QStringLiteral("assistive tool puts the cursor at offset #%1").arg(action.a);
        case Kind::SetClipboard:
            return QStringLiteral("clipboard set to ") + text;
        case Kind::SetPrimary:
            return QStringLiteral("X selection set to ") + text;
        case Kind::ProgramSetText:
            return QStringLiteral("program sets the text ") + text;
        case Kind::ContextMenu:
            return QStringLiteral("context menu at x=%1, its item #%2").arg(action.a).arg(action.b);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// An offset "#n" of a step: n taken modulo the text's length plus one, or, for one n in 16,
// plus three, so that some offsets lie past the end.
int Offset(int n, qsizetype length) {
    // For a text of 6 characters, 13 gives 13 % 7 = 6, the text's end, while 16 is a multiple of
    // 16 and gives 16 % 9 = 7, one past the end. The result is at most length + 2. An empty text
    // is fine, since the divisors are then 1 and 3. `n` must not be negative where the result is
    // used.
    return static_cast<int>(n % 16 == 0 ? n % (length + 3) : n % (length + 1));
}

// What a user, a program and an assistive tool can see of a field.
struct Seen {
    QString text;
    qsizetype cursor = 0;
    // -1 if nothing is selected. A plain field can also report -1 with a selection, which is why
    // `strayed` is kept apart.
    qsizetype selectionStart = -1;
    QString selected;
    QString clipboard;
    QString primary;
    bool undo = false;
    bool redo = false;
    bool focused = false;
    QString accessibleText;
    int accessibleCursor = 0;
    QString menu;  // the last context menu's items, each with + if enabled
    // Not compared: what the stated differences look at.
    bool strayed = false;      // a selection said to begin before the text
    // Look cannot read this or the next one from the field; Play keeps track of both and writes
    // them in before the following step is judged.
    bool composing = false;    // an input method's composition is pending
    bool rightToLeft = false;  // a direction key made the field right to left
};

// Where two texts first differ, for a message that a long text would bury.
QString Difference(const QString& ours, const QString& plain) {
    // Stops at the first unequal character or at the shorter text's end. "12+3" against "12+4"
    // gives 3 and the pieces "3" and "4". If one text begins with the other, the shorter one's
    // piece is empty. For equal texts, as when two selections differ in their start alone, both
    // pieces are.
    qsizetype at = 0;
    while (at < ours.size() && at < plain.size() && ours.at(at) == plain.at(at)) ++at;
    return QStringLiteral("lengths %1 and %2, first difference at %3: \"%4\" against \"%5\"")
        .arg(ours.size())
        .arg(plain.size())
        .arg(at)
        .arg(ours.mid(at, 30), plain.mid(at, 30));
}

// What differs between the two, or nothing.
QString Compare(const Seen& ours, const Seen& plain) {
    // The first difference found is the one reported, and the text comes first because a different
    // text mostly brings a different cursor and selection with it. An empty result means that the
    // two look the same.
    if (ours.text != plain.text) {
        return "text: " + Difference(ours.text, plain.text) +
               QStringLiteral(", cursor %1 against %2").arg(ours.cursor).arg(plain.cursor);
    }
    if (ours.cursor != plain.cursor) {
        return QStringLiteral("cursor: %1 against %2").arg(ours.cursor).arg(plain.cursor);
    }
    // The start is compared too, because equal selected texts can lie in different places: in
    // "abab" the selected "ab" may begin at 0 or at 2.
    if (ours.selected != plain.selected ||
        (!ours.selected.isEmpty() && ours.selectionStart != plain.selectionStart)) {
        return QStringLiteral("selection: at %1 against %2, ")
                   .arg(ours.selectionStart)
                   .arg(plain.selectionStart) +
               Difference(ours.selected, plain.selected);
    }
    // This works because Play puts the same contents on both clipboards before the first step of
    // each run.
    if (ours.clipboard != plain.clipboard) {
        return "clipboard: " + Difference(ours.clipboard, plain.clipboard);
    }
    if (ours.primary != plain.primary) {
        return "X selection: " + Difference(ours.primary, plain.primary);
    }
    if (ours.undo != plain.undo || ours.redo != plain.redo) {
        return QStringLiteral("undo/redo available: %1/%2 against %3/%4")
            .arg(ours.undo)
            .arg(ours.redo)
            .arg(plain.undo)
            .arg(plain.redo);
    }
    if (ours.focused != plain.focused) {
        return QStringLiteral("focus on the field: %1 against %2")
            .arg(ours.focused)
            .arg(plain.focused);
    }
    if (ours.accessibleText != plain.accessibleText) {
        return "accessible text: " + Difference(ours.accessibleText, plain.accessibleText);
    }
    // The string holds each item's text and state, so a missing item, another order and a
    // differently enabled item all show up here.
    if (ours.menu != plain.menu) {
        return QStringLiteral("context menu: \"%1\" against \"%2\"").arg(ours.menu, plain.menu);
    }
    // Checked last, so it is reported only if the fields agree in everything above.
    if (ours.accessibleCursor != plain.accessibleCursor) {
        return QStringLiteral("accessible cursor: %1 against %2")
            .arg(ours.accessibleCursor)
            .arg(plain.accessibleCursor);
    }
    return {};
}

// A field with its window: the calculator's, or a plain QLineEdit's.
class Field {
public:
    // Builds one of two windows and leaves `edit_` pointing at the field under test. The methods
    // below choose between them by whether `line_` is set.
    explicit Field(bool ours) {
        if (ours) {
            form_ = std::make_unique<Form1>();
            window_ = form_.get();
            // The form owns the line; this is a plain pointer, valid as long as `form_` is.
            line_ = form_->findChild<ExpressionLine*>(QStringLiteral("Text1"));
            // The line is itself a QLineEdit, so events and accessibility go through the same
            // pointer for both kinds.
            edit_ = line_;
        } else {
            plain_ = std::make_unique<QWidget>();
            window_ = plain_.get();
            window_->setFixedSize(601, 80);
            // The font decides which character lies under an x, so mouse steps are comparable only
            // while both fields use the same one.
            QFont font(QStringLiteral("Courier New"), 9);
            font.setStyleHint(QFont::TypeWriter);
            font.setWeight(QFont::Bold);
            edit_ = new QLineEdit(window_);
            edit_->setGeometry(0, 16, 601, 23);
            edit_->setFont(font);
            // A QLineEdit takes 32767 characters by default. The longest start has 100,000, which
            // would be cut here and then differ from the line for no good reason.
            edit_->setMaxLength(std::numeric_limits<int>::max());
            // Gives Tab somewhere to go. It is read-only, so that typing after a Tab changes no
            // text, like typing into a result line.
            auto* neighbour = new QLineEdit(window_);
            neighbour->setGeometry(0, 56, 601, 24);
            neighbour->setFont(font);
            neighbour->setReadOnly(true);
            QWidget::setTabOrder(edit_, neighbour);
            // The window is not shown yet; the field gets the real focus when the window becomes
            // active.
            edit_->setFocus();
        }
    }

    // Must succeed before steps are played: the focus is part of what is compared, and a field has
    // it only in an active window.
    bool Show() {
        window_->show();
        window_->activateWindow();
        // Waits a limited time. False makes Play stop at once, and Differs then reports that a
        // window did not show.
        return QTest::qWaitForWindowActive(window_) && QApplication::focusWidget() == edit_;
    }

    QLineEdit* Edit() const { return edit_; }
    // Where keys go: the widget with the focus.
    QWidget* Target() const {
        // After a Tab this is the neighbouring field, so keys follow the focus as a user's would.
        // The window remembers its focus widget by itself, so this does not depend on the window
        // being active.
        QWidget* focus = window_->focusWidget();
        return focus ? focus : edit_;
    }
    // The line may lay out just a stretch of a long text, so its length is taken from the full
    // text rather than from text() of the base class.
    qsizetype Length() const { return line_ ? line_->fullText().size() : edit_->text().size(); }

    // The program's own way to set the text. Play uses it for the start and Apply for the
    // ProgramSetText step.
    void SetText(const QString& text) {
        if (line_) {
            line_->setFullText(text);
        } else {
            edit_->setText(text);
        }
    }

    // Takes a copy of everything visible at this moment, so that two runs made one after the other
    // can be compared later.
    Seen Look() const {
        Seen seen;
        QClipboard* clipboard = QGuiApplication::clipboard();
        seen.clipboard = clipboard->text();
        // On a platform without an X selection both fields yield the same empty text here, and the
        // comparison passes over it.
        seen.primary = clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : "";
        if (line_) {
            // The line's state is read from its model, which speaks of the whole text; the plain
            // field is asked directly.
            const LineModel& model = line_->model();
            seen.text = model.text();
            seen.cursor = model.cursor();
            seen.selected = model.selectedText();
            seen.selectionStart = model.hasSelectedText() ? model.selectionStart() : -1;
            seen.undo = model.isUndoAvailable();
            seen.redo = model.isRedoAvailable();
            // StatedBy needs this: a selection that begins before the text is the mark of one of
            // the stated differences.
            seen.strayed = model.hasSelectedText() && model.selectionStart() < 0;
        } else {
            seen.text = edit_->text();
            seen.cursor = edit_->cursorPosition();
            seen.selected = edit_->selectedText();
            seen.selectionStart = edit_->hasSelectedText() ? edit_->selectionStart() : -1;
            seen.undo = edit_->isUndoAvailable();
            seen.redo = edit_->isRedoAvailable();
            seen.strayed = edit_->hasSelectedText() && edit_->selectionStart() < 0;
        }
        // Asks the application, not the window, so the field counts as focused only if it really
        // receives the keyboard.
        seen.focused = QApplication::focusWidget() == edit_;
        seen.menu = menu_;
        // Without an interface the accessible text stays empty and the cursor 0.
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit_)) {
            seen.accessibleText = face->text(QAccessible::Value);
            if (QAccessibleTextInterface* text = face->textInterface()) {
                seen.accessibleCursor = text->cursorPosition();
            }
        }
        return seen;
    }

    // Apply stores the items here because the menu is already closed when Look runs. They stay
    // until the next context menu, so a difference in them keeps showing in later steps.
    void SetMenu(const QString& items) { menu_ = items; }

private:
    QString menu_;
    // Either this or `plain_` is set, and that one owns the window with its fields; the three
    // pointers below own nothing.
    std::unique_ptr<Form1> form_;
    std::unique_ptr<QWidget> plain_;
    QWidget* window_ = nullptr;
    QLineEdit* edit_ = nullptr;
    // Null for the plain field, which is how the methods tell the two kinds apart.
    ExpressionLine* line_ = nullptr;
};

// The clipboards belong to the system and outlive a window, so what one run copied would still be
// there for the next without this.
void SetClipboards(const QString& clipboard, const QString& primary) {
    QClipboard* board = QGuiApplication::clipboard();
    board->setText(clipboard);
    if (board->supportsSelection()) board->setText(primary, QClipboard::Selection);
}

// Types `text` one character (code point) a key event, as a keyboard sends an emoji whole.
void TypeInto(QWidget* target, const QString& text) {
    // Goes by code point: "a", an emoji and "b" are four UTF-16 units but give three key presses.
    // A high surrogate at the very end goes out alone.
    for (qsizetype k = 0; k < text.size(); ++k) {
        const qsizetype size = text.at(k).isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(k, size);
        // Skips the second half of a pair; the loop's own increment takes the first.
        k += size - 1;
        const char16_t c = character.at(0).unicode();
        // Stays for characters without a case below, such as Hebrew letters and emoji; what goes
        // in then comes from the event's text.
        Qt::Key key = Qt::Key_unknown;
        if (c >= u'0' && c <= u'9') key = static_cast<Qt::Key>(Qt::Key_0 + (c - u'0'));
        if (c >= u'a' && c <= u'z') key = static_cast<Qt::Key>(Qt::Key_A + (c - u'a'));
        // Large and small letters share a key code; the event's text and the Shift modifier below
        // tell them apart.
        if (c >= u'A' && c <= u'Z') key = static_cast<Qt::Key>(Qt::Key_A + (c - u'A'));
        if (c == u'+') key = Qt::Key_Plus;
        if (c == u' ') key = Qt::Key_Space;
        const Qt::KeyboardModifiers modifiers =
            c >= u'A' && c <= u'Z' ? Qt::ShiftModifier : Qt::NoModifier;
        // The press and the release go straight to the given widget, so the whole text ends up at
        // the one that had the focus when the step began.
        QTest::sendKeyEvent(QTest::Press, target, key, character, modifiers);
        QTest::sendKeyEvent(QTest::Release, target, key, character, modifiers);
    }
}

// Puts a composition, its attributes and a commit into a single event. `from` counts from the
// cursor, not from the text's start, and `length` is how many characters the commit replaces. An
// empty `preedit` ends a pending composition.
void SendInputMethod(QLineEdit* edit, const QString& preedit,
                     const QList<QInputMethodEvent::Attribute>& attributes, const QString& commit,
                     int from = 0, int length = 0) {
    QInputMethodEvent event(preedit, attributes);
    event.setCommitString(commit, from, length);
    // Delivered at once, so the field has handled the event when this returns and the event may
    // live on the stack.
    QApplication::sendEvent(edit, &event);
}

// The middle of a field 23 pixels high.
constexpr int kMiddle = 11;  // the height at which the mouse acts
// The kinds whose x picks a place in the text. Apply repaints before them, and StatedBy uses the
// list for the difference in where the mouse lands. ContextMenu has an x as well but is not among
// them.
const std::vector<Kind> kMouse = {Kind::Click,       Kind::ShiftClick, Kind::DoubleClick,
                                  Kind::TripleClick, Kind::Drag,       Kind::MiddleClick,
                                  Kind::Drop};

// Does one step on one field. Events are sent rather than queued, so the step has had its effect
// when the switch is left; what it posted is worked off at the end.
void Apply(Field& field, const Action& action) {
    QLineEdit* edit = field.Edit();
    // Asked for anew at each step. If the field has no interface, the assistive tool's steps do
    // nothing.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edit);
    QAccessibleEditableTextInterface* editable =
        face ? static_cast<QAccessibleEditableTextInterface*>(
                   face->interface_cast(QAccessible::EditableTextInterface))
             : nullptr;
    QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
    // The length before the step. StatedBy takes the same length, so both turn a raw number into
    // the same offset.
    const qsizetype length = field.Length();
    const QPoint at(action.a, kMiddle);
    // The mouse acts on what is shown: a field paints (and scrolls to its cursor) before the
    // mouse comes, whenever its window system would have let it.
    if (std::find(kMouse.begin(), kMouse.end(), action.kind) != kMouse.end()) edit->repaint();
    switch (action.kind) {
        case Kind::Type:
            // Typing and keys go to the widget with the focus; the mouse, input-method and
            // assistive steps go to the field itself, wherever the focus is.
            TypeInto(field.Target(), action.text);
            break;
        case Kind::Key:
            QTest::keyClick(field.Target(), action.key.key(), action.key.keyboardModifiers());
            break;
        case Kind::Click:
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            break;
        case Kind::ShiftClick:
            QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, at);
            break;
        // Between the clicks the field repaints, as it does between a user's clicks.
        case Kind::DoubleClick:
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
            break;
        case Kind::TripleClick:
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            // A line edit has no event for a triple click: it takes a press soon after a double
            // click, and close to it, as one and selects everything.
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
            break;
        case Kind::Drag: {
            // Press, moves of 10 pixels, release. From 271 to 531 the moves are at 271, 281 and so
            // on to 521, and the release is at 531.
            QTest::mousePress(edit, Qt::LeftButton, {}, at);

            // If both ends are equal the step is -10, the loop does not run, and the drag is a
            // plain click.
            const int step = action.b > action.a ? 10 : -10;
            // The end itself gets no move event, just the release. From 470 to 171 the last move
            // is at 180.
            for (int x = action.a; step > 0 ? x < action.b : x > action.b; x += step) {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, kMiddle),
                                 edit->mapToGlobal(QPointF(x, kMiddle)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                // The event is built by hand so that it carries the held left button; a line edit
                // extends its selection on a move only while that is down.
                QApplication::sendEvent(edit, &move);
            }
            QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(action.b, kMiddle));
            break;
        }
        case Kind::MiddleClick:
            // Where there is an X selection, this pastes it.
            QTest::mouseClick(edit, Qt::MiddleButton, {}, at);
            break;
        case Kind::Drop: {
            // Lives on the stack, which is enough because the three events below are handled
            // before this block ends.
            QMimeData data;
            data.setText(action.text);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            // A drop comes after an enter and a move, in this order, as a real drag would bring
            // them.
            QApplication::sendEvent(edit, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(edit, &drop);
            break;
        }
        case Kind::ImCommit:
            SendInputMethod(edit, {}, {}, action.text);
            break;
        case Kind::ImReplace:
            SendInputMethod(edit, {}, {}, action.text, action.a, action.b);
            break;
        case Kind::ImPreedit:
            // The attribute puts the composition's own cursor at its end; its length of 1 makes
            // that cursor visible.
            SendInputMethod(edit, action.text,
                            {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                          static_cast<int>(action.text.size()), 1)},
                            {});
            break;
        case Kind::ImSelection:
            // Carries neither composition nor commit, only the selection. Its start is an offset
            // in the field, unlike that of a commit, and `action.b` is its length.
            SendInputMethod(
                edit, {},
                {QInputMethodEvent::Attribute(QInputMethodEvent::Selection,
                                              Offset(action.a, length), action.b, QVariant())},
                {});
            break;
        case Kind::AccSetText:
            if (face) face->setText(QAccessible::Value, action.text);
            break;
        case Kind::AccInsert:
            if (editable) editable->insertText(Offset(action.a, length), action.text);
            break;
        case Kind::AccDelete:
            // The two offsets go in as they were drawn, so the second may lie before the first.
            if (editable) editable->deleteText(Offset(action.a, length), Offset(action.b, length));
            break;
        case Kind::AccReplace:
            if (editable) {
                editable->replaceText(Offset(action.a, length), Offset(action.b, length),
                                      action.text);
            }
            break;
        case Kind::AccSelect:
            // The 0 is the number of the selection; a line edit has just one.
            if (text) text->setSelection(0, Offset(action.a, length), Offset(action.b, length));
            break;
        case Kind::AccCursor:
            if (text) text->setCursorPosition(Offset(action.a, length));
            break;
        case Kind::SetClipboard:
            QGuiApplication::clipboard()->setText(action.text);
            break;
        case Kind::SetPrimary:
            // Without an X selection the step does nothing, on both fields alike.
            if (QGuiApplication::clipboard()->supportsSelection()) {
                QGuiApplication::clipboard()->setText(action.text, QClipboard::Selection);
            }
            break;
        case Kind::ProgramSetText:
            field.SetText(action.text);
            break;
        case Kind::ContextMenu: {
            // The menu's items and whether each is enabled are part of what is seen; the item
            // #b among them is chosen if it is enabled, and the menu closed.
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &menuEvent);
            // The menu pops up without waiting for a choice, so it is the active popup as soon as
            // the event is handled. If none came up, the items stay empty and nothing is chosen.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QString items;
            QAction* chosen = nullptr;
            if (menu) {
                QList<QAction*> actions;
                for (QAction* item : menu->actions()) {
                    // Separators are not counted, so an item's number refers to real entries.
                    if (item->isSeparator()) continue;
                    // Each entry becomes its text, a + or - for enabled or disabled, and a blank.
                    items += item->text() + (item->isEnabled() ? u'+' : u'-') + u' ';
                    actions << item;
                }
                // The number wraps around: with 7 items, #7 is the first again. The check for an
                // empty list keeps the division from being by zero.
                if (!actions.isEmpty()) chosen = actions[action.b % actions.size()];
                if (chosen && !chosen->isEnabled()) chosen = nullptr;
                menu->close();
            }
            field.SetMenu(items);
            // After closing, because a user's choice closes the menu too, and before events are
            // processed again: a menu that deletes itself on closing takes its actions with it
            // when that deferred deletion runs.
            if (chosen) chosen->trigger();
            break;
        }
    }
    QCoreApplication::processEvents();  // a repaint, which scrolls a line edit
}

// What one field shows after each step of a case, then after each undo to the start and each
// redo to the end, with a name for each.
struct Record {
    // False means that the window did not come up; `seen` is then empty.
    bool shown = false;
    // Entry 0 is the start and entry k the state after step k; the undos and then the redos
    // follow. Found's `at` is an index into this.
    std::vector<std::pair<QString, Seen>> seen;
    // Entry k belongs to steps[k] and was judged from seen[k], the state that step met.
    std::vector<QString> stated;  // for each step, the stated difference it meets, if any
};

QString StatedBy(const Action& action, const Seen& before);

// The platform's first binding for an action, or a default combination if it has none.
QKeyCombination Binding(QKeySequence::StandardKey key) {
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    return bindings.isEmpty() ? QKeyCombination() : bindings.first()[0];
}

// Plays a case from start to end in a fresh window, so that nothing but the clipboards carries
// over from an earlier run.
Record Play(bool ours, const Case& c) {
    Record record;
    Field field(ours);
    // Set before the first look and not as a step. Setting the text also clears a line edit's undo
    // history, so undoing at the end stops at this text.
    field.SetText(c.start);
    record.shown = field.Show();
    if (!record.shown) return record;
    // After the window is up and before the first look, so that both runs begin with the same
    // contents. Paste steps thus insert CLIP until something else is copied.
    SetClipboards(QStringLiteral("CLIP"), QStringLiteral("PRIM"));
    record.seen.emplace_back(QStringLiteral("the start"), field.Look());
    bool composing = false;
    bool rightToLeft = false;
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
        const Action& step = c.steps[k];
        // Points into the vector, so it must not be used after the emplace_back at the loop's end,
        // which may move the entries.
        Seen& before = record.seen.back().second;
        before.composing = composing;
        before.rightToLeft = rightToLeft;
        // Must come before Apply: a stated difference is recognised by the state in which the step
        // finds the field.
        record.stated.push_back(StatedBy(step, record.seen.back().second));
        Apply(field, step);
        // What the window system does between a user's actions: the field repaints, and so
        // scrolls to its cursor, before the next.
        QCoreApplication::processEvents();
        // A text starts or continues a composition, an empty one ends it.
        if (step.kind == Kind::ImPreedit) composing = !step.text.isEmpty();
        if (step.kind == Kind::Key && step.key.key() == Qt::Key_Direction_R) rightToLeft = true;
        if (step.kind == Kind::Key && step.key.key() == Qt::Key_Direction_L) rightToLeft = false;
        // These events carry an empty composition, which ends the pending one.
        if (step.kind == Kind::ImCommit || step.kind == Kind::ImReplace ||
            step.kind == Kind::ImSelection) {
            composing = false;
        }
        // Steps are numbered from 1, as in the printed report.
        record.seen.emplace_back(QStringLiteral("step %1 (%2)").arg(k + 1).arg(Describe(step)),
                                 field.Look());
    }
    // A bound in case undoing never reaches its end. A step may leave more than one entry in the
    // history, so three are allowed for each and eight more: 24 steps give 80.
    const int most = static_cast<int>(c.steps.size()) * 3 + 8;
    const QKeyCombination undo = Binding(QKeySequence::Undo);
    const QKeyCombination redo = Binding(QKeySequence::Redo);
    // The state just recorded says whether there is more to undo, so the loop needs no count from
    // the field.
    for (int k = 0; k < most && record.seen.back().second.undo; ++k) {
        // Sent to the field itself, since a Tab among the steps may have moved the focus away.
        QTest::keyClick(field.Edit(), undo.key(), undo.keyboardModifiers());
        QCoreApplication::processEvents();
        record.seen.emplace_back(QStringLiteral("undo %1 at the end").arg(k + 1), field.Look());
    }
    // Starts from the last undone state and leads back to the end of the sequence, with the same
    // bound.
    for (int k = 0; k < most && record.seen.back().second.redo; ++k) {
        QTest::keyClick(field.Edit(), redo.key(), redo.keyboardModifiers());
        QCoreApplication::processEvents();
        record.seen.emplace_back(QStringLiteral("redo %1 at the end").arg(k + 1), field.Look());
    }
    return record;
}

// The first difference between the two fields on a case: where and what, or nothing.
struct Found {
    std::size_t at = 0;  // index into the record: 0 the start, k after step k, then undo/redo
    QString where;
    QString what;
    // If empty, nothing explains the difference, and it counts as a failure.
    QString stated;  // the stated difference a step up to there met, if any
};

// The first stated difference that a step up to `at` met on the plain field.
QString Explained(const Record& plain, std::size_t at) {
    // Entry `at` of the record comes after steps 0 to at - 1, so those are looked through: for 3,
    // stated[0] to stated[2]. The minimum covers differences found among the undos and redos,
    // where `at` exceeds the number of steps.
    for (std::size_t k = 0; k < std::min(at, plain.stated.size()); ++k) {
        if (!plain.stated[k].isEmpty()) return plain.stated[k];
    }
    return {};
}

// Plays the case on both fields, one after the other, and returns the first place where they
// differ. The first window is gone before the second opens, so the two do not compete for the
// focus or the clipboard.
std::optional<Found> Differs(const Case& c) {
    const Record ours = Play(true, c);
    const Record plain = Play(false, c);
    if (!ours.shown || !plain.shown) {
        return Found{0, QStringLiteral("the start"), QStringLiteral("a window did not show"), {}};
    }
    const std::size_t both = std::min(ours.seen.size(), plain.seen.size());
    for (std::size_t k = 0; k < both; ++k) {
        // Entries with the same index belong to the same moment in both runs.
        const QString what = Compare(ours.seen[k].second, plain.seen[k].second);
        if (what.isEmpty()) continue;
        // The explanation comes from the plain field's record, because the stated differences are
        // described by the state of that field.
        return Found{k, ours.seen[k].first, what, Explained(plain, k)};
    }
    if (ours.seen.size() != plain.seen.size()) {
        // Both records begin with the start and one entry per step, so taking these off leaves the
        // number of undos and redos: 30 entries for 20 steps mean 9.
        return Found{both, QStringLiteral("the end"),
                     QStringLiteral("%1 undo and redo steps against %2")
                         .arg(ours.seen.size() - c.steps.size() - 1)
                         .arg(plain.seen.size() - c.steps.size() - 1),
                     Explained(plain, both)};
    }
    return std::nullopt;
}

// The stated differences: where the input line does not do what a plain QLineEdit does,
// because the plain field loses or misplaces text there. Each names the step, and the state of
// the plain field before it, where the difference begins; a differing sequence that met one of
// them is counted, not failed. The README and ExpressionLine.h list the same ones.
QString StatedBy(const Action& action, const Seen& before) {
    const qsizetype length = before.text.size();
    // The conditions are tried in order and the first that holds gives the text, under which
    // randomSequences also counts.
    if (before.composing) {
        return QStringLiteral(
            "what is done while an input method's composition is pending: a plain field counts "
            "the composition in its positions (a cursor past the end of its text); the line "
            "does not");
    }
    if (before.strayed) {
        return QStringLiteral(
            "the selection from -1 that a plain field leaves after redoing the removal of a "
            "one-character selection made backwards: the next edit there removes characters "
            "at its text's end and moves its cursor; the line keeps the text and the cursor");
    }
    const bool byMouse = std::find(kMouse.begin(), kMouse.end(), action.kind) != kMouse.end();
    // The direction may come from a direction key or from the text itself, whose first strongly
    // directed character decides.
    if (byMouse && length > ExpressionLine::kWholeLayout &&
        (before.rightToLeft || before.text.isRightToLeft())) {
        return QStringLiteral(
                   "where the mouse lands in a right-to-left text longer than %1 characters: the "
                   "line lays out the stretch it shows, a plain field the whole text")
            .arg(ExpressionLine::kWholeLayout);
    }
    // The very offsets Apply will hand to the field, as the length is the same. For kinds that do
    // not use offsets the values mean nothing, and the conditions below check the kind.
    const qsizetype a = Offset(action.a, length);
    const qsizetype b = Offset(action.b, length);
    // For 6 characters an insert at #16 has offset 7 and is covered; one at #13 has offset 6, the
    // end, and must match the plain field.
    if ((action.kind == Kind::AccInsert && a > length) ||
        (action.kind == Kind::AccReplace && (a > length || b < a))) {
        return QStringLiteral(
            "an assistive tool's insert or replacement that starts past the end, or ends before "
            "it starts: the line puts the text at the end or the start; a plain field pads the "
            "text with blanks, drops what is put in, or doubles the text after the start");
    }
    // The commit removes the selection first.
    const qsizetype left = length - before.selected.size();
    // Removing a selection leaves the cursor at its start, and the commit's positions count from
    // there.
    const qsizetype cursor = before.selected.isEmpty() ? before.cursor : before.selectionStart;
    // With "abcdef" and the cursor at 6, start 1 gives 7, past the end, and is covered. Start -2
    // with length 2 covers 4 to 6, ends exactly at the end and must match. A start before the text
    // counts as 0.
    if (action.kind == Kind::ImReplace &&
        (cursor + action.a > left ||
         (action.b > 0 && std::max<qsizetype>(0, cursor + action.a) + action.b > left))) {
        return QStringLiteral(
            "an input method's commit that starts or replaces past the end: the line puts it at "
            "the end and replaces nothing; a plain field pads the text with blanks, and its "
            "undo history keeps a selection past the end");
    }
    return {};
}

// The keys a step may press: every binding of the standard actions the line handles, and the
// keys with an action of their own.
std::vector<QKeyCombination> Keys() {
    using K = QKeySequence;
    // The list follows the platform's bindings, so a seed gives the same keys only where these are
    // the same.
    std::vector<QKeyCombination> keys;
    // Left out whatever action they are bound to, since pressing one could close the window or end
    // the program in the middle of a run.
    const QList<QKeySequence> closing =
        QKeySequence::keyBindings(K::Quit) + QKeySequence::keyBindings(K::Close) +
        QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const K::StandardKey standard : {K::Undo,
                                          K::Redo,
                                          K::SelectAll,
                                          K::Copy,
                                          K::Paste,
                                          K::Cut,
                                          K::DeleteEndOfLine,
                                          K::MoveToStartOfLine,
                                          K::MoveToStartOfBlock,
                                          K::MoveToEndOfLine,
                                          K::MoveToEndOfBlock,
                                          K::SelectStartOfLine,
                                          K::SelectStartOfBlock,
                                          K::SelectEndOfLine,
                                          K::SelectEndOfBlock,
                                          K::MoveToNextChar,
                                          K::SelectNextChar,
                                          K::MoveToPreviousChar,
                                          K::SelectPreviousChar,
                                          K::MoveToNextWord,
                                          K::MoveToPreviousWord,
                                          K::SelectNextWord,
                                          K::SelectPreviousWord,
                                          K::Delete,
                                          K::DeleteEndOfWord,
                                          K::DeleteStartOfWord,
                                          K::DeleteCompleteLine,
                                          K::Backspace}) {
        for (const QKeySequence& binding : QKeySequence::keyBindings(standard)) {
            // A binding of several keys in a row cannot be sent as one key press.
            if (binding.count() != 1 || closing.contains(binding)) continue;
            // Several actions may share a key. Keeping it once makes all keys in this list equally
            // likely.
            if (std::find(keys.begin(), keys.end(), binding[0]) == keys.end()) {
                keys.push_back(binding[0]);
            }
        }
    }
    // Added by hand whether or not the platform binds them, and skipped if a binding above already
    // brought them in.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Backspace), QKeyCombination(Qt::Key_Direction_R),
          QKeyCombination(Qt::Key_Direction_L), QKeyCombination(Qt::Key_Tab),
          QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), QKeyCombination(Qt::Key_Escape),
          QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert),
          QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Insert)}) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

// The common keys, drawn more often than the rest.
const std::vector<QKeyCombination>& CommonKeys() {
    using K = QKeySequence;
    // Thirteen entries, with Delete and the step to the left listed twice and so drawn twice as
    // often. Filled at the first call and not as a global, because the bindings come from the
    // platform, which is there only once the application object exists.
    static const std::vector<QKeyCombination> keys = {Binding(K::Undo),
                                                      Binding(K::Redo),
                                                      Binding(K::MoveToPreviousChar),
                                                      Binding(K::MoveToNextChar),
                                                      Binding(K::SelectAll),
                                                      Binding(K::SelectPreviousChar),
                                                      Binding(K::Delete),
                                                      Binding(K::Delete),
                                                      Binding(K::MoveToPreviousChar),
                                                      QKeyCombination(Qt::Key_Backspace),
                                                      Binding(K::Paste),
                                                      Binding(K::MoveToStartOfLine),
                                                      Binding(K::MoveToEndOfLine)};
    return keys;
}

// Turns a seed into a start and its steps. All choices come from `random`, in a fixed order, and
// no field is touched, so the case can be made again from the seed alone.
Case Generate(std::uint64_t seed, bool withLong) {
    Random random(seed);
    Case c;
    c.seed = seed;
    // The empty text, right-to-left letters, and emoji at the start, in the middle and side by
    // side.
    const std::vector<QString> shortTexts = {{},
                                             QStringLiteral("12+34+"),
                                             QStringLiteral("x"),
                                             QStringLiteral("abab"),
                                             QStringLiteral("abcdef"),
                                             QStringLiteral("1+2*3"),
                                             QStringLiteral("\u05E9\u05DC+12"),
                                             QStringLiteral("sqr(4) + 12"),
                                             QStringLiteral("a\U0001F600b"),
                                             QStringLiteral("\U0001F600\U0001F600"),
                                             QStringLiteral("1\U0001F600+\U0001F600\u05D0")};
    // Shapes 0 to 4 take a short text, 5 to 10 a sum text, and 11 the longest. `withLong` changes
    // this very draw, so a seed gives the same case again only with the same LINE_RANDOM_LONG.
    const int shape = random.Below(withLong ? 12 : 11);
    if (shape < 5) {
        c.start = random.Pick(shortTexts);
        c.startName = Shown(c.start);
    } else {
        qsizetype length = 0;
        bool rightToLeft = false;
        switch (shape) {
            case 5:
                // Both ends are included, so starts fall just below, on and just above 4000.
                length = random.Between(3990, 4010);
                break;
            case 6:
                length = random.Between(4490, 4510);
                break;
            case 7:
                length = 8000;
                break;
            case 8:
                length = random.Between(19990, 20010);
                break;
            case 9:
                length = random.Between(20, 200);
                break;
            case 10:
                length = random.Between(4001, 4600);
                rightToLeft = true;
                break;
            default:
                // Shape 11, which is drawn only if `withLong` is set.
                length = 100000;
                break;
        }
        c.start = SumText(length, rightToLeft);
        c.startName =
            QStringLiteral("the sum text of %1 characters%2")
                .arg(length)
                .arg(rightToLeft ? QStringLiteral(", starting with a Hebrew letter") : QString());
    }
    static const std::vector<QString> typed = {
        QStringLiteral("1"),          QStringLiteral("6"),      QStringLiteral("2"),
        QStringLiteral("+"),          QStringLiteral("x"),      QStringLiteral("a"),
        QStringLiteral("ab"),         QStringLiteral("12"),     QStringLiteral(" "),
        QStringLiteral("E"),          QStringLiteral("\u05D0"), QStringLiteral("\u0628"),
        QStringLiteral("\U0001F600"), QStringLiteral("3+4"),    QStringLiteral("\u2067"),
        QStringLiteral("\u2069")};
    // The empty piece is wanted: it ends a composition, makes a commit or a replacement a pure
    // removal, and lets the program or a tool clear the text.
    static const std::vector<QString> pieces = {{},
                                                QStringLiteral("7"),
                                                QStringLiteral("(4*5)"),
                                                QStringLiteral("ab"),
                                                QStringLiteral("\u05D0\u05D1"),
                                                QStringLiteral("\U0001F600"),
                                                QStringLiteral("1+2+3+4+5+6")};
    // Built once per process, at the first case.
    static const std::vector<QKeyCombination> keys = Keys();
    const int count = random.Between(1, 24);
    for (int k = 0; k < count; ++k) {
        Action action;
        // Out of a hundred: 22 typing, 22 common keys, 14 any key, 8 mouse, 3 drops, 8 input
        // method, 13 assistive tool, 10 from outside.
        const int draw = random.Below(100);
        // A large raw number, because the text's length at the time of the step is not known yet;
        // Offset reduces it then.
        const auto offset = [&] { return random.Below(1 << 30); };
        if (draw < 22) {
            action.kind = Kind::Type;
            action.text = random.Pick(typed);
        } else if (draw < 44) {
            action.kind = Kind::Key;
            action.key = random.Pick(CommonKeys());
        } else if (draw < 58) {
            action.kind = Kind::Key;
            action.key = random.Pick(keys);
        } else if (draw < 66) {
            static const std::vector<Kind> mouse = {
                Kind::Click,       Kind::Click, Kind::ShiftClick, Kind::DoubleClick,
                Kind::TripleClick, Kind::Drag,  Kind::MiddleClick};
            action.kind = random.Pick(mouse);
            // The field is 601 pixels wide, so a few positions lie just outside; a drag may end up
            // to 30 pixels beyond.
            action.a = random.Between(-5, 605);
            action.b = random.Between(-30, 630);
        } else if (draw < 69) {
            action.kind = Kind::Drop;
            action.text = random.Pick(pieces);
            // A drop here carries some text, so the empty piece is replaced.
            if (action.text.isEmpty()) action.text = QStringLiteral("9");
            action.a = random.Between(0, 600);
        } else if (draw < 77) {
            static const std::vector<Kind> input = {Kind::ImCommit,  Kind::ImCommit,
                                                    Kind::ImReplace, Kind::ImPreedit,
                                                    Kind::ImPreedit, Kind::ImSelection};
            action.kind = random.Pick(input);
            action.text = random.Pick(pieces);
            // A selection takes an offset in the whole text, a replacement a start near the
            // cursor. The other input-method kinds ignore the number.
            action.a = action.kind == Kind::ImSelection ? offset() : random.Between(-3, 3);
            action.b = random.Between(0, 3);
        } else if (draw < 90) {
            static const std::vector<Kind> tool = {
                Kind::AccSetText, Kind::AccInsert, Kind::AccDelete, Kind::AccReplace,
                Kind::AccSelect,  Kind::AccSelect, Kind::AccCursor};
            action.kind = random.Pick(tool);
            action.text = random.Pick(pieces);
            action.a = offset();
            action.b = offset();
        } else {
            static const std::vector<Kind> outside = {Kind::SetClipboard, Kind::SetPrimary,
                                                      Kind::ProgramSetText, Kind::ContextMenu,
                                                      Kind::ContextMenu};
            action.kind = random.Pick(outside);
            action.text = random.Pick(pieces);
            action.a = random.Between(0, 600);
            // May exceed the number of items; Apply wraps it around.
            action.b = random.Below(8);
        }
        c.steps.push_back(action);
    }
    return c;
}

// The seed is that of the sequence as generated, even if the steps were shrunk since: running with
// it as the first seed brings back the longer sequence.
QString Print(const Case& c, const Found& found) {
    QString out = QStringLiteral("seed %1, from %2:\n").arg(c.seed).arg(c.startName);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
        out += QStringLiteral("  %1. %2\n").arg(k + 1).arg(Describe(c.steps[k]));
    }
    out += QStringLiteral("  differs after %1: %2 (the input line against a plain field)")
               .arg(found.where, found.what);
    return out;
}

// Removes steps and shortens the start text while the case still differs.
Case Shrink(Case c, Found& found) {
    // Steps after the first difference never matter when it lies within the steps.
    if (found.at <= c.steps.size()) c.steps.resize(found.at);
    // Each trial plays a case in two windows, which takes time. After 400 the remaining candidates
    // are refused, and the smallest case so far stands.
    int trials = 0;
    const auto tryCase = [&](const Case& candidate) {
        if (++trials > 400) return false;
        const std::optional<Found> again = Differs(candidate);
        // A candidate must still differ without a stated reason. Otherwise shrinking could slide
        // from a failure into a difference that is merely counted.
        if (!again || !again->stated.isEmpty()) return false;
        // Replaces the very case the loops below walk through, which is why they ask for its size
        // anew each time.
        c = candidate;
        found = *again;
        if (found.at <= c.steps.size()) c.steps.resize(found.at);
        return true;
    };
    // A second round, since a shorter start may make further steps needless, and the text can then
    // be halved once more.
    for (int round = 0; round < 2; ++round) {
        // Large pieces first, then halves of them: twelve steps are tried in runs of 6, 3 and 1.
        for (std::size_t chunk = std::max<std::size_t>(1, c.steps.size() / 2); chunk >= 1;
             chunk /= 2) {
            for (std::size_t from = 0; from + chunk <= c.steps.size();) {
                Case candidate = c;
                candidate.steps.erase(
                    candidate.steps.begin() + static_cast<std::ptrdiff_t>(from),
                    candidate.steps.begin() + static_cast<std::ptrdiff_t>(from + chunk));
                // After a removal the following steps have moved up to `from`, so the position
                // stays. Otherwise it moves on by one step and not by a whole run, so that
                // overlapping runs are tried as well.
                if (!tryCase(candidate)) from += 1;
            }
            if (chunk == 1) break;
        }
        // From the shortest kind to the longest; the first that still differs is taken. Raw
        // offsets then fall on other places in the text, but the candidate is played again before
        // it counts.
        for (const QString& shorter :
             {QString(), QStringLiteral("12+34+"), c.start.left(c.start.size() / 2)}) {
            if (shorter.size() >= c.start.size()) continue;
            Case candidate = c;
            candidate.start = shorter;
            candidate.startName = Shown(shorter);
            if (tryCase(candidate)) break;
        }
    }
    return c;
}

// The variable as a number, or `otherwise` if it is unset, empty or not a plain number; "-1" is
// refused too, while "0" is taken as zero.
std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
    const QByteArray value = qgetenv(name);
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok);
    return ok ? number : otherwise;
}

// The steps of a minimal case, written out.
Action TypeStep(const QString& text) {
    // The values go in by position, so this and the helpers below depend on the order of Action's
    // fields.
    return {Kind::Type, text, {}, 0, 0};
}
Action KeyStep(QKeyCombination key) {
    return {Kind::Key, {}, key, 0, 0};
}
// Written with a standard action, a step presses whatever this platform binds to it first.
Action KeyStep(QKeySequence::StandardKey key) {
    return KeyStep(Binding(key));
}
// For the kinds that need a text or positions; `a` and `b` mean what they mean for that kind in
// Action.
Action Step(Kind kind, const QString& text = {}, int a = 0, int b = 0) {
    return {kind, text, {}, a, b};
}

// A type of its own around the list, so that it can be registered for the test table below.
struct Steps {
    std::vector<Action> list;
};

}  // namespace

}  // namespace tallyline

// Lets Steps travel in a table column. It must stand outside the namespace and before the class
// that uses the type.
Q_DECLARE_METATYPE(tallyline::Steps)

namespace tallyline {

// QtTest runs the private slots, with minimalCases called once for each row that minimalCases_data
// adds.
class LineRandomTests : public QObject {
    Q_OBJECT

private slots:
    // The minimal sequences that showed each kind of difference once, kept as fixed cases.
    void minimalCases_data() {
        using K = QKeySequence;
        // The names and types must match those minimalCases fetches, and each row gives its values
        // in this order.
        QTest::addColumn<QString>("start");
        QTest::addColumn<Steps>("steps");
        QTest::newRow("typing after undo and redo joins the redone step")
            << QStringLiteral("12")
            << Steps{{TypeStep("6"), KeyStep(K::Undo), KeyStep(K::Redo), TypeStep("6"),
                      KeyStep(K::Undo)}};
        QTest::newRow("typing after an undone Backspace joins the typing before it")
            << QStringLiteral("x")
            << Steps{{TypeStep("ab"), KeyStep(Qt::Key_Backspace), KeyStep(K::Undo), TypeStep("c"),
                      KeyStep(K::Undo)}};
        // Home and two steps right put the cursor at 2; selecting one back takes the 2 and leaves
        // the cursor in front of it, at 1.
        QTest::newRow("Ctrl+Delete over a one-character selection made backwards")
            << QStringLiteral("12+34+")
            << Steps{{KeyStep(K::MoveToStartOfLine), KeyStep(K::MoveToNextChar),
                      KeyStep(K::MoveToNextChar), KeyStep(K::SelectPreviousChar),
                      KeyStep(K::DeleteEndOfWord)}};
        QTest::newRow("the right-to-left direction key turns the arrows")
            << QStringLiteral("12+")
            << Steps{{KeyStep(Qt::Key_Direction_R), KeyStep(K::SelectPreviousChar)}};
        QTest::newRow("an emoji before the first right-to-left letter")
            << QString()
            << Steps{{TypeStep(QStringLiteral("\U0001F600")), TypeStep(QStringLiteral("\u0628")),
                      KeyStep(K::SelectPreviousChar)}};
        // The emoji fills units 0 and 1 and the typed 2 makes three. Offsets 2 and 1 then select
        // just the emoji's second half, which the Hebrew letter replaces.
        QTest::newRow("a right-to-left letter typed over half a surrogate pair")
            << QString()
            << Steps{{Step(Kind::AccSetText, QStringLiteral("\U0001F600")), TypeStep("2"),
                      Step(Kind::AccSelect, {}, 2, 1), TypeStep(QStringLiteral("\u05D0")),
                      KeyStep(K::SelectPreviousChar)}};
        QTest::newRow("half a surrogate pair is not a strongly directed character")
            << QString(QChar(0xD83D)) + u' '
            << Steps{{TypeStep(QStringLiteral("\u05D0")), KeyStep(K::SelectPreviousChar)}};
        // The redone removal is what leaves the plain field's selection beginning at -1, so the
        // last step meets a stated difference.
        QTest::newRow("typing after redoing a one-character removal made backwards (stated)")
            << QStringLiteral("12+34+")
            << Steps{{TypeStep("5"), KeyStep(K::DeleteStartOfWord), KeyStep(K::Undo),
                      KeyStep(K::Redo), TypeStep("E")}};
        QTest::newRow("Delete in front of an emoji takes all of it")
            << QStringLiteral("a\U0001F600b")
            << Steps{
                   {KeyStep(K::MoveToStartOfLine), KeyStep(K::MoveToNextChar), KeyStep(K::Delete)}};
        QTest::newRow("a right-to-left letter inside an isolate does not turn the arrows")
            << QStringLiteral("12")
            << Steps{{TypeStep(QStringLiteral("\u2067")), TypeStep(QStringLiteral("\u05D0")),
                      KeyStep(K::SelectPreviousChar)}};
        QTest::newRow("an assistive tool's insert leaves the cursor at the end")
            << QStringLiteral("abab") << Steps{{Step(Kind::AccInsert, "x", 1)}};
        QTest::newRow("an assistive tool's delete leaves the cursor at the end")
            << QStringLiteral("abab") << Steps{{Step(Kind::AccDelete, {}, 1, 3)}};
        // For three characters 16 is a multiple of 16 and gives 16 % 6 = 4, one past the end. The
        // selection made before it shows whether the ignored move leaves things alone.
        QTest::newRow("an assistive tool's cursor past the end is ignored")
            << QStringLiteral("abc")
            << Steps{{Step(Kind::AccSelect, {}, 0, 2), Step(Kind::AccCursor, {}, 16)}};
        // Here the selection would run from 4, past the end, back to 1.
        QTest::newRow("an assistive tool's selection starting past the end is ignored")
            << QStringLiteral("abc") << Steps{{Step(Kind::AccSelect, {}, 16, 1)}};
        // The cursor is at 1, so a start of 1 means offset 2, between b and c, and nothing is
        // replaced.
        QTest::newRow("an input method's commit one character on")
            << QStringLiteral("abcdef")
            << Steps{{KeyStep(K::MoveToStartOfLine), KeyStep(K::MoveToNextChar),
                      Step(Kind::ImReplace, "X", 1, 0)}};
        // The cursor is at 6, so the commit covers 4 to 6. It is empty and therefore only removes.
        // It ends exactly at the text's end, so no stated difference applies.
        QTest::newRow("an input method's commit over the two before the cursor")
            << QStringLiteral("abcdef") << Steps{{Step(Kind::ImReplace, "", -2, 2)}};
        QTest::newRow("an input method's selection keeps the typing one step")
            << QStringLiteral("ab")
            << Steps{{TypeStep("12"), Step(Kind::ImSelection, {}, 1, 0), TypeStep("3"),
                      KeyStep(K::Undo)}};
        // 6100 is below the length and not a multiple of 16, so it stands for itself: two
        // characters from there are selected.
        QTest::newRow("an input method's selection in a long text")
            << SumText(8000, false) << Steps{{Step(Kind::ImSelection, {}, 6100, 2)}};
        QTest::newRow("a composition over a selection longer than the stretch")
            << SumText(8000, false)
            << Steps{{KeyStep(K::SelectAll), Step(Kind::ImPreedit, "ab"),
                      Step(Kind::ImCommit, "ab")}};
        // What is pasted is PRIM, put there by Play, on platforms with an X selection.
        QTest::newRow("a middle click pastes as a step of its own")
            << QString() << Steps{{TypeStep("2"), Step(Kind::MiddleClick, {}, 77)}};
        // Where the mouse lands in a long text: the window drawn as the whole text is.
        QTest::newRow("a drop after Home in a long text lands where the field's does")
            << SumText(25000, false)
            << Steps{{KeyStep(K::MoveToStartOfLine), Step(Kind::Drop, QStringLiteral("7"), 415)}};
        QTest::newRow("characters a fraction of a pixel from the whole text's")
            << SumText(9999, false) << Steps{{Step(Kind::ShiftClick, {}, 327)}};
        // The cursor's raw number comes to offset 21166 of 25000.
        QTest::newRow("the fraction kept while the line edit lays its text out anew")
            << SumText(25000, false)
            << Steps{{Step(Kind::AccCursor, {}, 256031406), TypeStep(QStringLiteral("\u05D0")),
                      Step(Kind::Drag, {}, 470, 171)}};
        QTest::newRow("the end of a long text aligned to the pixel the whole text's rounds to")
            << SumText(4999, false)
            << Steps{{TypeStep(QStringLiteral("\u0628")),
                      Step(Kind::Drop, QStringLiteral("ab"), 139), KeyStep(K::SelectAll),
                      KeyStep(K::Undo), Step(Kind::Click, {}, 448)}};
        QTest::newRow("a long text after the right-to-left direction key")
            << SumText(5001, false)
            << Steps{{KeyStep(Qt::Key_Direction_R), Step(Kind::Click, {}, 428)}};
        QTest::newRow("a long text turned right to left by a dropped letter")
            << SumText(25000, false)
            << Steps{{KeyStep(K::MoveToStartOfLine),
                      Step(Kind::Drop, QStringLiteral("\u05D0\u05D1"), 148),
                      Step(Kind::Drop, QStringLiteral("ab"), 7)}};
        QTest::newRow("a long text turned right to left after an emoji")
            << SumText(8000, false)
            << Steps{{Step(Kind::ImCommit, QStringLiteral("\U0001F600")),
                      KeyStep(Qt::Key_Direction_R), Step(Kind::ShiftClick, {}, 513)}};
        // The raw offsets come to 37711 and 72580, so 34,869 characters give way to five.
        QTest::newRow("the end shown after an assistive tool replaced much of a long text")
            << SumText(100000, false)
            << Steps{{KeyStep(K::MoveToEndOfLine),
                      Step(Kind::AccReplace, QStringLiteral("(4*5)"), 696944680, 242475004),
                      Step(Kind::ShiftClick, {}, 290)}};
        // Backspace leaves 20,002 characters. The offsets then come to 3724 and 12334, and the
        // paste puts CLIP in place of what lies between.
        QTest::newRow("the end of a long text shown after a paste over much of it")
            << SumText(20003, false)
            << Steps{{KeyStep(Qt::Key_Backspace), Step(Kind::AccSelect, {}, 508399972, 159136199),
                      KeyStep(K::Paste), Step(Kind::ShiftClick, {}, 569)}};
        QTest::newRow("a direction key repaints no sooner than a plain field")
            << SumText(2000, false)
            << Steps{{TypeStep(QStringLiteral("\u2067")), KeyStep(Qt::Key_Direction_R),
                      TypeStep("a"), Step(Kind::ShiftClick, {}, 318)}};
        // The cursor goes to offset 267, far from the end where it starts.
        QTest::newRow("a long text turned right to left by a direction key, then a step")
            << SumText(4509, false)
            << Steps{{Step(Kind::AccCursor, {}, 527697327), KeyStep(Qt::Key_Direction_R),
                      KeyStep(K::MoveToPreviousChar), Step(Kind::Click, {}, 37)}};
        // With the typed isolate's end the text has 8 units. The offsets come to 6 and 5, so the
        // second half of the second emoji is selected and removed.
        QTest::newRow("the direction after a removal next to an isolate's end")
            << QStringLiteral("1\U0001F600+\U0001F600\u05D0")
            << Steps{{TypeStep(QStringLiteral("\u2069")),
                      Step(Kind::AccSelect, {}, 420405108, 436840610), KeyStep(Qt::Key_Backspace),
                      KeyStep(K::MoveToNextChar)}};
        // The offsets come to 3088 and 5711, the stretch that the 7 replaces.
        QTest::newRow("the field repaints after an assistive tool's replacement")
            << SumText(19996, false)
            << Steps{{Step(Kind::AccReplace, QStringLiteral("7"), 200093070, 997796020),
                      TypeStep(" "), Step(Kind::Drop, QStringLiteral("1+2+3+4+5+6"), 514)}};
        // The offsets come to 16469 and 73794, so the first commit takes the place of 57,325
        // characters.
        QTest::newRow("the end of a long text shown after a commit over much of it")
            << SumText(100000, false)
            << Steps{{Step(Kind::AccSelect, {}, 754824017, 549279286),
                      Step(Kind::ImCommit, QStringLiteral("ab")),
                      Step(Kind::ImCommit, QStringLiteral("1+2+3+4+5+6")),
                      Step(Kind::MiddleClick, {}, 7)}};
        QTest::newRow("a long text in a right-to-left isolate")
            << SumText(25000, false)
            << Steps{{KeyStep(K::MoveToStartOfLine), TypeStep(QStringLiteral("\u2067")),
                      Step(Kind::Drag, {}, 271, 531)}};
        QTest::newRow("a direction key makes the selection the X selection")
            << SumText(8000, false) << Steps{{KeyStep(K::SelectAll), KeyStep(Qt::Key_Direction_R)}};
    }
    void minimalCases() {
        QFETCH(QString, start);
        QFETCH(Steps, steps);
        // These cases come from no seed, so the report prints 0.
        const Case c{0, start, Shown(start), steps.list};
        const std::optional<Found> found = Differs(c);
        // QFAIL leaves the function, so the message below is reached only for a stated difference.
        if (found && found->stated.isEmpty()) QFAIL(qPrintable(Print(c, *found)));
        if (found)
            qInfo("%s, a stated difference: %s", qPrintable(found->where + ": " + found->what),
                  qPrintable(found->stated));
    }

    // QtTest calls this once before the other tests, wherever it stands in the class.
    void initTestCase() {
        // Stand in for a screen reader's bridge, so that the line tells of its changes.
        QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
        // There is no bridge on a platform without accessibility support; the tests then run
        // without it.
        if (QPlatformAccessibility* bridge = platform->accessibility()) bridge->setActive(true);
    }

    void randomSequences() {
        const std::uint64_t first = EnvNumber("LINE_RANDOM_SEED", 1);
        const std::uint64_t count = EnvNumber("LINE_RANDOM_SEQUENCES", kShortRun);
        const bool withLong = qgetenv("LINE_RANDOM_LONG") == "1";
        qInfo("sequences %llu from seed %llu on %s", qulonglong(count), qulonglong(first),
              qPrintable(QGuiApplication::platformName()));
        // Counts sequences by the text StatedBy returned, so a changed wording is a new entry.
        std::map<QString, int> explained;
        QStringList failures;
        // Cases do not depend on one another: seed 7 gives the same sequence as the first of a run
        // or as its seventh.
        for (std::uint64_t seed = first; seed < first + count; ++seed) {
            const Case c = Generate(seed, withLong);
            std::optional<Found> found = Differs(c);
            if (!found) continue;
            if (!found->stated.isEmpty()) {
                ++explained[found->stated];
                continue;
            }
            // Also brings `found` up to date with the shrunk case, so it must come before Print.
            const Case minimal = Shrink(c, *found);
            failures << Print(minimal, *found);
            // Shown at once, so that a long run tells of a failure before its end.
            qWarning("%s", qPrintable(failures.back()));
            // Ends the run early, after three failures if LINE_RANDOM_FAILURES is not set, because
            // shrinking each one may replay hundreds of cases.
            if (failures.size() >= static_cast<qsizetype>(EnvNumber("LINE_RANDOM_FAILURES", 3)))
                break;
        }
        for (const auto& [name, times] : explained) {
            // Printed before a possible failure below, which leaves the function.
            qInfo("stated difference \"%s\": %d sequences", qPrintable(name), times);
        }
        if (!failures.isEmpty()) {
            QFAIL(qPrintable(
                QStringLiteral("%1 sequences differ; the first, shrunk:\n").arg(failures.size()) +
                failures.first()));
        }
    }
};

}  // namespace tallyline

// Makes the QApplication the widgets need and runs the slots. The include after it is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tallyline::LineRandomTests)
#include "LineRandomTests.moc"
