#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtGui/QFont>
#include <functional>

class QLineEdit;

namespace tallyline {

// What a QLineEdit keeps to itself about where its text is drawn, for a line that shows only a
// stretch of a longer text and must draw it where a plain line edit draws the whole: its
// horizontal scroll (whole pixels, changed by the line edit when it paints), the x of its text
// layout's line (a fraction of a pixel is drawn, hit and measured there) and the direction it
// lays its text out in.
namespace line_layout {

int Scroll(const QLineEdit& edit);
void SetScroll(QLineEdit& edit, int scroll);
// The width the line edit's text takes, in whole pixels, as it compares it with its scroll.
int WidthUsed(const QLineEdit& edit);
// The same for a text whose line begins `shift` to the right of 0, as the whole text's
// pixels add up from there.
int NaturalWidthUsed(const QLineEdit& edit, qreal shift);
// The width the line edit scrolls its text in, of its style's contents rectangle.
int LineWidth(const QLineEdit& edit, const QRect& contents);
// Where the layout's line begins; the line edit resets it to 0 whenever it lays the text out.
void SetShift(QLineEdit& edit, qreal x);
// The x of the cursor position `position` in the line edit's own layout, the line at 0.
qreal CursorX(const QLineEdit& edit, int position);
// Auto lays the text out as its own first strong character runs.
void SetDirection(QLineEdit& edit, Qt::LayoutDirection direction);
Qt::LayoutDirection Direction(const QLineEdit& edit);
// Calls `relaid` each time the line edit lays out a changed text.
void OnRelayout(QLineEdit& edit, std::function<void()> relaid);

// The text as the line edit lays it out: control characters other than tab, and the line and
// paragraph separators, drawn as blanks.
QString Displayed(QStringView text);
// The width of `text` in 1/64 pixels, as the line edit's layout adds its characters up, for a
// text in which no character changes the width of another (no tab, nothing written right to
// left or joined); `additive` is set false where that does not hold.
qint64 WidthUnits(const QFont& font, QStringView text, bool& additive);
// The directional marks: an isolate or its end (LRI, RLI, FSI, PDI), and an embedding, an
// override or their end (LRE, RLE, PDF, LRO, RLO).
constexpr bool IsIsolate(char16_t c) {
    return c >= 0x2066 && c <= 0x2069;
}
constexpr bool IsEmbedding(char16_t c) {
    return c >= 0x202A && c <= 0x202E;
}
// Whether `text` holds a directional embedding, override or isolate, whose reach may run past
// its end.
bool HasEmbedding(QStringView text);
// The x at `position` of `text` laid out whole, one line, as the line edit lays it out.
qreal WholeX(const QFont& font, const QString& text, Qt::LayoutDirection direction,
             qsizetype position);

}  // namespace line_layout

}  // namespace tallyline
