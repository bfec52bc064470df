#include "ui/widgets/WholeClusterText.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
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

} // namespace

namespace WholeClusterText {

Span wholeClusters(const QTextLine& line, const QString& text, double from, double to)
{
    constexpr double tolerance = 0.01;
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = int(finder.position());
        const double a = line.cursorToX(start);
        const double b = line.cursorToX(end);
        const double clusterLeft = std::min(a, b);
        const double clusterRight = std::max(a, b);
        if (clusterLeft >= from - tolerance && clusterRight <= to + tolerance) {
            left = std::min(left, clusterLeft);
            right = std::max(right, clusterRight);
        }
        start = end;
    }
    if (left > right)
        return {};
    return { left, right };
}

Span wholeClusters(const QString& text, const QFont& font, double from, double to)
{
    QTextLayout layout(text, font);
    const QTextLine line = layOut(layout);
    if (!line.isValid())
        return {};
    return wholeClusters(line, text, from, to);
}

double naturalWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    const QTextLine line = layOut(layout);
    return line.isValid() ? line.naturalTextWidth() : 0;
}

double maxScroll(const QString& text, const QFont& font, double width)
{
    return std::max(0.0, naturalWidth(text, font) - width);
}

double scrolledBy(double scroll, QPoint angleDelta, double maxScroll)
{
    // One notch (15 degrees) moves the name by two average characters.
    constexpr double pointsPerNotch = 16;
    const double moved = scroll - angleDelta.x() / 120.0 * pointsPerNotch;
    return std::clamp(moved, 0.0, std::max(0.0, maxScroll));
}

double paint(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
    const QColor& color, double scroll)
{
    QTextLayout layout(text, font);
    const QTextLine line = layOut(layout);
    if (!line.isValid() || frame.width() <= 0)
        return 0;
    const Span span = wholeClusters(line, text, scroll, scroll + frame.width());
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
