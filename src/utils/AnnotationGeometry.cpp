#include "utils/AnnotationGeometry.h"

#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lines and arrows are at least this wide across when boxed.
constexpr double kMinimumLineBandWidth = 20;

// Running minimum and maximum of points.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    bool isEmpty = true;

    void add(QPointF point)
    {
        minX = std::min(minX, point.x());
        minY = std::min(minY, point.y());
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
        isEmpty = false;
    }
    QRectF rect() const
    {
        return isEmpty ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
    }
};

QRectF unroundedBox(const std::vector<QPointF>& points)
{
    Extent extent;
    for (const QPointF& point : points)
        extent.add(point);
    return extent.rect();
}

QRectF rectangleBounds(const std::vector<QPointF>& points)
{
    return points.size() >= 4 ? unroundedBox(points) : calculateExactBounds(points);
}

// The bounds rule of each kind, measuring nothing: a text is boxed like a tool.
QRectF defaultBoundsByKind(
    AnnotationType type, const std::vector<QPointF>& points, double thickness)
{
    switch (type) {
    case AnnotationType::pen:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
        return calculateExactBounds(points);
    case AnnotationType::rectangle:
    case AnnotationType::snip:
        return rectangleBounds(points);
    case AnnotationType::text:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return calculateDefaultBounds(points, thickness);
    }
    return calculateDefaultBounds(points, thickness);
}

std::vector<QPointF> turnedCorners(const QRectF& rect, QPointF center, double degrees)
{
    std::vector<QPointF> result;
    result.reserve(4);
    for (const QPointF& corner : RectRules::corners(rect))
        result.push_back(roundedToHundredths(rotatedPoint(corner, center, degrees)));
    return result;
}

// A band along the line from its first to its second point, half the (at least 20 wide)
// stroke on each side; a square of 20 on the start when the line has no length.
std::vector<QPointF> lineBand(const std::vector<QPointF>& points, double thickness)
{
    if (points.size() < 2)
        return std::vector<QPointF>(4, QPointF());
    const QPointF start = points[0];
    const QPointF end = points[1];
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) {
        const double half = kMinimumLineBandWidth / 2;
        return { start + QPointF(-half, -half), start + QPointF(half, -half),
            start + QPointF(half, half), start + QPointF(-half, half) };
    }
    const double width = thickness > kMinimumLineBandWidth ? thickness : kMinimumLineBandWidth;
    const double half = width * 0.5;
    const QPointF normal(-dy / length * half, dx / length * half);
    return { start + normal, end + normal, end - normal, start - normal };
}

// A turned item boxed in its own frame: its points turned back about the centre of its stored
// bounds, boxed by its kind's rule, and the box's corners turned forward again.
std::vector<QPointF> boxInOwnFrame(const Annotation& annotation, const QRectF& bounds)
{
    const QPointF center = bounds.center();
    std::vector<QPointF> unturned;
    unturned.reserve(annotation.points.size());
    const PointTurn unturn(center, -annotation.rotation);
    for (const QPointF& point : annotation.points)
        unturned.push_back(roundedToHundredths(unturn(point)));
    const QRectF ownBox = defaultBoundsByKind(annotation.type, unturned, annotation.thickness);
    return turnedCorners(ownBox, center, annotation.rotation);
}

} // namespace

QRectF calculateExactBounds(const std::vector<QPointF>& points)
{
    if (points.empty())
        return {};
    const QRectF box = unroundedBox(points);
    return roundedToHundredths(box);
}

QRectF calculateRectangleBounds(const Annotation& annotation)
{
    return rectangleBounds(annotation.points);
}

QRectF calculateDefaultBounds(const std::vector<QPointF>& points, double thickness)
{
    if (points.empty())
        return {};
    const double half = std::isfinite(thickness) ? thickness * 0.5 : 0.0;
    const QRectF box = unroundedBox(points);
    return box.adjusted(-half, -half, half, half);
}

QRectF calculateDefaultBounds(const Annotation& annotation)
{
    return defaultBoundsByKind(annotation.type, annotation.points, annotation.thickness);
}

QRectF calculateBounds(const Annotation& annotation, const TextMeasurer& measurer)
{
    if (annotation.type == AnnotationType::text)
        return calculateTextBounds(measurer, annotation);
    return calculateDefaultBounds(annotation);
}

QRectF calculateBounds(AnnotationType type, const std::vector<QPointF>& points, double thickness,
    const TextMeasurer& measurer)
{
    switch (type) {
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::snip:
        return calculateExactBounds(points);
    case AnnotationType::text: {
        TextProperties properties = defaultTextProperties();
        properties.fontSize = 3 * thickness;
        const QPointF origin = points.empty() ? QPointF() : points.front();
        return calculateTextBounds(measurer, origin, properties, false, false);
    }
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return calculateDefaultBounds(points, thickness);
    }
    return calculateDefaultBounds(points, thickness);
}

QRectF calculateSelectionBounds(const std::vector<Annotation>& annotations)
{
    if (annotations.empty())
        return {};
    QRectF result = annotations.front().bounds;
    for (std::size_t i = 1; i < annotations.size(); ++i)
        result = RectRules::united(result, annotations[i].bounds);
    return result;
}

std::vector<QPointF> calculateOBBPoints(const Annotation& annotation)
{
    const QRectF bounds = RectRules::standardized(annotation.bounds);
    const bool isUnturned = isZeroOrFullTurn(annotation.rotation);
    switch (annotation.type) {
    case AnnotationType::line:
    case AnnotationType::arrow:
        return lineBand(annotation.points, annotation.thickness);
    case AnnotationType::text:
        if (isUnturned)
            return RectRules::cornerPoints(bounds);
        return turnedCorners(bounds, bounds.center(), annotation.rotation);
    case AnnotationType::rectangle:
    case AnnotationType::snip:
    case AnnotationType::circle:
        if (isUnturned)
            return RectRules::cornerPoints(bounds);
        // A turned shape keeps its turned corners as its points.
        if (annotation.points.size() >= 4)
            return { annotation.points.begin(), annotation.points.begin() + 4 };
        return boxInOwnFrame(annotation, bounds);
    case AnnotationType::pen:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        if (isUnturned)
            return RectRules::cornerPoints(bounds);
        return boxInOwnFrame(annotation, bounds);
    }
    return RectRules::cornerPoints(bounds);
}

QRectF calculateSelectedAnnotationsBounds(
    const std::vector<Annotation>& annotations, const QSet<QUuid>& selectedIds)
{
    if (selectedIds.isEmpty())
        return {};
    Extent extent;
    QSet<QUuid> counted; // only the first item with a selected id counts
    counted.reserve(selectedIds.size());
    for (const Annotation& annotation : annotations) {
        if (!selectedIds.contains(annotation.id) || counted.contains(annotation.id))
            continue;
        counted.insert(annotation.id);
        switch (annotation.type) {
        case AnnotationType::pen:
        case AnnotationType::rectangle:
        case AnnotationType::circle:
        case AnnotationType::line:
        case AnnotationType::arrow:
        case AnnotationType::snip:
            for (const QPointF& point : annotation.points)
                extent.add(point);
            break;
        case AnnotationType::text: {
            const QRectF bounds = RectRules::standardized(annotation.bounds);
            for (const QPointF& corner : RectRules::corners(bounds))
                extent.add(annotation.rotation == 0 ? corner
                                                    : roundedToHundredths(rotatedPoint(corner,
                                                        bounds.center(), annotation.rotation)));
            break;
        }
        case AnnotationType::move:
        case AnnotationType::eraser:
        case AnnotationType::hand:
            break;
        }
    }
    return extent.rect();
}
