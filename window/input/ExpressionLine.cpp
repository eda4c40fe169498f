#include "window/input/ExpressionLine.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>

#include <QtCore/QMimeData>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QStyleHints>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "window/input/LineAccessible.h"
#include "window/input/LineLayout.h"

namespace tallyline {

namespace {

// How close the cursor may come to one of the window's ends before the window moves (unless
// the whole text ends there).
constexpr qsizetype kMargin = 500;

using Key = QKeySequence::StandardKey;

int KeyboardScheme() {
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return theme ? theme->themeHint(QPlatformTheme::KeyboardScheme).toInt()
                 : QPlatformTheme::WindowsKeyboardScheme;
}

// A typed text the line takes, as QLineEdit's input control decides: printable, or a format
// character, and not typed with Ctrl alone (which AltGr is not).
bool IsAcceptableInput(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) return true;
    const auto modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return false;
    }
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse) return true;
    return c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

}  // namespace

ExpressionLine::ExpressionLine(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(INT_MAX);  // the window never comes near it, and a drop is never cut
    InstallLineAccessible(this);
    connect(this, &QLineEdit::textChanged, this, &ExpressionLine::baseTextChanged);
    connect(this, &QLineEdit::cursorPositionChanged, this, &ExpressionLine::baseCursorMoved);
    connect(this, &QLineEdit::selectionChanged, this, &ExpressionLine::baseCursorMoved);
    line_layout::OnRelayout(*this, [this] { line_layout::SetShift(*this, shift_); });
    // The X selection made by key refers to the text and follows its changes.
    model_.setWatcher(
        [this](const QString& text, qsizetype at, qsizetype removed, qsizetype inserted) {
            if (primary_) primary_->textChanging(text, at, removed, inserted);
            for (TextChange* change = changes_; change; change = change->outer) {
                change->add(text, at, removed, inserted);
            }
        });
}

ExpressionLine::~ExpressionLine() {
    if (primary_) primary_->release();
}

// The one way an edit of the whole text goes: what it changes is gathered for assistive tools
// (only while one listens), then the model changes, keeping its undo steps, and after it the
// window shows the text, the writing direction is found again where the text changed, and
// assistive tools hear what changed.
template <typename Change>
void ExpressionLine::Edit(Change&& change) {
    // Not a copy of the text before: the edit's detach from it copied 20 MB at 10 MB a key.
    TextChange changed;
    const bool listening = QAccessible::isActive();
    if (listening) {
        changed.outer = changes_;  // no heap: the edits under way are linked on the stack
        changes_ = &changed;
    }
    const qsizetype cursor = model_.cursor();
    std::forward<Change>(change)();
    if (listening) {
        changes_ = changed.outer;
    } else {
        changed = {true, 0, model_.text().size(), QString()};  // heard as if from no text
    }
    FindDirection();
    ShowWindow();
    if (QAccessible::isActive()) NotifyLineAccessible(this, changed, model_.text(), cursor);
}

void ExpressionLine::setFullText(const QString& text) {
    Edit([&] { model_.setText(text); });
}

