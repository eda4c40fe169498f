#include "window/ExpressionLine.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextLayout>
#include <QtWidgets/QMenu>
#include <utility>

namespace tallyline {

namespace {

// The window: its length, and how close the cursor may come to one of its ends before the
// window moves (unless the whole text ends there).
constexpr qsizetype kWindow = 4000;
constexpr qsizetype kMargin = 500;

// The cursor position after `position` (or before it, going back), as QLineEdit moves: over
// one character, or over a word with `words`. It is taken from a QTextLayout on a stretch of
// the text around the position, which grows until the answer lies inside it.
qsizetype Step(const QString& text, qsizetype position, bool words, bool forward) {
    for (qsizetype span = 64;; span *= 4) {
        const qsizetype from = std::max<qsizetype>(0, position - span);
        const qsizetype to = std::min(text.size(), position + span);
        const QTextLayout layout(text.mid(from, to - from));
        const auto mode = words ? QTextLayout::SkipWords : QTextLayout::SkipCharacters;
        const auto at = static_cast<int>(position - from);
        const qsizetype found = from + (forward ? layout.nextCursorPosition(at, mode)
                                                : layout.previousCursorPosition(at, mode));
        const bool inside =
            forward ? (found < to || to == text.size()) : (found > from || from == 0);
        if (inside) return found;
    }
}

}  // namespace

ExpressionLine::ExpressionLine(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &ExpressionLine::baseTextChanged);
    connect(this, &QLineEdit::textEdited, this, &ExpressionLine::baseTextEdited);
    connect(this, &QLineEdit::cursorPositionChanged, this, &ExpressionLine::baseCursorMoved);
    connect(this, &QLineEdit::selectionChanged, this, &ExpressionLine::baseCursorMoved);
}

QString ExpressionLine::fullText() const {
    return windowed_ ? full_ : text();
}

void ExpressionLine::setFullText(const QString& text) {
    if (text.size() < kLongText) {
        windowed_ = false;
        full_.clear();
        undo_.clear();
        redo_.clear();
        setText(text);
        return;
    }
    windowed_ = true;
    full_ = text;
    cursor_ = anchor_ = full_.size();
    undo_.clear();
    redo_.clear();
    ShowWindow();
}

qsizetype ExpressionLine::fullCursorPosition() const {
    return windowed_ ? cursor_ : cursorPosition();
}

QString ExpressionLine::fullSelectedText() const {
    return windowed_ ? full_.mid(SelectionStart(), SelectionEnd() - SelectionStart())
                     : selectedText();
}

// A text that grows long by any way of the line edit's own (typing, a drop, setText) is
// taken over into a window.
void ExpressionLine::baseTextChanged(const QString& text) {
    if (windowed_ || showing_ || text.size() < kLongText) return;
    EnterWindow();
    ShowWindow();
}

// Takes the line edit's text over as the whole text; the caller shows the window.
void ExpressionLine::EnterWindow() {
    full_ = text();
    cursor_ = cursorPosition();
    anchor_ = cursor_;
    if (hasSelectedText()) {
        const qsizetype start = selectionStart();
        anchor_ = cursor_ == start ? start + selectedText().size() : start;
    }
    windowed_ = true;
    undo_.clear();
    redo_.clear();
}

bool ExpressionLine::WouldBeLong(qsizetype inserted) const {
    return fullText().size() - fullSelectedText().size() + inserted >= kLongText;
}

// Writes the window around the cursor into the line edit, moving it only when the cursor comes
// near one of its ends, with the selection as far as it lies inside.
void ExpressionLine::ShowWindow() {
    if (!windowed_) return;
    const qsizetype size = full_.size();
    if (size < kLongText / 2) {  // short again: back to a plain line edit
        const QString whole = std::exchange(full_, QString());
        windowed_ = false;
        undo_.clear();
        redo_.clear();
        showing_ = true;
        setText(whole);
        if (anchor_ != cursor_) {
            setSelection(static_cast<int>(anchor_), static_cast<int>(cursor_ - anchor_));
        } else {
            setCursorPosition(static_cast<int>(cursor_));
        }
        showing_ = false;
        return;
    }
    const bool nearStart = cursor_ < windowStart_ + kMargin && windowStart_ > 0;
    const bool nearEnd =
        cursor_ > windowStart_ + kWindow - kMargin && windowStart_ + kWindow < size;
    if (nearStart || nearEnd || cursor_ < windowStart_ || windowStart_ > size ||
        cursor_ > windowStart_ + kWindow) {
        windowStart_ =
            std::clamp<qsizetype>(cursor_ - kWindow / 2, 0, std::max<qsizetype>(0, size - kWindow));
    }
    // Never cut a surrogate pair at either end of the window.
    if (windowStart_ > 0 && windowStart_ < size && full_.at(windowStart_).isLowSurrogate()) {
        --windowStart_;
    }
    qsizetype end = std::min(size, windowStart_ + kWindow);
    if (end < size && end > 0 && full_.at(end - 1).isHighSurrogate()) ++end;
    window_ = full_.mid(windowStart_, end - windowStart_);
    showing_ = true;
    setText(window_);
    const qsizetype cursor = cursor_ - windowStart_;
    const qsizetype anchor = std::clamp<qsizetype>(anchor_ - windowStart_, 0, window_.size());
    if (anchor != cursor) {
        setSelection(static_cast<int>(anchor), static_cast<int>(cursor - anchor));
    } else {
        setCursorPosition(static_cast<int>(cursor));
    }
    showing_ = false;
}

