/*
 * Turns lists of points into painter paths. Both smoothPath() overloads run one builder, which
 * cuts the pen curve into spans of four control points, settles how many segments each span gets
 * and evaluates the curve at their ends. The same spans, in Bézier form, yield that number and the
 * box of smoothPathBounds(). Arrows extend the straight line path with two head strokes, and
 * ellipses take their arcs from EllipseOutline.
 */
#include "utils/AnnotationPaths.h"

#include "utils/EllipseOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The four control points of one span of a pen stroke; the ends are clamped.
struct Span {
    QPointF a;
    QPointF b;
    QPointF c;
    QPointF d;
};

// Needs i + 1 < points.size(), as points[i + 1] is read unchecked. For three points P0, P1, P2,
// span 0 is P0, P0, P1, P2 and span 1 is P0, P1, P2, P2.
Span spanAt(const std::vector<QPointF>& points, std::size_t i)
{
    const std::size_t last = points.size() - 1;
    return { i == 0 ? points[0] : points[i - 1], points[i], points[i + 1],
        i + 1 < last ? points[i + 2] : points[last] };
}

QPointF catmullRomPoint(const Span& s, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The four weights sum to 1 for every t. At t = 0 only b is left and at t = 1 only c, so
    // neighbouring spans meet in their shared point; at t = 0.5 the weights are −0.0625, 0.5625,
    // 0.5625, −0.0625.
    return s.a * (t2 - 0.5 * t3 - 0.5 * t) + s.b * (1.5 * t3 - 2.5 * t2 + 1)
        + s.c * (0.5 * t + 2 * t2 - 1.5 * t3) + s.d * (0.5 * t3 - 0.5 * t2);
}

double lengthOf(QPointF vector)
{
    return std::hypot(vector.x(), vector.y());
}

// A span is the cubic with Bézier points B, B + (C − A) / 6, C − (D − B) / 6, C.
std::array<QPointF, 4> bezierPoints(const Span& s)
{
    return { s.b, s.b + (s.c - s.a) / 6, s.c - (s.d - s.b) / 6, s.c };
}

// How many of the 16 segments a span needs: a polyline of n equal steps in t stays within
// 0.75 · M / n² of the cubic, M being the larger second difference of its Bézier points.
int segmentsNeeded(const Span& s, double tolerance)
{
    const auto [b0, b1, b2, b3] = bezierPoints(s);
    const double m = std::max(lengthOf(b0 - 2 * b1 + b2), lengthOf(b1 - 2 * b2 + b3));
    int segments = 1;
    // Doubling keeps the number a power of two, so it divides 16 and the caller's stride is exact.
    // With m = 4 and tolerance 0.25, 3 is compared with 0.25, then 1, then 4, which gives 4
    // segments.
    while (segments < kPenSegmentsPerSpan && 0.75 * m > tolerance * segments * segments)
        segments *= 2;
    return segments;
}

QPainterPath smoothPathWithSteps(const std::vector<QPointF>& points, double tolerance)
{
    QPainterPath path;
    if (points.size() < 2)
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Span span = spanAt(points, i);
        const int segments = tolerance > 0 ? segmentsNeeded(span, tolerance) : kPenSegmentsPerSpan;
        const int stride = kPenSegmentsPerSpan / segments;
        // Starts at the stride because the path already stands at the span's first point. The last
        // k is 16 for every stride, so each span ends on its next point and coarse vertices are a
        // subset of the full ones.
        for (int k = stride; k <= kPenSegmentsPerSpan; k += stride)
            path.lineTo(catmullRomPoint(span, double(k) / kPenSegmentsPerSpan));
    }
    return path;
}

} // namespace

QPainterPath smoothPath(const std::vector<QPointF>& points)
{
    return smoothPathWithSteps(points, 0);
}

QPainterPath smoothPath(const std::vector<QPointF>& points, double tolerance)
{
    // An infinite tolerance would otherwise reduce every span to one segment; as 0 it means full
    // detail.
    return smoothPathWithSteps(points, std::isfinite(tolerance) ? tolerance : 0);
}

QRectF smoothPathBounds(const std::vector<QPointF>& points, std::size_t firstSpan)
{
    if (points.size() < 2 || firstSpan + 1 >= points.size())
        return {};
    double minX = points[firstSpan].x();
    double maxX = minX;
    double minY = points[firstSpan].y();
    double maxY = minY;
    for (std::size_t i = firstSpan; i + 1 < points.size(); ++i) {
        // A cubic never leaves the box of its control points, so the result may be larger than the
        // curve but not smaller.
        for (const QPointF& p : bezierPoints(spanAt(points, i))) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
    }
    return { minX, minY, maxX - minX, maxY - minY };
}

QPainterPath straightLinePath(const std::vector<QPointF>& points)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    path.lineTo(points.back());
    return path;
}

std::optional<std::pair<QPointF, QPointF>> arrowHeadEnds(
    QPointF start, QPointF end, double thickness)
{
    // The negated comparison also turns away NaN coordinates. With thickness 4, an extent of 3 by
    // 4 stays bare, while 5 by 0 gets a head.
    if (!(std::abs(end.x() - start.x()) > thickness || std::abs(end.y() - start.y()) > thickness))
        return std::nullopt;
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    const double length = 2 * thickness;
    const double spread = std::numbers::pi / 6;
    // Subtracting from the tip points the wings back along the shaft. From (0, 0) to (10, 0) with
    // thickness 2, they end near (6.54, 2) and (6.54, −2).
    const auto wingEnd = [&](double offset) {
        return end - length * QPointF(std::cos(angle + offset), std::sin(angle + offset));
    };
    return std::pair { wingEnd(-spread), wingEnd(spread) };
}

QPainterPath arrowPath(const std::vector<QPointF>& points, double thickness)
{
    QPainterPath path = straightLinePath(points);
    if (points.empty())
        return path;
    const QPointF end = points.back();
    if (const auto wings = arrowHeadEnds(points.front(), end, thickness)) {
        path.moveTo(end);
        path.lineTo(wings->first);
        path.moveTo(end);
        path.lineTo(wings->second);
    }
    return path;
}

QPainterPath bezierEllipsePath(const std::vector<QPointF>& points)
{
    QPainterPath path;
    if (points.size() < 4)
        return path;
    const std::array<QPointF, 4> corners { points[0], points[1], points[2], points[3] };
    // The outline is centred on its four corners; every further point moves the centre.
    QPointF sum;
    for (const QPointF& point : points)
        sum += point;
    // Zero for exactly four points. If the corners' mean is (0, 0), a fifth point at (10, 0)
    // shifts the outline by (2, 0).
    const QPointF shift
        = sum / double(points.size()) - (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
    const EllipseOutline outline(corners);
    path.moveTo(outline.segments().front().start + shift);
    for (const CubicSegment& segment : outline.segments())
        path.cubicTo(segment.control1 + shift, segment.control2 + shift, segment.end + shift);
    return path;
}
