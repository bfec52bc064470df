/*
 * Decides which annotation lies under a point. topmostAnnotationAt walks the list from the back
 * and asks isPointOnAnnotation, which hands over to the geometry of the annotation's type. The
 * tests for single shapes share two building blocks, the distance to a segment and the even-odd
 * polygon test. Strokes are hit within half their thickness or a least reach, whichever is more,
 * while text is hit anywhere in its box.
 */
#include "utils/HitTest.h"

#include "utils/AnnotationPaths.h"
#include "utils/EllipseOutline.h"
#include "utils/GeometryMath.h"
#include "utils/KindGeometry.h"
#include "utils/RectRules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The least reach of each test, in canvas points at every zoom.
constexpr double kPathReach = 4;
// Decides up to a thickness of 4; beyond that half the stroke is more.
constexpr double kRectangleEdgeReach = 2;
// Decides up to a thickness of 2.
constexpr double kCircleOutlineReach = 1;

// Half the stroke width, or the least reach when that is more.
double tolerance(double thickness, double leastReach)
{
    // An infinite thickness would otherwise put every point within reach; it falls back to the
    // least reach.
    const double halfStroke = std::isfinite(thickness) ? thickness * 0.5 : 0.0;
    return std::max(halfStroke, leastReach);
}

// Consecutive points form the segments and the last is not joined to the first, so fewer than two
// points never match.
bool isNearPolyline(QPointF point, const std::vector<QPointF>& points, double reach)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (distanceToLineSegment(point, points[i - 1], points[i]) <= reach)
            return true;
    }
    return false;
}

// Reads without a size check: callers must have made sure of four points.
std::array<QPointF, 4> firstFourPoints(const Annotation& annotation)
{
    const auto& points = annotation.points;
    return { points[0], points[1], points[2], points[3] };
}

} // namespace

double distanceToLineSegment(QPointF point, QPointF lineStart, QPointF lineEnd)
{
    const double dx = lineEnd.x() - lineStart.x();
    const double dy = lineEnd.y() - lineStart.y();
    const double squaredLength = dx * dx + dy * dy;
    QPointF nearest = lineStart;
    if (squaredLength > 0) {
        // The projection as a fraction of the segment: from (0, 0) to (10, 0), the point (13, 4)
        // gives 1.3, so the end is nearest and the distance is 5. Below 0 the start stays nearest.
        const double s
            = ((point.x() - lineStart.x()) * dx + (point.y() - lineStart.y()) * dy) / squaredLength;
        if (s > 1)
            nearest = lineEnd;
        else if (s >= 0)
            nearest = lineStart + s * QPointF(dx, dy);
    }
    const double offsetX = point.x() - nearest.x();
    const double offsetY = point.y() - nearest.y();
    return std::sqrt(offsetX * offsetX + offsetY * offsetY);
}

bool isPointInPolygon(QPointF point, const std::vector<QPointF>& polygon)
{
    const std::size_t count = polygon.size();
    if (count < 3)
        return false;
    bool inside = false;
    // Starts at the last point, so the first edge tested is the one closing the polygon.
    std::size_t j = count - 1;
    // Counts the edges crossed by a ray going right from the point; an odd count means inside. The
    // strict comparison on both ends makes a corner at exactly the ray's height belong to one side
    // only, so a ray passing through it is not counted twice.
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[j];
        // The crossing test only runs when the edge straddles y, so yj − yi is never 0 here.
        if ((a.y() > point.y()) != (b.y() > point.y())
            && point.x() < a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
            inside = !inside;
        j = i;
    }
    return inside;
}

bool isPointOnPath(QPointF point, const Annotation& annotation)
{
    if (annotation.points.size() < 2)
        return false;
    return isNearPolyline(point, annotation.points, tolerance(annotation.thickness, kPathReach));
}

bool isPointOnArrowHead(QPointF point, const Annotation& annotation)
{
    const auto& points = annotation.points;
    if (points.size() < 2)
        return false;
    // The head is laid out from the first and last points alone; points between them play no part.
    const QPointF end = points.back();
    // A very short arrow has no room for a head.
    const auto wings = arrowHeadEnds(points.front(), end, annotation.thickness);
    if (!wings)
        return false;
    const double reach = tolerance(annotation.thickness, kPathReach);
    return distanceToLineSegment(point, end, wings->first) <= reach
        || distanceToLineSegment(point, end, wings->second) <= reach;
}

bool isPointOnRectangle(QPointF point, const Annotation& annotation)
{
    if (annotation.points.size() < 4)
        return false;
    const auto corners = firstFourPoints(annotation);
    const double reach = tolerance(annotation.thickness, kRectangleEdgeReach);
    // The remainder joins the fourth corner back to the first.
    for (std::size_t i = 0; i < 4; ++i) {
        if (distanceToLineSegment(point, corners[i], corners[(i + 1) % 4]) <= reach)
            return true;
    }
    // An unfilled rectangle is hit only near its edges, so a click in its middle can reach items
    // behind it.
    return annotation.filled && isPointInPolygon(point, annotation.points);
}

bool isPointOnSnip(QPointF point, const Annotation& annotation)
{
    return isPointOnRectangle(point, annotation);
}

bool isPointOnCircle(QPointF point, const Annotation& annotation)
{
    if (annotation.points.size() < 4)
        return false;
    // Built from the first four points in their stored order, which the outline takes as the
    // corners of its box.
    const EllipseOutline outline(firstFourPoints(annotation));
    if (annotation.filled && outline.contains(point))
        return true;
    const double reach = tolerance(annotation.thickness, kCircleOutlineReach);
    return outline.hasSampleWithin(point, reach);
}

bool isPointOnText(QPointF point, const Annotation& annotation)
{
    const QRectF box = RectRules::standardized(annotation.bounds);
    if (annotation.rotation == 0)
        return RectRules::contains(box, point);
    // Turns the point back instead of turning the box, so a plain containment test is enough. For
    // a box 100 by 20 centred on the origin and turned by 90 degrees, (0, 40) goes to (40, 0),
    // which is inside.
    return RectRules::contains(box, rotatedPoint(point, box.center(), -annotation.rotation));
}

bool isPointOnAnnotation(QPointF point, const Annotation& annotation)
{
    return geometryOf(annotation.type).isPointOn(point, annotation);
}

std::optional<std::size_t> topmostAnnotationAt(
    const std::vector<Annotation>& annotations, QPointF point)
{
    // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
    // list skips the loop. Where items overlap, the later one in the list wins.
    for (std::size_t i = annotations.size(); i-- > 0;) {
        if (isPointOnAnnotation(point, annotations[i]))
            return i;
    }
    return std::nullopt;
}
