#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <limits>
#include <optional>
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
// - and one limit: in a text of more than kWholeLayout characters laid out right to left, or
//   with right-to-left letters, tabs or combining marks before the window, a click lands in
//   the window's own layout, which can differ from the whole text's.
// The window is drawn where a plain line edit draws those characters of the whole text, to
// the fraction of a pixel; a text laid out in both directions is shown whole up to
// kWholeLayout characters, since its layout puts side by side characters far apart in it.
class ExpressionLine : public QLineEdit, public AccessibleText {
    Q_OBJECT

public:
    static constexpr qsizetype kWindow = 4000;
    // Up to this length a text that runs right to left, or holds an isolate or embedding, is
    // shown whole, and one whose characters' widths do not simply add up is laid out whole to
    // find where its window is drawn; a longer one is drawn where its window falls.
    static constexpr qsizetype kWholeLayout = 200000;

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
    void paintEvent(QPaintEvent* event) override;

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
    void PlaceAsWhole();
    std::optional<qreal> WindowOrigin();
    void ReachEndIfShown();
    int LineWidth();
    void FollowBaseCursor(bool closeStep);

    static constexpr qsizetype kNoChange = std::numeric_limits<qsizetype>::max();
    LineModel model_;
    bool showing_ = false;         // while the window itself is written into the line edit
    qsizetype windowStart_ = 0;    // where the window begins in the whole text
    QString window_;               // what the line edit holds
    bool windowAtEnd_ = true;      // the window reaches the end of the text
    bool reachEnd_ = false;        // the next window is to reach the end of the text
    bool holdScroll_ = false;      // the next paint keeps the scroll
    bool composing_ = false;       // the line edit shows an input method's composition
    bool inInputMethod_ = false;   // while the line edit takes an input method's event
    qsizetype strongAt_ = 0;       // the text's first strongly directed character, or its end
    qsizetype strongFromEnd_ = 0;  // how far that character stands from the end; 0 if none
    bool rightToLeft_ = false;     // that character runs right to left
    bool isolates_ = false;        // the text may hold a directional isolate
    bool embeddings_ = false;      // the text has held a directional embedding or override
    Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;  // set by a direction key
    bool startClamped_ = false;  // the selection reaches before the window
    bool endClamped_ = false;    // the selection reaches past the window
    QElapsedTimer tripleClick_;  // since the last double click
    // Where the window is drawn: as the whole text would be, scrolled as a plain line edit
    // scrolls it. The window's start sits at originPixels_ + shift_ in the whole text's layout.
    qsizetype changedFrom_ = kNoChange;  // the text changed from here since the window was shown
    Qt::LayoutDirection shownDirection_ = Qt::LayoutDirectionAuto;  // the window's, if not Auto
    int plainScroll_ = 0;        // a plain line edit's scroll over the whole text
    int originPixels_ = 0;       // whole pixels
    qreal shift_ = 0;            // and the fraction of a pixel
    qsizetype widthAt_ = 0;      // the text before this position ...
    qint64 widthUnits_ = 0;      // ... is this wide (1/64 pixels)
    bool widthAdditive_ = true;  // as the sum of its characters' widths
    QPoint tripleClickAt_;
    QPointer<SelectionText> primary_;  // the X selection made by key, while it is this line's
    TextChange* changes_ = nullptr;    // the innermost edit under way while an assistive tool
                                       // listens, linked to those around it
};

}  // namespace tallyline
