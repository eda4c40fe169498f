#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <vector>

namespace tallyline {

// The X selection's data for a selection in the input line, made without copying the selected
// text: it keeps where the selection lies in the line's text and follows that text's changes,
// copying only what a change takes out of the selection. It reads as the QMimeData that
// QClipboard::setText() makes of the selected text as it was when this was made, so that a
// key that selects 10 MB costs nothing, and the copy is made only when someone reads it.
class SelectionText : public QMimeData {
public:
    // `text` must outlive this, or be handed over by release() before it changes for good.
    SelectionText(const QString& text, qsizetype from, qsizetype to);

    // Before `removed` characters of `text` from `at` give way to `inserted` ones.
    void textChanging(const QString& text, qsizetype at, qsizetype removed, qsizetype inserted);
    // The text goes away: what this holds of it is copied.
    void release();

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    // A stretch of the selection: `from` to `to` of the line's text, or a copy of what was
    // removed from it.
    struct Piece {
        qsizetype from = 0;
        qsizetype to = 0;
        QString copy;
        bool copied = false;
    };
    // Copies the whole selection into one piece.
    void Settle() const;

    const QString* text_;
    mutable std::vector<Piece> pieces_;
};

}  // namespace tallyline
