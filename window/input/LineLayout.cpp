/*
 * Reaches into QLineEdit's private data and its line control to read and set how the edit scrolls,
 * shifts and directs its text, and measures text that the edit itself does not hold. The accessors
 * keep no state: each goes to the edit's live layout, so a value holds only until the edit lays
 * its text out again. Measuring works without an edit, from a font and a text. WidthUnits adds up
 * widths quickly and reports when a sum cannot be relied on, while WholeX shapes the entire text
 * and costs accordingly. Both replace blanked characters as Displayed does, so that their widths
 * agree with what is drawn.
 */
#include "window/input/LineLayout.h"

#include <QtWidgets/private/qlineedit_p.h>
#include <QtWidgets/private/qwidgetlinecontrol_p.h>

#include <QtCore/QRect>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace tallyline::line_layout {

namespace {

QLineEditPrivate& Private(const QLineEdit& edit) {
    return *QLineEditPrivate::get(const_cast<QLineEdit*>(&edit));
}

// The line is invalid while the layout has none, so callers check isValid() before they use it.
QTextLine Line(const QLineEdit& edit) {
    return Private(edit).control->textLayout()->lineAt(0);
}

// Whole units keep long sums exact, where adding fractions would drift: 7.5 pixels become 480.
qint64 Units(qreal pixels) {
    return std::llround(pixels * 64);
}

bool Blanked(char16_t c) {
    return (c < 0x20 && c != u'\t') || c == 0x2028 || c == 0x2029 || c == 0xFFFC;
}

// Of a character's direction class, whether it can reorder or reshape its neighbours.
bool Complex(QChar::Direction d) {
    // Left-to-right embeddings, overrides and isolates fall to the default here; HasEmbedding
    // finds those.
    switch (d) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirNSM:
            return true;
        default:
            return false;
    }
}

}  // namespace

int Scroll(const QLineEdit& edit) {
    return Private(edit).hscroll;
}

void SetScroll(QLineEdit& edit, int scroll) {
    Private(edit).hscroll = scroll;
}

int WidthUsed(const QLineEdit& edit) {
    return qRound(Private(edit).control->naturalTextWidth()) + 1;
}

int NaturalWidthUsed(const QLineEdit& edit, qreal shift) {
    // The sum is rounded, not its parts: a shift of 0.4 and a width of 10.3 give 11 + 1 = 12,
    // where rounding each first would give 11.
    return qRound(shift + Private(edit).control->naturalTextWidth()) + 1;
}

int LineWidth(const QLineEdit& edit, const QRect& contents) {
    constexpr int kHorizontalMargin = 2;  // the line edit's own, each side, not exported
    return contents.marginsRemoved(edit.textMargins()).width() - 2 * kHorizontalMargin;
}

void SetShift(QLineEdit& edit, qreal x) {
    QTextLine line = Line(edit);
    if (line.isValid() && line.x() != x) line.setPosition(QPointF(x, line.y()));
}

qreal CursorX(const QLineEdit& edit, int position) {
    const QTextLine line = Line(edit);
    // cursorToX() counts from the layout's origin, so the shift given by SetShift is taken off
    // again.
    return line.isValid() ? line.cursorToX(position) - line.x() : 0;
}

void SetDirection(QLineEdit& edit, Qt::LayoutDirection direction) {
    Private(edit).control->setLayoutDirection(direction);
}

Qt::LayoutDirection Direction(const QLineEdit& edit) {
    return Private(edit).control->layoutDirection();
}

void OnRelayout(QLineEdit& edit, std::function<void()> relaid) {
    // With `edit` as the context object, the connection ends when the edit is destroyed.
    QObject::connect(Private(edit).control, &QWidgetLineControl::displayTextChanged, &edit,
                     [relaid = std::move(relaid)](const QString&) { relaid(); });
}

QString Displayed(QStringView text) {
    // Each unit is replaced by exactly one, so positions in the result are positions in `text`.
    QString shown = text.toString();
    for (QChar& c : shown) {
        if (Blanked(c.unicode())) c = u' ';
    }
    return shown;
}

// `additive` is only ever cleared here, so the caller must set it to true first.
qint64 WidthUnits(const QFont& font, QStringView text, bool& additive) {
    const QFontMetricsF metrics(font);
    // Of ASCII each character is measured once a font; the rest of the text is measured in runs
    // between ASCII characters, which is how the layout shapes them.
    static QString measured;
    // The table holds one font at a time and has no lock: calls must stay on one thread, and
    // alternating between fonts measures it anew each time.
    static std::array<qint64, 128> ascii{};
    static bool monospaced = false;  // every printable ASCII character is as wide
    if (measured != font.key()) {
        measured = font.key();
        for (char16_t c = 0; c < 128; ++c) {
            ascii[c] = Units(metrics.horizontalAdvance(QChar(Blanked(c) ? u' ' : c)));
        }
        monospaced = std::all_of(ascii.begin() + 0x20, ascii.begin() + 0x7F,
                                 [](qint64 w) { return w == ascii[0x20]; });
    }
    qint64 width = 0;
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    constexpr qsizetype kBlock = 4096;
    for (qsizetype at = 0; at < size;) {
        // A block of printable ASCII in a monospaced font is its length times one width: a
        // branch-free test over the block, so that a text of megabytes is measured in about a
        // millisecond.
        if (monospaced && at + kBlock <= size) {
            unsigned other = 0;
            for (qsizetype k = at; k < at + kBlock; ++k) {
                // The subtraction wraps in 16 bits, so one comparison checks both ends: 0x1F
                // becomes 0xFFFF and 0x7F becomes 0x5F, both refused, while 0x41 becomes 0x21 and
                // passes.
                other |= static_cast<char16_t>(units[k] - 0x20) >= 0x5F ? 1U : 0U;
            }
            if (other == 0) {
                width += kBlock * ascii[0x20];
                at += kBlock;
                continue;
            }
        }
        // Otherwise the block character by character (a run may reach past it).
        const qsizetype blockEnd = std::min(size, at + kBlock);
        while (at < blockEnd) {
            const char16_t c = units[at];
            if (c < 128) {
                if (c == u'\t') additive = false;
                width += ascii[c];
                ++at;
                continue;
            }
            qsizetype end = at;
            // Bounded by the text and not by the block, since a run cut at a block's end would be
            // shaped as two. The next block then starts wherever the run stopped.
            while (end < size && units[end] >= 128) {
                char32_t code = units[end];
                // A pair is classed by its full code point; a surrogate without its partner is
                // classed as it stands.
                if (QChar::isHighSurrogate(code) && end + 1 < size &&
                    QChar::isLowSurrogate(units[end + 1])) {
                    code = QChar::surrogateToUcs4(units[end], units[end + 1]);
                    ++end;
                }
                if (Complex(QChar::direction(code))) additive = false;
                ++end;
            }
            // Rounded once for the run, not for each character.
            width += Units(metrics.horizontalAdvance(Displayed(text.sliced(at, end - at))));
            at = end;
        }
    }
    return width;
}

bool HasEmbedding(QStringView text) {
    constexpr char16_t kIsolateEnd = 0x2069;  // ends one; opens none
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return IsEmbedding(c.unicode()) || (IsIsolate(c.unicode()) && c != kIsolateEnd);
    });
}

qreal WholeX(const QFont& font, const QString& text, Qt::LayoutDirection direction,
             qsizetype position) {
    QTextLayout layout(Displayed(text), font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    // No line width is set, so endLayout() is what gives the line the whole text; the x can be
    // read only after it.
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.cursorToX(static_cast<int>(position));
}

}  // namespace tallyline::line_layout
