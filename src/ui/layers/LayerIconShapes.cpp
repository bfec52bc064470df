/*
 * Turns stored points into the outlines a layer icon is painted from. Only geometry is built here;
 * colours, fill and thickness are not read. The quadrilateral is appended to the caller's path,
 * while the other shapes return a new one. Too few points, or a pen stroke without width or
 * height, add nothing.
 */
#include "ui/layers/LayerIconShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double length(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// The unit vector from one point to another; (1, 0) when they coincide.
QPointF unitVector(QPointF from, QPointF to)
{
    const QPointF delta = to - from;
    const double size = length(delta);
    return size > 0 ? delta / size : QPointF(1, 0);
}

struct Extent {
    double minX;
    double minY;
    double width;
    double height;
};

// Needs at least one point, because the iterators are dereferenced unchecked; the pen path calls
// it only after requiring two.
Extent extentOf(const std::vector<QPointF>& points)
{
    const auto [minX, maxX] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(
        points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    return { minX->x(), minY->y(), maxX->x() - minX->x(), maxY->y() - minY->y() };
}

// Whether a middle point of a long stroke is kept: where the stroke turns, or every fifth point.
bool keepsPenPoint(const std::vector<QPointF>& points, std::size_t index)
{
    const QPointF before = points[index] - points[index - 1];
    const QPointF after = points[index + 1] - points[index];
    const double beforeLength = length(before);
    const double afterLength = length(after);
    // A repeated point has no direction, and its zero length must not reach the divisions below.
    if (!(beforeLength > 0) || !(afterLength > 0))
        return false;
    // A cosine under 0.9 is a turn of more than about 26 degrees between neighbouring raw points,
    // so a slow curve can pass unnoticed and keep its shape through every fifth point alone.
    const double cosine = QPointF::dotProduct(before / beforeLength, after / afterLength);
    return cosine < 0.9 || index % 5 == 0;
}

} // namespace

void FourPointShapeIcon::createShapePath(QPainterPath& path) const
{
    if (points.size() < 4)
        return;
    const QPointF p0 = points[0], p1 = points[1], p2 = points[2], p3 = points[3];
    if (cornerRadius <= 0) {
        path.moveTo(p0);
        path.lineTo(p1);
        path.lineTo(p2);
        path.lineTo(p3);
        path.closeSubpath();
        return;
    }
    const double shortest
        = std::min({ length(p1 - p0), length(p2 - p1), length(p3 - p2), length(p0 - p3) });
    // Half the shortest side is the limit, so that the curves at its two ends can't overlap. With
    // a shortest side of 8 and a cornerRadius of 2 this is min(4, 2 × 1.25 × 0.5) = 1.25. A side
    // of length 0 gives radius 0, which cancels unitVector's (1, 0) fallback.
    const double radius = std::min(shortest / 2, cornerRadius * (10 / shortest) * 0.5);
    const QPointF d01 = unitVector(p0, p1), d12 = unitVector(p1, p2);
    const QPointF d23 = unitVector(p2, p3), d30 = unitVector(p3, p0);
    path.moveTo(p0 + radius * d01);
    path.lineTo(p1 - radius * d01);
    path.quadTo(p1, p1 + radius * d12);
    path.lineTo(p2 - radius * d12);
    path.quadTo(p2, p2 + radius * d23);
    path.lineTo(p3 - radius * d23);
    path.quadTo(p3, p3 + radius * d30);
    path.lineTo(p0 - radius * d30);
    path.quadTo(p0, p0 + radius * d01);
}

// The centre is the mean of the points, and the half axes and tilt come from the sides p0–p1 and
// p0–p3. For (2, 2), (10, 2), (10, 8), (2, 8) that is centre (6, 5), a = 4, b = 3 and no tilt, so
// the curve starts at (10, 5).
QPainterPath EllipsePath::path(const QRectF&) const
{
    QPainterPath path;
    if (points.size() < 4)
        return path;
    QPointF centre;
    for (const QPointF& point : points)
        centre += point;
    centre /= double(points.size());
    const QPointF p0 = points[0], p1 = points[1], p3 = points[3];
    const double a = length(p1 - p0) / 2;
    const double b = length(p3 - p0) / 2;
    const double angle = std::atan2(p1.y() - p0.y(), p1.x() - p0.x());
    const QPointF u(std::cos(angle), std::sin(angle));
    const QPointF v(-std::sin(angle), std::cos(angle));
    const QPointF q0 = centre + a * u, q1 = centre + b * v;
    const QPointF q2 = centre - a * u, q3 = centre - b * v;
    constexpr double k = 0.5522848; // control distance of a cubic quarter circle
    path.moveTo(q0);
    path.cubicTo(q0 + k * b * v, q1 + k * a * u, q1);
    path.cubicTo(q1 - k * a * u, q2 + k * b * v, q2);
    path.cubicTo(q2 - k * b * v, q3 - k * a * u, q3);
    path.cubicTo(q3 + k * a * u, q0 - k * b * v, q0);
    return path;
}

QPainterPath EnhancedPenPathIcon::path(const QRectF& rect) const
{
    QPainterPath path;
    const std::vector<QPointF>& points = annotation.points;
    if (points.size() < 2)
        return path;
    const Extent extent = extentOf(points);
    if (!(extent.width > 0) || !(extent.height > 0))
        return path;
    // The smaller ratio fits both directions: a 100 by 50 stroke in a 12 by 12 box gets min(0.1,
    // 0.2) = 0.1 and covers 10 by 5 from (1, 1), not centred.
    const double scale
        = std::min((rect.width() - 2) / extent.width, (rect.height() - 2) / extent.height);
    const auto mapped = [&](QPointF point) {
        return QPointF(rect.x() + scale * (point.x() - extent.minX) + 1,
            rect.y() + scale * (point.y() - extent.minY) + 1);
    };
    path.moveTo(mapped(points.front()));
    const bool thinned = points.size() >= 21;
    // The ends are added outside the loop, so each index here has the two neighbours keepsPenPoint
    // reads.
    for (std::size_t index = 1; index + 1 < points.size(); ++index) {
        if (!thinned || keepsPenPoint(points, index))
            path.lineTo(mapped(points[index]));
    }
    path.lineTo(mapped(points.back()));
    return path;
}

QPainterPath Line::path(const QRectF&) const
{
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

QPainterPath ArrowShape::path(const QRectF&) const
{
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    for (const double side : { std::numbers::pi / 6, -std::numbers::pi / 6 }) {
        // Each barb starts again at the tip, which keeps the head open. A shaft from (2, 6) to
        // (10, 6) with size 3 has barbs ending near (7.4, 4.5) and (7.4, 7.5).
        path.moveTo(to);
        path.lineTo(to - arrowSize * QPointF(std::cos(angle + side), std::sin(angle + side)));
    }
    return path;
}