// Writes the window around the cursor into the line edit, moving it only when the cursor comes
// near one of its ends, with the selection as far as it lies inside.
void ExpressionLine::ShowWindow() {
    const QString& full = model_.text();
    const qsizetype size = full.size();
    const qsizetype cursor = model_.cursor();
    // A window that reached the end of the text keeps reaching it, so that the line edit
    // scrolls as a plain one does when the text grows or shrinks there.
    qsizetype end = windowAtEnd_ ? size : std::min(size, windowStart_ + kWindow);
    // A text laid out with runs of both directions may put side by side characters that stand
    // far apart in it: up to kWholeLayout characters such a text is shown whole.
    const bool bidi = direction_ == Qt::RightToLeft ||
                      (direction_ == Qt::LayoutDirectionAuto && rightToLeft_) || isolates_ ||
                      embeddings_;
    if (size <= kWindow || (bidi && size <= kWholeLayout)) {
        windowStart_ = 0;
        end = size;
    } else {
        const bool nearStart = cursor < windowStart_ + kMargin && windowStart_ > 0;
        const bool nearEnd = cursor > end - kMargin && end < size;
        if (nearStart || nearEnd || cursor < windowStart_ || windowStart_ > size || cursor > end ||
            end - windowStart_ > kWindow + kMargin || end - windowStart_ < kWindow - kMargin) {
            windowStart_ = std::clamp<qsizetype>(cursor - kWindow / 2, 0, size - kWindow);
            end = std::min(size, windowStart_ + kWindow);
        }
        // Never cut a surrogate pair at either end of the window.
        if (windowStart_ > 0 && full.at(windowStart_).isLowSurrogate()) --windowStart_;
        if (end < size && full.at(end - 1).isHighSurrogate()) ++end;
        if (std::exchange(reachEnd_, false)) end = size;
    }
    windowAtEnd_ = end == size;
    const QString window = full.mid(windowStart_, end - windowStart_);
    showing_ = true;
    // A window of a longer text is laid out in the whole text's direction, which its own
    // characters may not tell.
    const Qt::LayoutDirection direction = direction_ != Qt::LayoutDirectionAuto ? direction_
                                          : window.size() == size ? Qt::LayoutDirectionAuto
                                          : rightToLeft_          ? Qt::RightToLeft
                                                                  : Qt::LeftToRight;
    const bool changed = changedFrom_ != kNoChange;
    bool relaid = changed;
    if (direction != shownDirection_) {
        shownDirection_ = direction;
        line_layout::SetDirection(*this, direction);
        relaid = true;
    }
    if (window != window_ || QLineEdit::text() != window) {
        window_ = window;
        setText(window_);
        relaid = true;
    } else if (changed) {
        update();  // the whole text changed outside the window: a plain line edit repaints
    }
    const qsizetype length = window_.size();
    const qsizetype local = cursor - windowStart_;
    if (model_.hasSelectedText()) {
        const qsizetype start = model_.selectionStart() - windowStart_;
        const qsizetype stop = model_.selectionEnd() - windowStart_;
        startClamped_ = start < 0;
        endClamped_ = stop > length;
        const qsizetype from = std::clamp<qsizetype>(start, 0, length);
        const qsizetype to = std::clamp<qsizetype>(stop, 0, length);
        if (local == to) {
            setSelection(static_cast<int>(from), static_cast<int>(to - from));
        } else {
            setSelection(static_cast<int>(to), static_cast<int>(from - to));
        }
    } else {
        startClamped_ = endClamped_ = false;
        deselect();
        setCursorPosition(static_cast<int>(local));
    }
    if (relaid) PlaceAsWhole();
    showing_ = false;
}

// Draws the window where a plain line edit holding the whole text draws those characters, so
// that what is shown and where a click lands are the same: the line edit's scroll is the plain
// one's less the whole pixels before the window, and its layout is shifted by the fraction.
void ExpressionLine::PlaceAsWhole() {
    if (changedFrom_ < widthAt_) {
        widthAt_ = 0;
        widthUnits_ = 0;
        widthAdditive_ = true;
    }
    changedFrom_ = kNoChange;
    if (composing_) return;  // the layout holds the composition; the window stays put
    const std::optional<qreal> origin = WindowOrigin();
    if (!origin) return;  // drawn where the window falls
    const qreal pixels = std::floor(*origin);
    originPixels_ = static_cast<int>(pixels);
    shift_ = *origin - pixels;
    line_layout::SetScroll(*this, plainScroll_ - originPixels_);
    line_layout::SetShift(*this, shift_);
    ReachEndIfShown();
}

// Where the window's first character sits in the whole text's layout. The width before the
// window is added up from its characters where they do not act on each other, kept from one
// window to the next; otherwise (a text running right to left, an embedding, joined letters)
// the whole text is laid out, up to kWholeLayout characters, and a longer one has none.
std::optional<qreal> ExpressionLine::WindowOrigin() {
    if (!isWindowed()) return 0;
    const QString& full = model_.text();
    if (line_layout::Direction(*this) != Qt::RightToLeft && !line_layout::HasEmbedding(window_)) {
        if (windowStart_ < widthAt_ && widthAdditive_) {
            widthUnits_ -= line_layout::WidthUnits(
                font(), QStringView(full).sliced(windowStart_, widthAt_ - windowStart_),
                widthAdditive_);
        } else {
            if (windowStart_ < widthAt_) {
                widthAt_ = 0;
                widthUnits_ = 0;
                widthAdditive_ = true;
            }
            widthUnits_ += line_layout::WidthUnits(
                font(), QStringView(full).sliced(widthAt_, windowStart_ - widthAt_),
                widthAdditive_);
        }
        widthAt_ = windowStart_;
        if (widthAdditive_) return static_cast<qreal>(widthUnits_) / 64;
    }
    if (full.size() > kWholeLayout) return std::nullopt;
    const qsizetype at = model_.cursor();
    return line_layout::WholeX(font(), full, line_layout::Direction(*this), at) -
           line_layout::CursorX(*this, static_cast<int>(at - windowStart_));
}