// The line edit changed the window by itself (a drop, an input method, a key it handles
// alone): the same change goes into the whole text.
void ExpressionLine::baseTextEdited(const QString& window) {
    if (!windowed_ || showing_) return;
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
    const QString with = window.mid(prefix, window.size() - suffix - prefix);
    undo_.push_back({from, full_.mid(from, to - from), with, cursor_, anchor_});
    redo_.clear();
    full_.replace(from, to - from, with);
    window_ = window;
    baseCursorMoved();
}

// The line edit moved its cursor or selection by itself (a click, a drag): the whole text's
// follow.
void ExpressionLine::baseCursorMoved() {
    if (!windowed_ || showing_) return;
    const qsizetype cursor = cursorPosition();
    qsizetype anchor = cursor;
    if (hasSelectedText()) {
        const qsizetype start = selectionStart();
        anchor = cursor == start ? start + selectedText().size() : start;
    }
    cursor_ = windowStart_ + cursor;
    anchor_ = windowStart_ + anchor;
}

qsizetype ExpressionLine::NextPosition(qsizetype position, bool words) const {
    return Step(full_, position, words, true);
}

qsizetype ExpressionLine::PreviousPosition(qsizetype position, bool words) const {
    return Step(full_, position, words, false);
}

// Backspace takes one code point: a surrogate pair whole, anything else one unit.
qsizetype ExpressionLine::PreviousCodePoint(qsizetype position) const {
    if (position >= 2 && full_.at(position - 1).isLowSurrogate() &&
        full_.at(position - 2).isHighSurrogate()) {
        return position - 2;
    }
    return position - 1;
}

void ExpressionLine::MoveTo(qsizetype position, bool select) {
    cursor_ = position;
    if (!select) anchor_ = cursor_;
}

// Replaces the stretch from..to of the whole text, for undo as one edit after which the
// cursor and the selection are as QLineEdit leaves them: a replaced selection selected again,
// the cursor where a plain deletion took place. Typed characters that follow each other make
// one edit, as in QLineEdit.
void ExpressionLine::Replace(qsizetype from, qsizetype to, const QString& with, bool typing) {
    const bool merge = typing && !undo_.empty() && undo_.back().removed.isEmpty() && from == to &&
                       undo_.back().at + undo_.back().inserted.size() == from;
    if (merge) {
        undo_.back().inserted += with;
    } else {
        undo_.push_back({from, full_.mid(from, to - from), with, cursor_, anchor_});
    }
    redo_.clear();
    full_.replace(from, to - from, with);
    cursor_ = anchor_ = from + with.size();
}

void ExpressionLine::Insert(const QString& text, bool typing) {
    Replace(SelectionStart(), SelectionEnd(), text, typing);
}

// The keys that act on the whole text; false for a key the line edit handles by itself.
bool ExpressionLine::HandleWindowedKey(QKeyEvent* event) {
    const bool selecting = event->matches(QKeySequence::SelectNextChar) ||
                           event->matches(QKeySequence::SelectPreviousChar) ||
                           event->matches(QKeySequence::SelectNextWord) ||
                           event->matches(QKeySequence::SelectPreviousWord) ||
                           event->matches(QKeySequence::SelectStartOfLine) ||
                           event->matches(QKeySequence::SelectEndOfLine) ||
                           event->matches(QKeySequence::SelectStartOfBlock) ||
                           event->matches(QKeySequence::SelectEndOfBlock);
    const bool hasSelection = anchor_ != cursor_;
    if (event->matches(QKeySequence::Undo)) {
        undoEdit();
    } else if (event->matches(QKeySequence::Redo)) {
        redoEdit();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectEverything();
    } else if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
    } else if (event->matches(QKeySequence::Cut)) {
        cutSelection();
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        MoveTo(full_.size(), true);
        copySelection();
        deleteSelection();
    } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
               event->matches(QKeySequence::MoveToStartOfBlock) ||
               event->matches(QKeySequence::SelectStartOfLine) ||
               event->matches(QKeySequence::SelectStartOfBlock)) {
        MoveTo(0, selecting);
    } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
               event->matches(QKeySequence::MoveToEndOfBlock) ||
               event->matches(QKeySequence::SelectEndOfLine) ||
               event->matches(QKeySequence::SelectEndOfBlock)) {
        MoveTo(full_.size(), selecting);
    } else if (event->matches(QKeySequence::MoveToNextChar)) {
        MoveTo(hasSelection ? SelectionEnd() : NextPosition(cursor_, false), false);
    } else if (event->matches(QKeySequence::MoveToPreviousChar)) {
        MoveTo(hasSelection ? SelectionStart() : PreviousPosition(cursor_, false), false);
    } else if (event->matches(QKeySequence::SelectNextChar)) {
        MoveTo(NextPosition(cursor_, false), true);
    } else if (event->matches(QKeySequence::SelectPreviousChar)) {
        MoveTo(PreviousPosition(cursor_, false), true);
    } else if (event->matches(QKeySequence::MoveToNextWord) ||
               event->matches(QKeySequence::SelectNextWord)) {
        MoveTo(NextPosition(cursor_, true), selecting);
    } else if (event->matches(QKeySequence::MoveToPreviousWord) ||
               event->matches(QKeySequence::SelectPreviousWord)) {
        MoveTo(PreviousPosition(cursor_, true), selecting);
    } else if (event->matches(QKeySequence::Delete)) {
        if (hasSelection) {
            deleteSelection();
        } else if (cursor_ < full_.size()) {  // undone, the cursor stands before the text again
            Replace(cursor_, NextPosition(cursor_, false), QString(), false);
        }
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        MoveTo(NextPosition(cursor_, true), true);
        deleteSelection();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        MoveTo(PreviousPosition(cursor_, true), true);
        deleteSelection();
    } else if (event->key() == Qt::Key_Backspace &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (hasSelection) {
            deleteSelection();
        } else if (cursor_ > 0) {  // undone, the cursor stands after the text again
            Replace(PreviousCodePoint(cursor_), cursor_, QString(), false);
        }
    } else if (const QString typed = event->text();
               !typed.isEmpty() && typed.at(0).isPrint() &&
               !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        Insert(typed, true);
    } else {
        return false;
    }
    ShowWindow();
    return true;
}

