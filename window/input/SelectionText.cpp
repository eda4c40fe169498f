#include "window/input/SelectionText.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace tallyline {

namespace {

// More pieces than this, from edits at many places inside the selection, and the selection is
// copied once, so that following a change never costs more than a look at a few pieces.
constexpr std::size_t kMostPieces = 64;

QString PlainText() {
    return QStringLiteral("text/plain");
}

}  // namespace

SelectionText::SelectionText(const QString& text, qsizetype from, qsizetype to) : text_(&text) {
    pieces_.push_back({from, to, {}, false});
}

// A stretch that lies before the change stays, one after it moves; of one the change cuts
// through, what it removes is copied and what it leaves stays on either side of it.
void SelectionText::textChanging(const QString& text, qsizetype at, qsizetype removed,
                                 qsizetype inserted) {
    const qsizetype end = at + removed;
    const qsizetype shift = inserted - removed;
    std::vector<Piece> pieces;
    pieces.reserve(pieces_.size() + 2);
    for (Piece& piece : pieces_) {
        if (piece.copied || piece.to <= at) {
            pieces.push_back(std::move(piece));
        } else if (piece.from >= end) {
            pieces.push_back({piece.from + shift, piece.to + shift, {}, false});
        } else {
            if (piece.from < at) pieces.push_back({piece.from, at, {}, false});
            const qsizetype cutFrom = std::max(piece.from, at);
            const qsizetype cutTo = std::min(piece.to, end);
            if (cutFrom < cutTo) pieces.push_back({0, 0, text.mid(cutFrom, cutTo - cutFrom), true});
            if (piece.to > end) pieces.push_back({end + shift, piece.to + shift, {}, false});
        }
    }
    pieces_ = std::move(pieces);
    if (pieces_.size() > kMostPieces) Settle();
}

void SelectionText::release() {
    Settle();
}

void SelectionText::Settle() const {
    if (pieces_.size() == 1 && pieces_.front().copied) return;
    qsizetype size = 0;
    for (const Piece& piece : pieces_)
        size += piece.copied ? piece.copy.size() : piece.to - piece.from;
    QString whole;
    whole.reserve(size);
    for (const Piece& piece : pieces_) {
        if (piece.copied) {
            whole += piece.copy;
        } else {
            whole += QStringView(*text_).mid(piece.from, piece.to - piece.from);
        }
    }
    pieces_.clear();
    pieces_.push_back({0, 0, std::move(whole), true});
}

QStringList SelectionText::formats() const {
    return {PlainText()};
}

bool SelectionText::hasFormat(const QString& mimeType) const {
    return mimeType == PlainText();
}

// Once read, the text is kept whole: it no longer changes, and the next read costs nothing.
QVariant SelectionText::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType != PlainText()) return QMimeData::retrieveData(mimeType, type);
    Settle();
    return pieces_.front().copy;
}

}  // namespace tallyline
