#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <vector>

#include "window/input/AccessibleText.h"
#include "window/input/LineAccessible.h"
#include "window/input/LineModel.h"
#include "window/input/SelectionText.h"

namespace tallyline {

// The input line: a QLineEdit that does what a plain one does, and stays quick with a text of
// any length. The whole text, its cursor, selection and undo history live in a LineModel; the
// line edit itself only shows a window of at most kWindow characters around the cursor (the
// whole text while it is no longer than that), so that a key, a repaint or a paste costs the
// same whatever the length. There is one way for every length: each key bound to a standard
// action, each click, drag, drop, input-method commit, focus change, X selection (PRIMARY)
// and assistive-tool request acts on the whole text, as it would in a plain QLineEdit.
// fullText(), fullCursorPosition(), fullSelectedText() and model() tell the whole text;
// text() and its kin tell the window. setText() replaces the whole text and forgets the undo
// history, as QLineEdit::setText does.
//
// Where a plain QLineEdit loses or misplaces text, the line does not follow it; these are the
// only differences (the README and the random comparison's StatedBy list the same):
// - an assistive tool's insert or replacement that starts past the end goes in at the end,
//   one that ends before it starts at its start (a plain one pads with blanks, drops the text
//   or doubles the text after the start);
// - an input method's commit that starts past the end goes in at the end, and one that
//   replaces past the end replaces nothing and leaves no selection;
// - after redoing the removal of a one-character selection made backwards, the selection from
//   -1 is reported as the line edit reports it, but the next edit keeps the text and cursor;
// - during an input method's composition, positions do not count the composition;
// - a click, drag or drop in a text that is or was longer than kWindow can land up to a line's
//   width away (further in such a text laid out right to left): the stretch scrolls on its own
//   terms, and sits at a fraction of a pixel elsewhere when characters are not whole pixels;
// - after an edit that removed more than the line shows at once, the line shows the cursor
//   where a plain one may show the end of its text (its scroll past the new end).
class ExpressionLine : public QLineEdit, public AccessibleText {
    Q_OBJECT

public:
    static constexpr qsizetype kWindow = 4000;

    explicit ExpressionLine(QWidget* parent = nullptr);
    ~ExpressionLine() override;

    QString fullText() const { return model_.text(); }
    // Replaces the whole text and forgets the history; the cursor goes to its end.
    void setFullText(const QString& text);
    qsizetype fullCursorPosition() const { return model_.cursor(); }
    QString fullSelectedText() const { return model_.selectedText(); }
    const LineModel& model() const override { return model_; }
    // Whether the line edit holds only a part of the text.
    bool isWindowed() const { return window_.size() != model_.text().size(); }
    // Where the window begins in the whole text.
    qsizetype windowStart() const override { return windowStart_; }
    bool isEditable() const override { return !isReadOnly(); }

    // What an assistive tool may do to the whole text; each shows the result.
    void accessibleSetText(const QString& text) override;
    void accessibleReplace(qsizetype from, qsizetype to, const QString& with) override;
    void accessibleSelect(qsizetype start, qsizetype end) override;
    void accessibleMoveCursor(qsizetype position) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void baseTextChanged(const QString& window);
    void baseCursorMoved();
    void pasteClipboard();
    void copySelection();
    void cutSelection();
    void deleteSelection();
    void selectEverything();
    void undoEdit();
    void redoEdit();

private:
    // A standard key and what it does to the whole text.
    struct KeyAction {
        QKeySequence::StandardKey key;
        void (*act)(ExpressionLine& line, const QKeyEvent& event);
    };
    static const std::vector<KeyAction> kKeyActions;
    static bool IsOtherStandardKey(const QKeyEvent* event);
    static bool PastesPrimary(const QKeyEvent& event);
    template <typename Change>
    void Edit(Change&& change);
    void FindDirection();
    void Step(bool words, bool mark, bool right);
    void Arrow(bool right);
    void Kill(qsizetype from, qsizetype length);
    void Paste(bool primary);
    void Copy();
    void SetPrimary();
    void ShowWindow();
    void FollowBaseCursor(bool closeStep);

    LineModel model_;
    bool showing_ = false;         // while the window itself is written into the line edit
    qsizetype windowStart_ = 0;    // where the window begins in the whole text
    QString window_;               // what the line edit holds
    bool windowAtEnd_ = true;      // the window reaches the end of the text
    bool composing_ = false;       // the line edit shows an input method's composition
    bool inInputMethod_ = false;   // while the line edit takes an input method's event
    qsizetype strongAt_ = 0;       // the text's first strongly directed character, or its end
    qsizetype strongFromEnd_ = 0;  // how far that character stands from the end; 0 if none
    bool rightToLeft_ = false;     // that character runs right to left
    bool isolates_ = false;        // the text may hold a directional isolate
    Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;  // set by a direction key
    bool startClamped_ = false;  // the selection reaches before the window
    bool endClamped_ = false;    // the selection reaches past the window
    QElapsedTimer tripleClick_;  // since the last double click
    QPoint tripleClickAt_;
    QPointer<SelectionText> primary_;   // the X selection made by key, while it is this line's
    std::vector<TextChange*> changes_;  // of the edits under way while an assistive tool listens
};

}  // namespace tallyline