// A plain line edit whose scroll lies past its text's end (after much of it was removed)
// shows that end when it paints, not the cursor: the window then reaches the end.
void ExpressionLine::ReachEndIfShown() {
    const QString& full = model_.text();
    const int scroll = plainScroll_ - originPixels_;
    if (!isWindowed() || windowAtEnd_ || full.size() - windowStart_ > kWholeLayout ||
        scroll < line_layout::WidthUsed(*this)) {
        return;
    }
    bool additive = widthAdditive_;
    const qint64 after = line_layout::WidthUnits(
        font(), QStringView(full).sliced(windowStart_ + window_.size()), additive);
    if (additive &&
        scroll >= line_layout::NaturalWidthUsed(*this, shift_ + static_cast<qreal>(after) / 64)) {
        reachEnd_ = true;
        ShowWindow();
    }
}

int ExpressionLine::LineWidth() {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return line_layout::LineWidth(
        *this, style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));
}

// The line edit scrolls to the cursor as it paints. A scroll past the end of a window that
// stops short of the text's end would align that end to the right edge, where a plain line
// edit still has text there and scrolls to the cursor: such a scroll is kept to the window.
void ExpressionLine::paintEvent(QPaintEvent* event) {
    line_layout::SetShift(*this, shift_);
    if (std::exchange(holdScroll_, false)) {
        const int held = line_layout::Scroll(*this);
        QLineEdit::paintEvent(event);
        line_layout::SetScroll(*this, held);
        return;
    }
    if (isWindowed() && !windowAtEnd_) {
        const int widthUsed = line_layout::WidthUsed(*this);
        if (line_layout::Scroll(*this) >= widthUsed) line_layout::SetScroll(*this, widthUsed - 1);
    }
    // With the text's end in view, the line edit aligns it to the right edge; the whole text's
    // end lies at the window's plus the fraction, which can round to another pixel: the scroll
    // is what the line edit's rule gives with the whole text's width.
    std::optional<int> wholeScroll;
    if (isWindowed() && windowAtEnd_) {
        const int lineWidth = LineWidth();
        const int used = line_layout::NaturalWidthUsed(*this, shift_);
        const int scroll = line_layout::Scroll(*this);
        const int cix = qRound(line_layout::CursorX(*this, cursorPosition()) + shift_);
        if (used != line_layout::WidthUsed(*this)) {
            if (cix - scroll >= lineWidth) {
                wholeScroll = cix - lineWidth + 1;
            } else if (cix - scroll < 0 && scroll < used) {
                wholeScroll = cix;
            } else if (used - scroll < lineWidth) {
                wholeScroll = used - lineWidth + 1;
            } else {
                wholeScroll = std::max(0, scroll);
            }
        }
    }
    QLineEdit::paintEvent(event);
    if (wholeScroll) line_layout::SetScroll(*this, *wholeScroll);
    plainScroll_ = line_layout::Scroll(*this) + originPixels_;
}

namespace {

// The direction of the character (code point) at `at`; half a surrogate pair alone counts as
// the replacement character, which is neutral, as QString reads it.
QChar::Direction DirectionAt(const QString& text, qsizetype at) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        return QChar::direction(QChar::surrogateToUcs4(c, text.at(at + 1)));
    }
    return c.isSurrogate() ? QChar::DirON : c.direction();
}

// 2 for a surrogate pair at `at`, else 1: half a pair alone is a character of its own.
qsizetype CodePointSize(const QString& text, qsizetype at) {
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
               ? 2
               : 1;
}

bool IsStrong(QChar::Direction d) {
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
}

// The first strongly directed character from `from` on, before `to`; `to` if there is none.
qsizetype FindStrong(const QString& text, qsizetype from, qsizetype to) {
    if (from > 0 && from < text.size() && text.at(from).isLowSurrogate()) --from;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    while (from < to) {
        // Of ASCII, only the letters are strong: an expression's digits and signs are passed
        // without a look into the character tables.
        const char16_t c = units[from];
        if (c < 0x80) {
            if ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') break;
            ++from;
            continue;
        }
        if (IsStrong(DirectionAt(text, from))) break;
        from += CodePointSize(text, from);
    }
    return std::min(from, to);
}

