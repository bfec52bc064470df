#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <limits>

class QPainter;
class QTextLine;

// One line of text painted so that its edges never show part of a character: where the text is
// wider than its frame, or scrolled sideways, only the grapheme clusters (an emoji, a letter with
// its combining marks) that fit whole are drawn. However long the text (a pasted text names its
// item with all of it), only its start as far as the frame reaches is laid out. Main thread only.
namespace WholeClusterText {

// The start of text that a line needs to show everything up to x = reach: whole clusters, laid
// out a little wider than reach (so that the clusters up to it take the shapes they take in the
// whole text), or the whole text when it is narrower. Costs in proportion to what it keeps.
QString partReaching(const QString& text, const QFont& font, double reach);

// The left and right ends, in the line's own coordinates, of the clusters of text that lie whole
// between from and to; an empty span (left == right) when none does.
struct Span {
    double left = 0;
    double right = 0;
};
Span wholeClusters(const QString& text, const QFont& font, double from, double to);
// The same over a line already laid out (with its own formats) from text, which should be no
// longer than partReaching(…, to) gives: each cluster of it is measured.
Span wholeClusters(const QTextLine& line, const QString& text, double from, double to);

// The width of text on one line; all of it is laid out.
double naturalWidth(const QString& text, const QFont& font);

// How far the text can scroll sideways in a frame of that width: 0 when it fits, and no more
// than atMost, so that no more of the text is laid out than a scroll of atMost shows.
double maxScroll(const QString& text, const QFont& font, double width,
    double atMost = std::numeric_limits<double>::infinity());

// The sideways scroll after a wheel turn of angleDelta (eighths of a degree; its horizontal
// part only), kept between 0 and maxScroll.
double scrolledBy(double scroll, QPoint angleDelta, double maxScroll);
// The same for text in a frame of that width: kept between 0 and the text's end.
double scrolledBy(
    double scroll, QPoint angleDelta, const QString& text, const QFont& font, double width);

// Paints text left-aligned and vertically centred in frame, moved scroll to the left, showing
// only whole clusters. Returns the width painted.
double paint(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
    const QColor& color, double scroll = 0);

} // namespace WholeClusterText
