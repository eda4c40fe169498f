#pragma once

#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <vector>

namespace tallyline {

// The input line: a QLineEdit that stays quick with a text of any length. Up to kLongText
// characters it is a plain QLineEdit (and again once it is back below half that). A longer
// text is kept whole here, and the line edit
// itself holds only a window of a few thousand characters around the cursor, so that a key, a
// repaint or a paste costs the same whatever the length. The keys that move, select, delete,
// copy, cut, paste and undo then act on the whole text, as they would in a plain QLineEdit;
// what the line edit does by itself inside the window (a click, a drag, a drop) is carried
// over into the whole text. fullText(), fullCursorPosition() and fullSelectedText() always
// tell the whole text; text() and its kin tell the window while there is one.
class ExpressionLine : public QLineEdit {
    Q_OBJECT

public:
    static constexpr qsizetype kLongText = 20000;

    explicit ExpressionLine(QWidget* parent = nullptr);

    QString fullText() const;
    // Replaces the whole text; the cursor goes to its end.
    void setFullText(const QString& text);
    qsizetype fullCursorPosition() const;
    QString fullSelectedText() const;
    // Whether the line edit holds a window of a long text.
    bool isWindowed() const { return windowed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void baseTextChanged(const QString& text);
    void baseTextEdited(const QString& window);
    void baseCursorMoved();
    void pasteClipboard();
    void copySelection();
    void cutSelection();
    void deleteSelection();
    void selectEverything();
    void undoEdit();
    void redoEdit();

private:
    // One change of the whole text, for undo: at `at`, `removed` gave way to `inserted`.
    struct Edit {
        qsizetype at = 0;
        QString removed;
        QString inserted;
        qsizetype cursorBefore = 0;
        qsizetype anchorBefore = 0;
    };

    bool HandleWindowedKey(QKeyEvent* event);
    bool WouldBeLong(qsizetype inserted) const;
    void EnterWindow();
    void Insert(const QString& text, bool typing);
    void Replace(qsizetype from, qsizetype to, const QString& with, bool typing);
    void MoveTo(qsizetype position, bool select);
    qsizetype NextPosition(qsizetype position, bool words) const;
    qsizetype PreviousPosition(qsizetype position, bool words) const;
    qsizetype PreviousCodePoint(qsizetype position) const;
    void ShowWindow();
    qsizetype SelectionStart() const { return std::min(anchor_, cursor_); }
    qsizetype SelectionEnd() const { return std::max(anchor_, cursor_); }

    bool windowed_ = false;
    bool showing_ = false;       // while the window itself is written into the line edit
    QString full_;               // the whole text, while windowed
    qsizetype cursor_ = 0;       // the cursor in the whole text
    qsizetype anchor_ = 0;       // the other end of the selection; cursor_ when there is none
    qsizetype windowStart_ = 0;  // where the window begins in the whole text
    QString window_;             // what the line edit holds
    std::vector<Edit> undo_;
    std::vector<Edit> redo_;
};

}  // namespace tallyline