// As QString::isRightToLeft reads a text: the first strongly directed character outside every
// directional isolate, or the text's length; `isolates` tells whether the text holds any.
qsizetype FindStrongOutsideIsolates(const QString& text, bool& isolates) {
    isolates = false;
    int level = 0;
    qsizetype found = text.size();
    for (qsizetype at = 0; at < text.size(); at += CodePointSize(text, at)) {
        const QChar::Direction d = DirectionAt(text, at);
        if (d == QChar::DirLRI || d == QChar::DirRLI || d == QChar::DirFSI) {
            isolates = true;
            ++level;
        } else if (d == QChar::DirPDI) {
            isolates = true;
            if (level > 0) --level;
        } else if (level == 0 && IsStrong(d) && found == text.size()) {
            found = at;
            if (isolates) break;  // the text holds one: that is all there is to know
        }
    }
    return std::min(found, text.size());
}

}  // namespace

// Whether the text runs right to left, as QLineEdit decides: by its first strongly directed
// character. Only what changed is searched, and what follows it only when the change removed
// that character, so that a key costs the same at any length (at 10 MB a search of the whole
// text took 20 ms a key).
void ExpressionLine::FindDirection() {
    const QString& text = model_.text();
    const qsizetype size = text.size();
    const LineModel::Change change = model_.takeChange();
    changedFrom_ = std::min(changedFrom_, change.from);
    const qsizetype tail = std::min(change.unchangedTail, size);
    const qsizetype tailStart = size - tail;
    const qsizetype changedFrom = std::min(change.from, size);
    // A directional isolate hides the strong characters inside it; while the text holds one,
    // the whole text is searched, as QString does, and the search tells whether it still does.
    // One pass over what changed for both kinds of directional marks, which all lie between
    // U+202A and U+2069: a compare a character in a text without them.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype at = changedFrom; at < tailStart && !(isolates_ && embeddings_); ++at) {
        if (units[at] - 0x202Au > 0x2069u - 0x202Au) continue;
        isolates_ = isolates_ || line_layout::IsIsolate(units[at]);
        embeddings_ = embeddings_ || line_layout::IsEmbedding(units[at]);
    }
    if (isolates_) {
        // Without isolates it is the first strong character, what the next change builds on.
        strongAt_ = FindStrongOutsideIsolates(text, isolates_);
        strongFromEnd_ = size - strongAt_;
        const QChar::Direction d = strongAt_ < size ? DirectionAt(text, strongAt_) : QChar::DirL;
        rightToLeft_ = d == QChar::DirR || d == QChar::DirAL;
        return;
    }
    if (change.from > strongAt_ && strongAt_ < size) {  // in front of every change
        strongFromEnd_ = size - strongAt_;
        return;
    }
    const qsizetype found = FindStrong(text, std::min(change.from, size), tailStart);
    if (found < tailStart) {
        strongAt_ = found;
    } else if (strongFromEnd_ > 0 && strongFromEnd_ <= tail) {
        strongAt_ = size - strongFromEnd_;  // it stands in the unchanged tail
    } else if (strongFromEnd_ == 0) {
        strongAt_ = size;  // the tail is text that had none
    } else {
        strongAt_ = FindStrong(text, tailStart, size);  // the change removed it
    }
    strongFromEnd_ = size - strongAt_;
    const QChar::Direction d = strongAt_ < size ? DirectionAt(text, strongAt_) : QChar::DirL;
    rightToLeft_ = d == QChar::DirR || d == QChar::DirAL;
}

// The line edit changed its text by itself: either setText() from outside, which replaces
// the whole text, or an edit it made in the window (a drop of its own selection, an input
// method's composition), which goes into the whole text as the same replacement.
void ExpressionLine::baseTextChanged(const QString& window) {
    if (showing_) return;
    Edit([&] {
        if (!isUndoAvailable()) {
            model_.setText(window);
            window_ = window;
            windowStart_ = 0;
            return;
        }
        qsizetype prefix = 0;
        const qsizetype shorter = std::min(window.size(), window_.size());
        while (prefix < shorter && window.at(prefix) == window_.at(prefix)) ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix &&
               window.at(window.size() - 1 - suffix) == window_.at(window_.size() - 1 - suffix)) {
            ++suffix;
        }
        const qsizetype from = windowStart_ + prefix;
        const qsizetype to = windowStart_ + window_.size() - suffix;
        model_.setSelection(from, to - from);
        model_.insert(window.mid(prefix, window.size() - suffix - prefix));
        window_ = window;
        FollowBaseCursor(true);
    });
}

// The line edit moved its cursor or selection by itself (a click, a drag, a focus change):
// the whole text's follow. While it takes an input method's event, its cursor moves ahead of
// the text it reports, and the line follows once the event is over.
void ExpressionLine::baseCursorMoved() {
    line_layout::SetShift(*this, shift_);  // the line edit may have laid its text out anew
    if (showing_ || inInputMethod_) return;
    FollowBaseCursor(true);
}