void ExpressionLine::keyPressEvent(QKeyEvent* event) {
    if (!windowed_ && event->matches(QKeySequence::Paste) &&
        WouldBeLong(QGuiApplication::clipboard()->text().size())) {
        pasteClipboard();  // never lays the whole long text out in the line edit
        event->accept();
        return;
    }
    if (windowed_ && !isReadOnly() && HandleWindowedKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The middle button pastes the X selection where the press put the cursor.
void ExpressionLine::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        (windowed_ || WouldBeLong(clipboard->text(QClipboard::Selection).size()))) {
        if (!windowed_) EnterWindow();
        anchor_ = cursor_;
        Insert(clipboard->text(QClipboard::Selection), false);
        ShowWindow();
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// The line edit's menu, the same actions in the same order, acting on the whole text.
void ExpressionLine::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    const bool editable = !isReadOnly();
    const bool selection = windowed_ ? anchor_ != cursor_ : hasSelectedText();
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled,
                         void (ExpressionLine::*slot)()) {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    if (editable) {
        add(QLineEdit::tr("&Undo"), QKeySequence::Undo,
            windowed_ ? !undo_.empty() : isUndoAvailable(), &ExpressionLine::undoEdit);
        add(QLineEdit::tr("&Redo"), QKeySequence::Redo,
            windowed_ ? !redo_.empty() : isRedoAvailable(), &ExpressionLine::redoEdit);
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
    add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, !fullText().isEmpty(),
        &ExpressionLine::selectEverything);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ExpressionLine::pasteClipboard() {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!windowed_ && !WouldBeLong(clip.size())) {
        paste();
        return;
    }
    if (!windowed_) EnterWindow();
    if (clip.isEmpty() && anchor_ == cursor_) return;
    Insert(clip, false);
    ShowWindow();
}

void ExpressionLine::copySelection() {
    if (!windowed_) {
        copy();
    } else if (anchor_ != cursor_) {
        QGuiApplication::clipboard()->setText(fullSelectedText());
    }
}

void ExpressionLine::cutSelection() {
    if (!windowed_) {
        cut();
        return;
    }
    copySelection();
    deleteSelection();
}

void ExpressionLine::deleteSelection() {
    if (!windowed_) {
        del();
        return;
    }
    if (anchor_ != cursor_) Insert(QString(), false);
    ShowWindow();
}

void ExpressionLine::selectEverything() {
    if (!windowed_) {
        selectAll();
        return;
    }
    anchor_ = 0;
    cursor_ = full_.size();
    ShowWindow();
}

void ExpressionLine::undoEdit() {
    if (!windowed_) {
        undo();
        return;
    }
    if (undo_.empty()) return;
    Edit edit = std::move(undo_.back());
    undo_.pop_back();
    full_.replace(edit.at, edit.inserted.size(), edit.removed);
    cursor_ = edit.cursorBefore;
    anchor_ = edit.anchorBefore;
    redo_.push_back(std::move(edit));
    ShowWindow();
}

void ExpressionLine::redoEdit() {
    if (!windowed_) {
        redo();
        return;
    }
    if (redo_.empty()) return;
    Edit edit = std::move(redo_.back());
    redo_.pop_back();
    full_.replace(edit.at, edit.removed.size(), edit.inserted);
    cursor_ = anchor_ = edit.at + edit.inserted.size();
    undo_.push_back(std::move(edit));
    ShowWindow();
}

}  // namespace tallyline
