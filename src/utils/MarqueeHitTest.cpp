/*
 * Decides which items a selection rectangle touches. annotationsTouchedByMarquee standardises the
 * rectangle and sends each candidate through its kind's table, which leads back to the path,
 * rectangle, circle and text tests here. Those tests combine three questions: whether a point lies
 * in the marquee, whether two segments cross, and whether a point is within half the stroke width
 * of a segment. Large candidate lists may be split over threads, with the result still in the
 * order of the candidates.
 */
#include "utils/MarqueeHitTest.h"

#include "utils/EllipseOutline.h"
#include "utils/GeometryMath.h"
#include "utils/HitTest.h"
#include "utils/KindGeometry.h"
#include "utils/RectRules.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kLeastStrokeWidth = 4; // paths, rectangles and snips
constexpr double kLeastOutlineWidth = 2; // circles

// The stroke width the tests widen by, never less than the least one.
double testedWidth(double thickness, double least)
{
    // For paths, thickness 1 or NaN is tested as 4 and thickness 10 as 10; callers halve the
    // result to get a tolerance.
    return std::isfinite(thickness) ? std::max(thickness, least) : least;
}

using Segment = std::array<QPointF, 2>;

// In the order top, right, bottom, left.
std::array<Segment, 4> edgesOf(const QRectF& rect)
{
    const auto c = RectRules::corners(rect); // top-left, top-right, bottom-right, bottom-left
    return { { { c[0], c[1] }, { c[1], c[2] }, { c[2], c[3] }, { c[3], c[0] } } };
}

// The sign tells on which side of p the vector q points; 0 means they are parallel or one has no
// length.
double cross(QPointF p, QPointF q)
{
    return p.x() * q.y() - p.y() * q.x();
}

// Either range may be given backwards. Ranges that only touch overlap: 0 to 5 and 5 to 9 give 5 <=
// 5.
bool overlapsOnLine(double a1, double a2, double b1, double b2)
{
    return std::max(std::min(a1, a2), std::min(b1, b2))
        <= std::min(std::max(a1, a2), std::max(b1, b2));
}

// Whether the segments share a point; touching counts. Collinear segments count only when
// they overlap, not merely because they lie on one line.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const double d1 = cross(b - a, c - a);
    const double d2 = cross(b - a, d - a);
    const double d3 = cross(d - c, a - c);
    const double d4 = cross(d - c, b - c);
    // A segment a-b of no length also lands here, as its products are 0. The ranges then ask
    // whether that point lies in the box of c-d, which is exact for the marquee's horizontal and
    // vertical edges.
    if (d1 == 0 && d2 == 0)
        return overlapsOnLine(a.x(), b.x(), c.x(), d.x())
            && overlapsOnLine(a.y(), b.y(), c.y(), d.y());
    // Each segment must have the other's ends on opposite sides or on its line. For (0, 0)-(10, 0)
    // and (5, -5)-(5, 5) the products are -50, 50, 50 and -50, so both conditions hold.
    return d1 * d2 <= 0 && d3 * d4 <= 0;
}

bool anyCornerWithin(const QRectF& rect, QPointF a, QPointF b, double tolerance)
{
    for (const QPointF& corner : RectRules::corners(rect)) {
        if (distanceToLineSegment(corner, a, b) <= tolerance)
            return true;
    }
    return false;
}

bool crossesAnEdge(const QRectF& rect, QPointF a, QPointF b)
{
    for (const Segment& edge : edgesOf(rect)) {
        if (segmentsCross(a, b, edge[0], edge[1]))
            return true;
    }
    return false;
}

// Reads four points unchecked; callers must first make sure there are that many.
std::array<QPointF, 4> firstFourPoints(const Annotation& annotation)
{
    const auto& p = annotation.points;
    return { p[0], p[1], p[2], p[3] };
}

} // namespace

bool isTextIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect)
{
    const QRectF box = RectRules::standardized(annotation.bounds);
    if (annotation.rotation == 0)
        return RectRules::intersects(box, selectionRect);
    // A turned text counts when one of its turned corners lies in the marquee. The corners are
    // rounded to hundredths, as addTurnedCorners does for the selection's box.
    for (const QPointF& corner : RectRules::corners(box)) {
        const QPointF turned
            = roundedToHundredths(rotatedPoint(corner, box.center(), annotation.rotation));
        if (RectRules::contains(selectionRect, turned))
            return true;
    }
    return false;
}

bool isPathIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect)
{
    const auto& points = annotation.points;
    if (points.size() < 2)
        return false;
    const double width = testedWidth(annotation.thickness, kLeastStrokeWidth);
    const double tolerance = width * 0.5;
    const QRectF grown = selectionRect.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    // A path lying wholly inside the marquee may cross no edge and pass near no corner, so the
    // loop below would miss it.
    if (std::all_of(points.begin(), points.end(),
            [&grown](QPointF point) { return RectRules::contains(grown, point); }))
        return true;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        // The segment's box widened by the tolerance, a cheap way to skip distant segments. From
        // (0, 0) to (10, 0) with width 4 it spans x -2 to 12 and y -2 to 2, so a level segment
        // still has height.
        const QRectF reach(std::min(a.x(), b.x()) - tolerance, std::min(a.y(), b.y()) - tolerance,
            width + std::abs(b.x() - a.x()), width + std::abs(b.y() - a.y()));
        if (!RectRules::intersects(reach, selectionRect))
            continue;
        if (anyCornerWithin(selectionRect, a, b, tolerance) || crossesAnEdge(selectionRect, a, b))
            return true;
    }
    return false;
}