// The whole text's cursor and selection where the line edit has its own; a move closes the
// undo step if `closeStep`. An end of the selection that lay outside the window stays there.
void ExpressionLine::FollowBaseCursor(bool closeStep) {
    const qsizetype cursor = windowStart_ + cursorPosition();
    if (!hasSelectedText()) {
        model_.place(cursor, 0, 0, closeStep);
        return;
    }
    const qsizetype localStart = selectionStart();
    const qsizetype localEnd = selectionEnd();
    qsizetype start = windowStart_ + localStart;
    qsizetype end = windowStart_ + localEnd;
    if (localStart == 0 && startClamped_ && cursor == end) start = model_.selectionStart();
    if (localEnd == window_.size() && endClamped_ && cursor == start) end = model_.selectionEnd();
    model_.place(cursor, start, end, closeStep);
}

void ExpressionLine::Copy() {
    if (model_.hasSelectedText()) QGuiApplication::clipboard()->setText(model_.selectedText());
}

void ExpressionLine::Paste(bool primary) {
    const QString clip =
        QGuiApplication::clipboard()->text(primary ? QClipboard::Selection : QClipboard::Clipboard);
    if (clip.isEmpty() && !model_.hasSelectedText()) return;
    model_.separate();
    model_.insert(clip);
    model_.separate();
}

// The standard keys, on the whole text as QLineEdit acts on its own; false for a key that is
// none of them.
// Where the cursor goes over one character or word, to the right (or left) as the text runs;
// a direction key sets the direction for good, as in the line edit.
void ExpressionLine::Step(bool words, bool mark, bool right) {
    const bool leftToRight =
        direction_ == Qt::LayoutDirectionAuto ? !rightToLeft_ : direction_ == Qt::LeftToRight;
    const qsizetype cursor = model_.cursor();
    model_.moveCursor(right == leftToRight ? model_.nextPosition(cursor, words)
                                           : model_.previousPosition(cursor, words),
                      mark);
}

// An arrow over a selection: other key schemes than Windows' collapse it at its `right` end.
void ExpressionLine::Arrow(bool right) {
    if (model_.hasSelectedText() && KeyboardScheme() != QPlatformTheme::WindowsKeyboardScheme) {
        model_.moveCursor(right ? model_.selectionEnd() : model_.selectionStart(), false);
    } else {
        Step(false, false, right);
    }
}

// Ctrl+K and Ctrl+U: the stretch is cut, on to the clipboard.
void ExpressionLine::Kill(qsizetype from, qsizetype length) {
    model_.setSelection(from, length);
    Copy();
    model_.del();
}

// Ctrl+Shift+Insert pastes the X selection under the X11 and KDE key schemes.
bool ExpressionLine::PastesPrimary(const QKeyEvent& event) {
    const int scheme = KeyboardScheme();
    return (scheme == QPlatformTheme::X11KeyboardScheme ||
            scheme == QPlatformTheme::KdeKeyboardScheme) &&
           event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
           event.key() == Qt::Key_Insert;
}

