#include "window/input/LineModel.h"

#include <QtGui/QTextLayout>
#include <algorithm>

namespace tallyline {

namespace {

// The cursor position after `position` (or before it, going back), as the line edit's text
// layout steps: over one character, or over a word with `words`. It is taken from a
// QTextLayout on a stretch of the text around the position, which grows until the answer lies
// inside it, so that a step in a long text lays out only a few hundred characters.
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

QString LineModel::selectedText() const {
    return hasSelectedText() ? text_.mid(selStart_, selEnd_ - selStart_) : QString();
}

qsizetype LineModel::anchor() const {
    if (selEnd_ > selStart_ && cursor_ == selStart_) return selEnd_;
    if (selEnd_ > selStart_ && cursor_ == selEnd_) return selStart_;
    return cursor_;
}

void LineModel::InsertText(qsizetype at, const QString& text) {
    if (watcher_) watcher_(text_, at, 0, text.size());
    text_.insert(at, text);
    Touch(at, at + text.size());
}

void LineModel::RemoveText(qsizetype at, qsizetype length) {
    if (watcher_) watcher_(text_, at, length, 0);
    text_.remove(at, length);
    Touch(at, at);
}

void LineModel::setText(const QString& text) {
    if (watcher_) watcher_(text_, 0, text_.size(), text.size());
    text_ = text;
    Touch(0, text_.size());
    history_.clear();
    undoState_ = 0;
    cursor_ = text_.size();
    selStart_ = selEnd_ = 0;
}

void LineModel::moveCursor(qsizetype position, bool mark) {
    if (position != cursor_) separate();
    if (mark) {
        const qsizetype from = anchor();
        selStart_ = std::min(from, position);
        selEnd_ = std::max(from, position);
    } else {
        selStart_ = selEnd_ = 0;
    }
    cursor_ = position;
}

void LineModel::place(qsizetype cursor, qsizetype selStart, qsizetype selEnd, bool closeStep) {
    if (cursor != cursor_ && closeStep) separate();
    cursor_ = std::clamp<qsizetype>(cursor, 0, text_.size());
    selStart_ = std::clamp<qsizetype>(selStart, 0, text_.size());
    selEnd_ = std::clamp<qsizetype>(selEnd, 0, text_.size());
}

void LineModel::setSelection(qsizetype start, qsizetype length) {
    if (start < 0 || start > text_.size()) return;
    if (length > 0) {
        selStart_ = start;
        selEnd_ = std::min(start + length, text_.size());
        cursor_ = selEnd_;
    } else if (length < 0) {
        selStart_ = std::max<qsizetype>(start + length, 0);
        selEnd_ = start;
        cursor_ = selStart_;
    } else {
        selStart_ = selEnd_ = 0;
        cursor_ = start;
    }
}

void LineModel::selectAll() {
    selStart_ = selEnd_ = cursor_ = 0;
    moveCursor(text_.size(), true);
}

void LineModel::deselect() {
    selStart_ = selEnd_ = 0;
}

void LineModel::insert(const QString& text) {
    removeSelectedText();
    internalInsert(text);
}

// As the line edit takes a commit: without a commit the cursor ends where the replaced stretch
// and the commit would have left it.
void LineModel::commit(const QString& text, qsizetype from, qsizetype length) {
    if (!text.isEmpty() || length > 0) removeSelectedText();
    qsizetype after = cursor_;
    if (from <= 0) after += text.size() - std::min(-from, length);
    cursor_ = std::clamp<qsizetype>(cursor_ + from, 0, text_.size());
    if (length > 0 && cursor_ + length <= text_.size()) {
        selStart_ = cursor_;
        selEnd_ = cursor_ + length;
        removeSelectedText();
    }
    if (!text.isEmpty()) {
        internalInsert(text);
    } else {
        cursor_ = std::clamp<qsizetype>(after, 0, text_.size());
    }
}

// Backspace takes one code point: a surrogate pair whole, anything else one unit.
void LineModel::backspace() {
    if (hasSelectedText()) {
        removeSelectedText();
    } else if (cursor_ > 0) {
        --cursor_;
        if (cursor_ > 0 && text_.at(cursor_).isLowSurrogate() &&
            text_.at(cursor_ - 1).isHighSurrogate()) {
            internalDelete(true);
            --cursor_;
        }
        internalDelete(true);
    }
}

// Delete takes what one step of the cursor passes over.
void LineModel::del() {
    if (hasSelectedText()) {
        removeSelectedText();
        return;
    }
    for (qsizetype n = nextPosition(cursor_, false) - cursor_; n > 0; --n) internalDelete(false);
}

// Undone, a selection removed with the cursor at its end puts the cursor there again, and one
// with the cursor at its start puts it at the start; then the selection itself comes back.
void LineModel::removeSelectedText() {
    if (!hasSelectedText() || selStart_ < 0 || selEnd_ > text_.size()) return;
    separate();
    addCommand({SetSelection, 0, {}, cursor_, selStart_, selEnd_});
    const bool inside = selStart_ <= cursor_ && cursor_ < selEnd_;
    addCommand({inside ? DeleteSelection : RemoveSelection, selStart_, selectedText()});
    RemoveText(selStart_, selEnd_ - selStart_);
    if (cursor_ > selStart_) cursor_ -= std::min(cursor_, selEnd_) - selStart_;
    selStart_ = selEnd_ = 0;
}

void LineModel::internalInsert(const QString& text) {
    if (text.isEmpty()) return;
    if (hasSelectedText()) addCommand({SetSelection, 0, {}, cursor_, selStart_, selEnd_});
    InsertText(cursor_, text);
    // The line edit counts its cursor past the first character before it records a separator.
    addRun(Insert, cursor_, text, cursor_ + 1);
    cursor_ += text.size();
}

void LineModel::internalDelete(bool wasBackspace) {
    if (cursor_ >= text_.size()) return;
    if (hasSelectedText()) addCommand({SetSelection, 0, {}, cursor_, selStart_, selEnd_});
    addRun(wasBackspace ? Remove : Delete, cursor_, text_.mid(cursor_, 1), cursor_);
    RemoveText(cursor_, 1);
}

// A pending separator goes in first, unless the history is empty or ends in one; what was
// undone and not redone is dropped.
void LineModel::addCommand(Command command, qsizetype separatorCursor) {
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(undoState_), history_.end());
    if (separator_ && undoState_ > 0 && history_.back().type != Separator) {
        history_.push_back({Separator, 0, {}, separatorCursor, selStart_, selEnd_});
    }
    separator_ = false;
    history_.push_back(std::move(command));
    undoState_ = history_.size();
}

// Characters inserted after the last inserted ones, removed just before the last removed ones
// (Backspace) or at the same place (Delete) join the last run, as long as no separator
// stands between them; the line edit would keep one command a character and group them alike.
void LineModel::addRun(Type type, qsizetype at, const QString& run, qsizetype separatorCursor) {
    const bool open = !separator_ || undoState_ == 0 || history_[undoState_ - 1].type == Separator;
    if (open && undoState_ > 0 && history_[undoState_ - 1].type == type) {
        Command& last = history_[undoState_ - 1];
        const bool chained = (type == Insert && at == last.at + last.run.size()) ||
                             (type == Remove && at + run.size() == last.at) ||
                             (type == Delete && at == last.at);
        if (chained) {
            history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(undoState_),
                           history_.end());
            separator_ = false;
            if (type == Remove) {
                last.at = at;
                last.run.prepend(run);
            } else {
                last.run += run;
            }
            return;
        }
    }
    addCommand({type, at, run}, separatorCursor);
}