bool isRectangleBorderIntersectingSelection(
    const Annotation& annotation, const QRectF& selectionRect)
{
    if (annotation.points.size() < 4)
        return false;
    const double tolerance = testedWidth(annotation.thickness, kLeastStrokeWidth) * 0.5;
    const std::array<QPointF, 4> corners = firstFourPoints(annotation);
    for (const QPointF& point : annotation.points) {
        if (RectRules::contains(selectionRect, point))
            return true;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (anyCornerWithin(selectionRect, corners[i], corners[(i + 1) % 4], tolerance))
            return true;
    }
    for (size_t i = 0; i < 4; ++i) {
        const QPointF a = corners[i];
        // The remainder joins the last corner back to the first, closing the outline.
        const QPointF b = corners[(i + 1) % 4];
        for (const Segment& edge : edgesOf(selectionRect)) {
            const QPointF c = edge[0];
            const QPointF d = edge[1];
            // Two segments that do not cross are closest at an end of one of them, so the four end
            // distances cover every near miss.
            if (segmentsCross(a, b, c, d) || distanceToLineSegment(a, c, d) <= tolerance
                || distanceToLineSegment(b, c, d) <= tolerance
                || distanceToLineSegment(c, a, b) <= tolerance
                || distanceToLineSegment(d, a, b) <= tolerance)
                return true;
        }
    }
    // A marquee inside the rectangle and further than the tolerance from its edges ends here,
    // whether the rectangle is filled or not.
    return false;
}

bool isCircleIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect)
{
    if (annotation.points.size() < 4)
        return false;
    const double tolerance = testedWidth(annotation.thickness, kLeastOutlineWidth) * 0.5;
    const EllipseOutline outline(firstFourPoints(annotation));
    // One marquee corner inside a filled ellipse is enough; an unfilled one needs all four, tested
    // at the end.
    if (annotation.filled) {
        for (const QPointF& corner : RectRules::corners(selectionRect)) {
            if (outline.contains(corner))
                return true;
        }
    }
    const std::array<Segment, 4> edges = edgesOf(selectionRect);
    // The outline is tested by its sample points, not by segments between them.
    for (const QPointF& sample : outline.samples()) {
        if (RectRules::contains(selectionRect, sample))
            return true;
        for (const Segment& edge : edges) {
            if (distanceToLineSegment(sample, edge[0], edge[1]) <= tolerance)
                return true;
        }
    }
    return !annotation.filled && isSelectionRectContainedInCircle(selectionRect, annotation);
}

bool isSelectionRectContainedInCircle(const QRectF& selectionRect, const Annotation& annotation)
{
    if (annotation.points.size() < 4)
        return false;
    const EllipseOutline outline(firstFourPoints(annotation));
    const auto corners = RectRules::corners(selectionRect);
    // An ellipse is convex, so when the four corners are inside, the whole marquee is.
    return std::all_of(corners.begin(), corners.end(),
        [&outline](QPointF corner) { return outline.contains(corner); });
}

bool isSelectionRectContainedInRectangle(const QRectF& selectionRect, const Annotation& annotation)
{
    // Needs no count check, since isPointInPolygon holds nothing for fewer than three points.
    const auto corners = RectRules::corners(selectionRect);
    return std::all_of(corners.begin(), corners.end(),
        [&annotation](QPointF corner) { return isPointInPolygon(corner, annotation.points); });
}

bool isAnnotationIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect)
{
    return geometryOf(annotation.type).touchesMarquee(annotation, selectionRect);
}

std::vector<std::size_t> annotationsTouchedByMarquee(std::span<const Annotation> annotations,
    std::span<const std::size_t> candidates, const QRectF& selectionRect,
    MarqueeExecution execution)
{
    // The kinds' tests expect a standardised rectangle, so this is done once here, before any of
    // them runs.
    const QRectF marquee = RectRules::standardized(selectionRect);
    // The marquee is captured by reference, which holds for the threads too because the mapping
    // below blocks until they finish. Positions beyond the list are skipped.
    const auto testChunk = [annotations, &marquee](std::span<const std::size_t> chunk) {
        std::vector<std::size_t> hits;
        for (const std::size_t index : chunk) {
            if (index < annotations.size()
                && isAnnotationIntersectingSelection(annotations[index], marquee))
                hits.push_back(index);
        }
        return hits;
    };
    if (execution == MarqueeExecution::sequential || candidates.size() < 2)
        return testChunk(candidates);

    // About one chunk per processor; every chunk is waited for and merged in its order.
    const std::size_t processors = std::size_t(std::max(1, QThread::idealThreadCount()));
    // At least 1, or the loop below would not advance: 3 candidates on 8 processors divide to 0.
    // With 100 candidates the size is 12, giving eight full chunks and one of 4.
    const std::size_t chunkSize = std::max<std::size_t>(1, candidates.size() / processors);
    std::vector<std::span<const std::size_t>> chunks;
    for (std::size_t start = 0; start < candidates.size(); start += chunkSize)
        chunks.push_back(candidates.subspan(start, std::min(chunkSize, candidates.size() - start)));
    // OrderedReduce merges the hits in chunk order, so the result matches the sequential one.
    // SequentialReduce runs one merge at a time, so merged needs no lock.
    return QtConcurrent::blockingMappedReduced<std::vector<std::size_t>>(
        chunks, testChunk,
        [](std::vector<std::size_t>& merged, const std::vector<std::size_t>& hits) {
            merged.insert(merged.end(), hits.begin(), hits.end());
        },
        QtConcurrent::OrderedReduce | QtConcurrent::SequentialReduce);
}
