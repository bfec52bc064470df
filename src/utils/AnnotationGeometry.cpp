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

// Running minimum and maximum of points, and how many there were.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    std::size_t count = 0;

    void add(QPointF point)
    {
        minX = std::min(minX, point.x());
        minY = std::min(minY, point.y());
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
        ++count;
    }
    QRectF rect() const
    {
        return count == 0 ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
    }
};

Extent extentOf(const std::vector<QPointF>& points)
{
    Extent extent;
    for (const QPointF& point : points)
        extent.add(point);
    return extent;
}

// The rules of calculateExactBounds and calculateDefaultBounds, on the points' extent.
QRectF exactBox(const Extent& extent)
{
    return extent.count == 0 ? QRectF() : roundedToHundredths(extent.rect());
}

QRectF defaultBox(const Extent& extent, double thickness)
{
    if (extent.count == 0)
        return {};
    const double half = std::isfinite(thickness) ? thickness * 0.5 : 0.0;
    return extent.rect().adjusted(-half, -half, half, half);
}

QRectF rectangleBox(const Extent& extent)
{
    return extent.count >= 4 ? extent.rect() : exactBox(extent);
}

// The bounds rule of each kind, measuring nothing: a text is boxed like a tool.
QRectF boxByKind(AnnotationType type, const Extent& extent, double thickness)
{
    switch (type) {
    case AnnotationType::pen:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
        return exactBox(extent);
    case AnnotationType::rectangle:
    case AnnotationType::snip:
        return rectangleBox(extent);
    case AnnotationType::text:
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return defaultBox(extent, thickness);
    }
    return defaultBox(extent, thickness);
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
// bounds, boxed by its kind's rule, and the box's corners turned forward again. The turned-back
// points are only measured, never kept.
std::vector<QPointF> boxInOwnFrame(const Annotation& annotation, const QRectF& bounds)
{
    const QPointF center = bounds.center();
    const PointTurn unturn(center, -annotation.rotation);
    Extent unturned;
    for (const QPointF& point : annotation.points)
        unturned.add(roundedToHundredths(unturn(point)));
    const QRectF ownBox = boxByKind(annotation.type, unturned, annotation.thickness);
    return turnedCorners(ownBox, center, annotation.rotation);
}

} // namespace

QRectF calculateExactBounds(const std::vector<QPointF>& points)
{
    return exactBox(extentOf(points));
}

QRectF calculateRectangleBounds(const Annotation& annotation)
{
    return rectangleBox(extentOf(annotation.points));
}

QRectF calculateDefaultBounds(const std::vector<QPointF>& points, double thickness)
{
    return defaultBox(extentOf(points), thickness);
}

QRectF calculateDefaultBounds(const Annotation& annotation)
{
    return boxByKind(annotation.type, extentOf(annotation.points), annotation.thickness);
}

QRectF turnPointsInto(const std::vector<QPointF>& points, QPointF center, double degrees,
    std::vector<QPointF>& turned)
{
    const PointTurn turn(center, degrees);
    turned.resize(points.size());
    Extent extent;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF point = roundedToHundredths(turn(points[i]));
        turned[i] = point;
        extent.add(point);
    }
    return exactBox(extent);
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

void recomputeOpenedGeometry(Annotation& annotation, const TextMeasurer& measurer)
{
    if (annotation.type == AnnotationType::text)
        return;
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
}

void SelectionExtent::add(QPointF point)
{
    // The same comparisons as Extent::add, so that a box gathered in parts equals one gathered
    // in a single pass.
    minX_ = std::min(minX_, point.x());
    minY_ = std::min(minY_, point.y());
    maxX_ = std::max(maxX_, point.x());
    maxY_ = std::max(maxY_, point.y());
    isEmpty_ = false;
}

void SelectionExtent::add(const Annotation& annotation)
{
    switch (annotation.type) {
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::snip:
        for (const QPointF& point : annotation.points)
            add(point);
        return;
    case AnnotationType::text: {
        const QRectF bounds = RectRules::standardized(annotation.bounds);
        for (const QPointF& corner : RectRules::corners(bounds))
            add(annotation.rotation == 0 ? corner
                                         : roundedToHundredths(rotatedPoint(
                                             corner, bounds.center(), annotation.rotation)));
        return;
    }
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return;
    }
}

void SelectionExtent::unite(const SelectionExtent& other)
{
    if (other.isEmpty_)
        return;
    minX_ = std::min(minX_, other.minX_);
    minY_ = std::min(minY_, other.minY_);
    maxX_ = std::max(maxX_, other.maxX_);
    maxY_ = std::max(maxY_, other.maxY_);
    isEmpty_ = false;
}

QRectF SelectionExtent::rect() const
{
    return isEmpty_ ? QRectF() : QRectF(minX_, minY_, maxX_ - minX_, maxY_ - minY_);
}

QRectF calculateSelectedAnnotationsBounds(
    const std::vector<Annotation>& annotations, const QSet<QUuid>& selectedIds)
{
    if (selectedIds.isEmpty())
        return {};
    SelectionExtent box;
    QSet<QUuid> counted; // only the first item with a selected id counts
    counted.reserve(selectedIds.size());
    for (const Annotation& annotation : annotations) {
        if (!selectedIds.contains(annotation.id) || counted.contains(annotation.id))
            continue;
        counted.insert(annotation.id);
        box.add(annotation);
    }
    return box.rect();
}

QRectF calculateSelectedAnnotationsBounds(const std::vector<const Annotation*>& selectedItems)
{
    SelectionExtent box;
    for (const Annotation* annotation : selectedItems)
        box.add(*annotation);
    return box.rect();
}
