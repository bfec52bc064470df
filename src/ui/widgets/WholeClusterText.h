#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRectF>
#include <QString>

class QPainter;
class QTextLine;

// One line of text painted so that its edges never show part of a character: where the text is
// wider than its frame, or scrolled sideways, only the grapheme clusters (an emoji, a letter with
// its combining marks) that fit whole are drawn. Main thread only.
namespace WholeClusterText {

// The left and right ends, in the line's own coordinates, of the clusters of text that lie whole
// between from and to; an empty span (left == right) when none does.
struct Span {
    double left = 0;
    double right = 0;
};
Span wholeClusters(const QString& text, const QFont& font, double from, double to);
// The same over a line already laid out (with its own formats) from text.
Span wholeClusters(const QTextLine& line, const QString& text, double from, double to);

// The width of text on one line.
double naturalWidth(const QString& text, const QFont& font);

// How far the text can scroll sideways in a frame of that width: 0 when it fits.
double maxScroll(const QString& text, const QFont& font, double width);

// The sideways scroll after a wheel turn of angleDelta (eighths of a degree; its horizontal
// part only), kept between 0 and maxScroll.
double scrolledBy(double scroll, QPoint angleDelta, double maxScroll);

// Paints text left-aligned and vertically centred in frame, moved scroll to the left, showing
// only whole clusters. Returns the width painted.
double paint(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
    const QColor& color, double scroll = 0);

} // namespace WholeClusterText