void LineModel::undoCommand(const Command& command) {
    switch (command.type) {
        case Insert:
            RemoveText(command.at, command.run.size());
            cursor_ = command.at;
            break;
        case Remove:
        case RemoveSelection:
            InsertText(command.at, command.run);
            cursor_ = command.at + command.run.size();
            break;
        case Delete:
        case DeleteSelection:
            InsertText(command.at, command.run);
            cursor_ = command.at;
            break;
        case SetSelection:
            selStart_ = command.selStart;
            selEnd_ = command.selEnd;
            cursor_ = command.cursor;
            break;
        case Separator:
            break;
    }
}

void LineModel::redoCommand(const Command& command) {
    switch (command.type) {
        case Insert:
            InsertText(command.at, command.run);
            cursor_ = command.at + command.run.size();
            break;
        case Remove:
        case Delete:
        case RemoveSelection:
        case DeleteSelection:
            RemoveText(command.at, command.run.size());
            selStart_ = selEnd_ = 0;
            // The line edit leaves a one-character selection from -1 to 1 after redoing the
            // removal of a one-character selection that had the cursor at its start.
            if (command.type == DeleteSelection && command.run.size() == 1) {
                selStart_ = -1;
                selEnd_ = 1;
            }
            cursor_ = command.at;
            break;
        case SetSelection:
        case Separator:
            selStart_ = command.selStart;
            selEnd_ = command.selEnd;
            cursor_ = command.cursor;
            break;
    }
}

// Undoes back to the last step boundary (EndsStep); a replaced selection is undone with its
// removal.
void LineModel::undo() {
    if (!isUndoAvailable()) return;
    selStart_ = selEnd_ = 0;
    while (undoState_ > 0) {
        const Command& command = history_[--undoState_];
        undoCommand(command);
        if (undoState_ > 0 && EndsStep(history_[undoState_ - 1].type, command.type)) break;
    }
}

// Redoes forward to the next step boundary, the mirror of undo().
void LineModel::redo() {
    if (!isRedoAvailable()) return;
    selStart_ = selEnd_ = 0;
    while (undoState_ < history_.size()) {
        const Command& command = history_[undoState_++];
        redoCommand(command);
        if (undoState_ == history_.size() || EndsStep(command.type, history_[undoState_].type)) {
            break;
        }
    }
}

qsizetype LineModel::nextPosition(qsizetype position, bool words) const {
    return Step(text_, position, words, true);
}

qsizetype LineModel::previousPosition(qsizetype position, bool words) const {
    return Step(text_, position, words, false);
}

}  // namespace tallyline
