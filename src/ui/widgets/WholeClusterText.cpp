#include "ui/widgets/WholeClusterText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lays text out on one unbounded line; the layout must outlive the line.
QTextLine layOut(QTextLayout& layout)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    return line;
}

// The first cluster boundary of text at or after position, found from the characters around
// it alone (a cluster longer than the few looked at ends where the look ends).
qsizetype clusterBoundaryFrom(const QString& text, qsizetype position)
{
    constexpr qsizetype before = 16;
    constexpr qsizetype after = 64;
    const qsizetype start = std::max<qsizetype>(0, position - before);
    const qsizetype end = std::min(text.size(), position + after);
    QTextBoundaryFinder finder(
        QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
    finder.setPosition(position - start);
    if (finder.isAtBoundary())
        return position;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? end : start + next;
}

} // namespace

namespace WholeClusterText {

QString partReaching(const QString& text, const QFont& font, double reach)
{
    if (!std::isfinite(reach))
        return text;
    const QFontMetricsF metrics(font);
    // A cut can change the shape of the cluster before it (a ligature, a joining form): the part
    // goes a line's height past the reach.
    const double wanted = std::max(0.0, reach) + metrics.height();
    // Start from as many characters as glyphs of a quarter of the average width would need, and
    // double: the layouts tried cost no more than twice the last.
    const double narrowest = std::max(1.0, metrics.averageCharWidth() / 4);
    const double guess = std::ceil(wanted / narrowest) + 8;
    qsizetype length = guess < double(text.size()) ? qsizetype(guess) : text.size();
    while (length < text.size()) {
        const qsizetype end = clusterBoundaryFrom(text, length);
        if (end >= text.size())
            break;
        QString part = text.left(end);
        if (naturalWidth(part, font) >= wanted)
            return part;
        length = end * 2;
    }
    return text;
}

Span wholeClusters(const QTextLine& line, const QString& text, double from, double to)
{
    constexpr double tolerance = 0.01;
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    double startX = line.cursorToX(0);
    while (finder.toNextBoundary() != -1) {
        const double endX = line.cursorToX(int(finder.position()));
        const double clusterLeft = std::min(startX, endX);
        const double clusterRight = std::max(startX, endX);
        if (clusterLeft >= from - tolerance && clusterRight <= to + tolerance) {
            left = std::min(left, clusterLeft);
            right = std::max(right, clusterRight);
        }
        startX = endX;
    }
    if (left > right)
        return {};
    return { left, right };
}

Span wholeClusters(const QString& text, const QFont& font, double from, double to)
{
    QTextLayout layout(partReaching(text, font, to), font);
    const QTextLine line = layOut(layout);
    if (!line.isValid())
        return {};
    return wholeClusters(line, layout.text(), from, to);
}

double naturalWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    const QTextLine line = layOut(layout);
    return line.isValid() ? line.naturalTextWidth() : 0;
}

double maxScroll(const QString& text, const QFont& font, double width, double atMost)
{
    const double reach = std::max(0.0, atMost) + std::max(0.0, width);
    const QString part = partReaching(text, font, reach);
    if (part.size() < text.size())
        return std::max(0.0, atMost); // the text goes on past the reach
    return std::clamp(naturalWidth(part, font) - width, 0.0, std::max(0.0, atMost));
}

double scrolledBy(double scroll, QPoint angleDelta, double maxScroll)
{
    // One notch (15 degrees) moves the name by two average characters.
    constexpr double pointsPerNotch = 16;
    const double moved = scroll - angleDelta.x() / 120.0 * pointsPerNotch;
    return std::clamp(moved, 0.0, std::max(0.0, maxScroll));
}

double scrolledBy(
    double scroll, QPoint angleDelta, const QString& text, const QFont& font, double width)
{
    const double wanted = scrolledBy(scroll, angleDelta, std::numeric_limits<double>::max());
    return scrolledBy(scroll, angleDelta, maxScroll(text, font, width, wanted));
}

double paint(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
    const QColor& color, double scroll)
{
    if (frame.width() <= 0)
        return 0;
    QTextLayout layout(partReaching(text, font, scroll + frame.width()), font);
    const QTextLine line = layOut(layout);
    if (!line.isValid())
        return 0;
    const Span span = wholeClusters(line, layout.text(), scroll, scroll + frame.width());
    if (span.right <= span.left)
        return 0;
    const double x = frame.left() - scroll;
    // The clip ends where a cluster is cut; an edge where nothing is cut keeps the frame's, so
    // that the ink a whole cluster overhangs its advance with still shows.
    const bool cutLeft = span.left > 0.01;
    const bool cutRight = span.right < line.naturalTextWidth() - 0.01;
    const double clipLeft = cutLeft ? x + span.left : frame.left();
    const double clipRight = cutRight ? x + span.right : frame.right();
    painter.save();
    painter.setClipRect(
        QRectF(clipLeft, frame.top(), clipRight - clipLeft, frame.height()), Qt::IntersectClip);
    painter.setPen(color);
    painter.setFont(font);
    line.draw(&painter, QPointF(x, frame.center().y() - line.height() / 2));
    painter.restore();
    return span.right - span.left;
}

} // namespace WholeClusterText