// The standard keys the line acts on, each with what it does to the whole text, in the order a
// plain QLineEdit tries them, so that a key bound to two of them does what it does there.
const std::vector<ExpressionLine::KeyAction> ExpressionLine::kKeyActions = {
    {Key::Undo, [](ExpressionLine& l, const QKeyEvent&) { l.model_.undo(); }},
    {Key::Redo, [](ExpressionLine& l, const QKeyEvent&) { l.model_.redo(); }},
    {Key::SelectAll, [](ExpressionLine& l, const QKeyEvent&) { l.model_.selectAll(); }},
    {Key::Copy, [](ExpressionLine& l, const QKeyEvent&) { l.Copy(); }},
    {Key::Paste, [](ExpressionLine& l, const QKeyEvent& e) { l.Paste(PastesPrimary(e)); }},
    {Key::Cut,
     [](ExpressionLine& l, const QKeyEvent&) {
         if (!l.model_.hasSelectedText()) return;
         l.Copy();
         l.model_.del();
     }},
    {Key::DeleteEndOfLine,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.Kill(l.model_.cursor(), l.model_.text().size());
     }},
    {Key::MoveToStartOfLine,
     [](ExpressionLine& l, const QKeyEvent&) { l.model_.moveCursor(0, false); }},
    {Key::MoveToStartOfBlock,
     [](ExpressionLine& l, const QKeyEvent&) { l.model_.moveCursor(0, false); }},
    {Key::MoveToEndOfLine,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.text().size(), false);
     }},
    {Key::MoveToEndOfBlock,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.text().size(), false);
     }},
    {Key::SelectStartOfLine,
     [](ExpressionLine& l, const QKeyEvent&) { l.model_.moveCursor(0, true); }},
    {Key::SelectStartOfBlock,
     [](ExpressionLine& l, const QKeyEvent&) { l.model_.moveCursor(0, true); }},
    {Key::SelectEndOfLine,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.text().size(), true);
     }},
    {Key::SelectEndOfBlock,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.text().size(), true);
     }},
    {Key::MoveToNextChar, [](ExpressionLine& l, const QKeyEvent&) { l.Arrow(true); }},
    {Key::SelectNextChar, [](ExpressionLine& l, const QKeyEvent&) { l.Step(false, true, true); }},
    {Key::MoveToPreviousChar, [](ExpressionLine& l, const QKeyEvent&) { l.Arrow(false); }},
    {Key::SelectPreviousChar,
     [](ExpressionLine& l, const QKeyEvent&) { l.Step(false, true, false); }},
    {Key::MoveToNextWord, [](ExpressionLine& l, const QKeyEvent&) { l.Step(true, false, true); }},
    {Key::MoveToPreviousWord,
     [](ExpressionLine& l, const QKeyEvent&) { l.Step(true, false, false); }},
    {Key::SelectNextWord, [](ExpressionLine& l, const QKeyEvent&) { l.Step(true, true, true); }},
    {Key::SelectPreviousWord,
     [](ExpressionLine& l, const QKeyEvent&) { l.Step(true, true, false); }},
    {Key::Delete, [](ExpressionLine& l, const QKeyEvent&) { l.model_.del(); }},
    // From the cursor, keeping the selection's anchor, in the text's order whatever its
    // direction. Forward, what is left is deleted even when the move emptied the selection:
    // then the character after the cursor goes.
    {Key::DeleteEndOfWord,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.nextPosition(l.model_.cursor(), true), true);
         l.model_.del();
     }},
    {Key::DeleteStartOfWord,
     [](ExpressionLine& l, const QKeyEvent&) {
         l.model_.moveCursor(l.model_.previousPosition(l.model_.cursor(), true), true);
         if (l.model_.hasSelectedText()) l.model_.del();
     }},
    {Key::DeleteCompleteLine,
     [](ExpressionLine& l, const QKeyEvent&) { l.Kill(0, l.model_.text().size()); }},
};

// Whether a standard key other than those the line acts on matches: such a key is refused.
bool ExpressionLine::IsOtherStandardKey(const QKeyEvent* event) {
    for (int key = Key::HelpContents; key <= Key::Cancel; ++key) {
        const auto standard = static_cast<Key>(key);
        const bool handled = std::any_of(kKeyActions.begin(), kKeyActions.end(),
                                         [&](const KeyAction& a) { return a.key == standard; });
        if (!handled && event->matches(standard)) return true;
    }
    return false;
}

void ExpressionLine::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);  // signals returnPressed; the text stays as it is
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    // The direction keys set the line's writing direction: the line edit lays out its stretch
    // that way, and the arrows follow it.
    if (event->key() == Qt::Key_Direction_L || event->key() == Qt::Key_Direction_R) {
        direction_ = event->key() == Qt::Key_Direction_L ? Qt::LeftToRight : Qt::RightToLeft;
        QLineEdit::keyPressEvent(event);
        // A plain line edit lays its text out anew without painting: its scroll stays until
        // its next paint. Where the window becomes another, the paint that follows keeps the
        // scroll as it was.
        const qsizetype start = windowStart_;
        const qsizetype shown = window_.size();
        ShowWindow();
        holdScroll_ = start != windowStart_ || shown != window_.size();
        SetPrimary();
        return;
    }
    const auto action = std::find_if(kKeyActions.begin(), kKeyActions.end(),
                                     [&](const KeyAction& a) { return event->matches(a.key); });
    const bool typed = action == kKeyActions.end() && event->key() != Qt::Key_Backspace &&
                       !IsOtherStandardKey(event) && IsAcceptableInput(event);
    if (action == kKeyActions.end() && event->key() != Qt::Key_Backspace && !typed) {
        event->ignore();
        return;
    }
    event->accept();
    Edit([&] {
        if (action != kKeyActions.end()) {
            action->act(*this, *event);
        } else if (typed) {
            model_.insert(event->text());
        } else {
            model_.backspace();
        }
    });
    SetPrimary();
}

