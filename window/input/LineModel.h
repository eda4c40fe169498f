#pragma once

#include <QtCore/QString>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace tallyline {

// The text of a single-line text field with its cursor, selection and undo history, and
// nothing of a widget: every edit a plain QLineEdit makes is here as a call, and each call
// changes the text, the cursor, the selection and the history as the line edit's own does.
// Undo and redo group the steps as the line edit groups them: typed characters in a row are
// one step, a run of Backspace or of Delete is one, a move of the cursor or a paste starts a
// new one, and undoing a replaced selection gives the selection back. The history keeps runs
// of characters, not one entry a character, so a long paste is one entry and its undo costs
// one replacement of the text.
class LineModel {
public:
    const QString& text() const { return text_; }
    qsizetype cursor() const { return cursor_; }
    qsizetype selectionStart() const { return hasSelectedText() ? selStart_ : cursor_; }
    qsizetype selectionEnd() const { return hasSelectedText() ? selEnd_ : cursor_; }
    bool hasSelectedText() const { return !text_.isEmpty() && selStart_ < selEnd_; }
    QString selectedText() const;
    // The end of the selection that stays put while the cursor moves; the cursor without one.
    qsizetype anchor() const;

    // Replaces the whole text and forgets the history; the cursor goes to the end.
    void setText(const QString& text);
    // Moves the cursor; with `mark` the selection grows or shrinks from its anchor.
    void moveCursor(qsizetype position, bool mark);
    // Selects `length` characters from `start` (back from it if negative), the cursor at the
    // far end. A start outside the text is ignored.
    void setSelection(qsizetype start, qsizetype length);
    void selectAll();
    void deselect();
    // Replaces the selection, if any, by `text` at the cursor.
    void insert(const QString& text);
    void backspace();
    void del();
    void removeSelectedText();
    // Puts the cursor and the selection where the line edit put them by itself (a click, a
    // drag); a move of the cursor closes the undo step, as a move by key does, unless
    // `closeStep` is false (an input method's selection).
    void place(qsizetype cursor, qsizetype selStart, qsizetype selEnd, bool closeStep = true);
    // An input method's commit: the selection goes, then `text` replaces `length` characters
    // from `from` places after the cursor (before it if negative). A start past the end is the
    // end, and a replacement that reaches past the end replaces nothing.
    void commit(const QString& text, qsizetype from, qsizetype length);
    // Closes the current undo step: the next edit starts a new one.
    void separate() { separator_ = true; }
    void undo();
    void redo();
    bool isUndoAvailable() const { return undoState_ > 0; }
    bool isRedoAvailable() const { return undoState_ < history_.size(); }

    // What changed in the text since the last call: everything before `from` and the last
    // `unchangedTail` characters are as they were (`from` is the text's length or more, and
    // the tail all of it, if nothing changed).
    struct Change {
        qsizetype from;
        qsizetype unchangedTail;
    };
    Change takeChange() { return std::exchange(change_, Change{kUnchanged, kUnchanged}); }

    // Told before each change of the text, while `text` is still as it was: `removed`
    // characters from `at` give way to `inserted` new ones.
    using Watcher = std::function<void(const QString& text, qsizetype at, qsizetype removed,
                                       qsizetype inserted)>;
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // The cursor position after `position` (before it, going back), over one character or,
    // with `words`, one word, as the line edit's text layout steps.
    qsizetype nextPosition(qsizetype position, bool words) const;
    qsizetype previousPosition(qsizetype position, bool words) const;

private:
    // One entry of the history. Apart from SetSelection and Separator, an entry is a run of
    // characters that the line edit would keep as one command a character; `at` is where the
    // run begins in the text.
    enum Type { Separator, Insert, Remove, Delete, RemoveSelection, DeleteSelection, SetSelection };
    // Runs of typed characters, of Backspace and of Delete.
    static constexpr bool IsRun(Type type) {
        return type == Insert || type == Remove || type == Delete;
    }
    // The entries a replaced or removed selection leaves: the selection itself and its text.
    static constexpr bool IsSelectionPart(Type type) {
        return type == RemoveSelection || type == DeleteSelection || type == SetSelection;
    }
    // Whether undo and redo stop between two neighbouring entries, `earlier` and `later`. A
    // step ends after a separator and where a run of one kind meets a run of another; the
    // parts of a selection go with what follows them, and a separator with what precedes it.
    static constexpr bool EndsStep(Type earlier, Type later) {
        if (later == Separator || earlier == later || IsSelectionPart(earlier)) return false;
        return earlier == Separator || IsRun(later);
    }
    struct Command {
        Type type = Separator;
        qsizetype at = 0;
        QString run;
        qsizetype cursor = 0;  // SetSelection, Separator: the cursor to restore
        qsizetype selStart = 0;
        qsizetype selEnd = 0;
    };

    void addCommand(Command command, qsizetype separatorCursor);
    void addCommand(Command command) { addCommand(std::move(command), cursor_); }
    void addRun(Type type, qsizetype at, const QString& run, qsizetype separatorCursor);
    void internalInsert(const QString& text);
    void internalDelete(bool wasBackspace);
    void undoCommand(const Command& command);
    void redoCommand(const Command& command);

    // Every change of the text goes through these two, which tell the watcher first.
    void InsertText(qsizetype at, const QString& text);
    void RemoveText(qsizetype at, qsizetype length);

    // After an edit that left the text from `end` on as it was, and changed it from `at`.
    void Touch(qsizetype at, qsizetype end) {
        change_.from = std::min(change_.from, at);
        change_.unchangedTail = std::min(change_.unchangedTail, text_.size() - end);
    }
    static constexpr qsizetype kUnchanged = std::numeric_limits<qsizetype>::max();

    QString text_;
    Change change_{0, 0};
    qsizetype cursor_ = 0;
    qsizetype selStart_ = 0;
    qsizetype selEnd_ = 0;
    std::vector<Command> history_;
    std::size_t undoState_ = 0;
    bool separator_ = false;
    Watcher watcher_;
};

}  // namespace tallyline