// A selection made by key becomes the X selection, as the line edit makes it.
void ExpressionLine::SetPrimary() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (model_.hasSelectedText() && clipboard->supportsSelection()) {
        // Where the selection lies, not a copy of it: a Shift+Home in 10 MB copied 20 MB.
        auto* selection =
            new SelectionText(model_.text(), model_.selectionStart(), model_.selectionEnd());
        clipboard->setMimeData(selection, QClipboard::Selection);
        primary_ = selection;
    }
}

// Without a composition, a commit, its replacement and a selection the input method asks for
// act on the whole text, in its offsets, as in a plain line edit. A composition is shown by the
// line edit in the window, after the whole selection has gone as the line edit removes it, and
// what it finally changes there goes into the whole text.
void ExpressionLine::inputMethodEvent(QInputMethodEvent* event) {
    const bool selectionsOnly = std::all_of(event->attributes().begin(), event->attributes().end(),
                                            [](const QInputMethodEvent::Attribute& a) {
                                                return a.type == QInputMethodEvent::Selection;
                                            });
    if (composing_ || isReadOnly() || !event->preeditString().isEmpty() || !selectionsOnly) {
        if (!composing_ && !isReadOnly() && !event->preeditString().isEmpty() &&
            model_.hasSelectedText()) {
            Edit([&] { model_.removeSelectedText(); });
        }
        composing_ = !event->preeditString().isEmpty();
        inInputMethod_ = true;
        QLineEdit::inputMethodEvent(event);
        inInputMethod_ = false;
        FollowBaseCursor(false);  // an input method's move does not close the undo step
        return;
    }
    Edit([&] {
        model_.commit(event->commitString(), event->replacementStart(), event->replacementLength());
        const qsizetype size = model_.text().size();
        for (const QInputMethodEvent::Attribute& a : event->attributes()) {
            const qsizetype to = std::clamp<qsizetype>(qsizetype(a.start) + a.length, 0, size);
            if (a.length == 0) {
                model_.place(to, 0, 0, false);
            } else {
                const qsizetype from = std::clamp<qsizetype>(a.start, 0, size);
                model_.place(to, std::min(from, to), std::max(from, to), false);
            }
        }
        event->accept();
    });
}

// What an input method asks of the text, in the whole text's offsets, as it would act on it.
QVariant ExpressionLine::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImCursorPosition:
            return static_cast<int>(model_.cursor());
        case Qt::ImAnchorPosition:
            return static_cast<int>(model_.anchor());
        case Qt::ImSurroundingText:
            return model_.text();
        case Qt::ImCurrentSelection:
            return model_.selectedText();
        default:
            return QLineEdit::inputMethodQuery(query);
    }
}

// Tab, Shift+Tab and a shortcut select the whole text, unless a selection is already there.
void ExpressionLine::focusInEvent(QFocusEvent* event) {
    const bool selected = model_.hasSelectedText();
    QLineEdit::focusInEvent(event);
    const auto reason = event->reason();
    if (!selected && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                      reason == Qt::ShortcutFocusReason)) {
        model_.selectAll();
        ShowWindow();
    }
}

// A third click soon after a double click, near it, selects the whole text.
void ExpressionLine::mousePressEvent(QMouseEvent* event) {
    line_layout::SetShift(*this, shift_);
    const bool triple =
        event->button() != Qt::RightButton && tripleClick_.isValid() &&
        !tripleClick_.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
        (event->position().toPoint() - tripleClickAt_).manhattanLength() <
            QApplication::startDragDistance();
    QLineEdit::mousePressEvent(event);
    if (triple) {
        model_.selectAll();
        ShowWindow();
    }
}

// A drag past the line's edge that has reached the window's end moves the window on and makes
// the move again there, drawn as before, so that the selection reaches where a plain line
// edit's does; within the line the window stays.
void ExpressionLine::mouseMoveEvent(QMouseEvent* event) {
    line_layout::SetShift(*this, shift_);
    QLineEdit::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || !hasSelectedText()) return;
    const qreal x = event->position().x();
    const bool pastStart = x < 0 && cursorPosition() == 0 && windowStart_ > 0;
    const bool pastEnd = x > width() && cursorPosition() == window_.size() &&
                         windowStart_ + window_.size() < model_.text().size();
    if (pastStart || pastEnd) {
        ShowWindow();
        QLineEdit::mouseMoveEvent(event);
    }
}

// The left button's selection becomes the X selection, whole; the middle button pastes the X
// selection where the press put the cursor.
void ExpressionLine::mouseReleaseEvent(QMouseEvent* event) {
    line_layout::SetShift(*this, shift_);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && event->button() == Qt::MiddleButton && !isReadOnly()) {
        Edit([&] {
            model_.deselect();
            Paste(true);  // its own undo step, as a paste by key
            event->accept();
        });
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (clipboard->supportsSelection() && event->button() == Qt::LeftButton &&
        model_.hasSelectedText()) {
        clipboard->setText(model_.selectedText(), QClipboard::Selection);
    }
    ShowWindow();
}

void ExpressionLine::mouseDoubleClickEvent(QMouseEvent* event) {
    line_layout::SetShift(*this, shift_);
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        tripleClick_.start();
        tripleClickAt_ = event->position().toPoint();
    }
}

// A text dropped from elsewhere goes in where it is dropped and is selected.
void ExpressionLine::dropEvent(QDropEvent* event) {
    line_layout::SetShift(*this, shift_);
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull() || isReadOnly() || event->source() == this) {
        QLineEdit::dropEvent(event);
        return;
    }
    Edit([&] {
        const qsizetype at = windowStart_ + cursorPositionAt(event->position().toPoint());
        model_.moveCursor(at, false);
        event->acceptProposedAction();
        model_.insert(dropped);
    });
}

// The line edit's menu, the same actions in the same order, acting on the whole text.
void ExpressionLine::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    const bool editable = !isReadOnly();
    const bool selection = model_.hasSelectedText();
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                         void (ExpressionLine::*slot)()) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    if (editable) {
        add(QLineEdit::tr("&Undo"), QKeySequence::Undo, model_.isUndoAvailable(),
            &ExpressionLine::undoEdit);
        add(QLineEdit::tr("&Redo"), QKeySequence::Redo, model_.isRedoAvailable(),
            &ExpressionLine::redoEdit);
        menu->addSeparator();
        add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, selection, &ExpressionLine::cutSelection);
    }
    add(QLineEdit::tr("&Copy"), QKeySequence::Copy, selection, &ExpressionLine::copySelection);
    if (editable) {
        add(QLineEdit::tr("&Paste"), QKeySequence::Paste,
            !QGuiApplication::clipboard()->text().isEmpty(), &ExpressionLine::pasteClipboard);
        add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, selection,
            &ExpressionLine::deleteSelection);
    }
    menu->addSeparator();
    const bool all = model_.selectionStart() == 0 && model_.selectionEnd() == model_.text().size();
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !model_.text().isEmpty() && !all,
        &ExpressionLine::selectEverything);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ExpressionLine::pasteClipboard() {
    Edit([&] { Paste(false); });
}

void ExpressionLine::copySelection() {
    Copy();
}

void ExpressionLine::cutSelection() {
    if (!model_.hasSelectedText()) return;
    Edit([&] {
        Copy();
        model_.del();
    });
}

void ExpressionLine::deleteSelection() {
    if (!model_.hasSelectedText()) return;
    Edit([&] {
        model_.removeSelectedText();
        model_.separate();
    });
}

void ExpressionLine::selectEverything() {
    model_.selectAll();
    ShowWindow();
}

void ExpressionLine::undoEdit() {
    Edit([&] { model_.undo(); });
}

void ExpressionLine::redoEdit() {
    Edit([&] { model_.redo(); });
}

void ExpressionLine::accessibleSetText(const QString& text) {
    setFullText(text);
}

// As a plain line edit does for an assistive tool: the text with the stretch replaced is set
// anew, which forgets the history and puts the cursor at the end. A stretch that begins past
// the end is put at the end: the line edit would pad the text with blanks to reach it (an
// insert) or drop it (a replacement).
void ExpressionLine::accessibleReplace(qsizetype from, qsizetype to, const QString& with) {
    const QString& full = model_.text();
    from = std::clamp<qsizetype>(from, 0, full.size());
    to = std::clamp<qsizetype>(to, from, full.size());
    QString text = full;
    text.replace(from, to - from, with);
    setFullText(text);
}

// As the line edit's setSelection: from `start` to `end`, back from it if `end` lies before;
// a start outside the text is ignored, and an empty stretch only moves the cursor.
void ExpressionLine::accessibleSelect(qsizetype start, qsizetype end) {
    Edit([&] { model_.setSelection(start, end - start); });
}

// As the line edit's setCursorPosition: a position past the end is ignored.
void ExpressionLine::accessibleMoveCursor(qsizetype position) {
    if (position > model_.text().size()) return;
    Edit([&] { model_.moveCursor(std::max<qsizetype>(position, 0), false); });
}

}  // namespace tallyline
