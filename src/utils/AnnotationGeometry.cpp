/*
 * Works out the boxes and corner points of annotations from their points, stroke thickness and
 * rotation. Points are first gathered into an extent, which a general rule or the rule of the
 * annotation's kind then makes into a box. The corners follow a separate path, which reads the
 * stored bounds, so bounds have to be up to date before corners are asked for. Selections are
 * measured either by uniting stored bounds or by letting each item's kind add to a shared extent.
 */
#include "utils/AnnotationGeometry.h"

#include "models/AnnotationKind.h"
#include "utils/GeometryMath.h"
#include "utils/KindGeometry.h"
#include "utils/PointExtent.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Lines and arrows are at least this wide across when boxed.
constexpr double kMinimumLineBandWidth = 20;

using Extent = PointExtent;

Extent extentOf(const std::vector<QPointF>& points)
{
    Extent extent;
    extent.add(points);
    return extent;
}

using Corners = std::array<QPointF, 4>;

// Rounding comes after the turn, and the corners keep the order RectRules gives them. A corner 10
// to the right of the centre, turned by 45 degrees, ends 7.07 away from it on both axes.
Corners turnedCorners(const QRectF& rect, QPointF center, double degrees)
{
    const PointTurn turn(center, degrees);
    const std::array<QPointF, 4> corners = RectRules::corners(rect);
    return { roundedToHundredths(turn(corners[0])), roundedToHundredths(turn(corners[1])),
        roundedToHundredths(turn(corners[2])), roundedToHundredths(turn(corners[3])) };
}

// A band along the line from its first to its second point, half the (at least 20 wide)
// stroke on each side; a square of 20 on the start when the line has no length.
Corners lineBand(const std::vector<QPointF>& points, double thickness)
{
    // Without a second point there is no direction, and all four corners are (0, 0).
    if (points.size() < 2)
        return {};
    const QPointF start = points[0];
    const QPointF end = points[1];
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double length = std::hypot(dx, dy);
    // Written as a negation so that a NaN length lands here too; the division by the length below
    // needs a finite value above zero.
    if (!(length > 0) || !std::isfinite(length)) {
        const double half = kMinimumLineBandWidth / 2;
        return { start + QPointF(-half, -half), start + QPointF(half, -half),
            start + QPointF(half, half), start + QPointF(-half, half) };
    }
    const double width = thickness > kMinimumLineBandWidth ? thickness : kMinimumLineBandWidth;
    const double half = width * 0.5;
    // The line's direction turned by a quarter and scaled to half the width. For (0, 0) to (100,
    // 0) with thickness 4 the width is 20 and the normal (0, 10), so the corners are (0, 10),
    // (100, 10), (100, -10) and (0, -10).
    const QPointF normal(-dy / length * half, dx / length * half);
    return { start + normal, end + normal, end - normal, start - normal };
}

// A turned item boxed in its own frame: its points turned back about the centre of its stored
// bounds, boxed by its kind's rule, and the box's corners turned forward again. The turned-back
// points are only measured, never kept.
Corners boxInOwnFrame(const Annotation& annotation, const QRectF& bounds)
{
    const QPointF center = bounds.center();
    Extent unturned;
    addTurnedRounded(annotation.points, PointTurn(center, -annotation.rotation), unturned);
    // The thickness is applied before the corners are turned forward, so the room for the stroke
    // lies along the item's own axes and not the screen's.
    const QRectF ownBox = geometryOf(annotation.type).boxOfPoints(unturned, annotation.thickness);
    return turnedCorners(ownBox, center, annotation.rotation);
}

// Without a list of its own, so that an item's corners are written without an allocation.
Corners obbCorners(const Annotation& annotation)
{
    const QRectF bounds = RectRules::standardized(annotation.bounds);
    const AnnotationKindTraits& kind = traitsOf(annotation.type);
    // Tested before the rotation: the slant of a line is already in its end points, and turning
    // the band as well would count it twice.
    if (kind.isDrawnFromEndPoints)
        return lineBand(annotation.points, annotation.thickness);
    if (isZeroOrFullTurn(annotation.rotation))
        return RectRules::corners(bounds);
    // Text is framed by its stored bounds, not by its points.
    if (traitsOf(annotation.type).holdsText)
        return turnedCorners(bounds, bounds.center(), annotation.rotation);
    // A turned box keeps its turned corners as its points.
    if (kind.isDrawnAsBox && annotation.points.size() >= 4)
        return { annotation.points[0], annotation.points[1], annotation.points[2],
            annotation.points[3] };
    return boxInOwnFrame(annotation, bounds);
}

} // namespace

QRectF calculateExactBounds(const std::vector<QPointF>& points)
{
    return exactBoxOf(extentOf(points));
}

QRectF calculateRectangleBounds(const Annotation& annotation)
{
    return cornersBoxOf(extentOf(annotation.points));
}

QRectF calculateDefaultBounds(const std::vector<QPointF>& points, double thickness)
{
    return grownBoxOf(extentOf(points), thickness);
}

QRectF calculateDefaultBounds(const Annotation& annotation)
{
    return geometryOf(annotation.type)
        .boxOfPoints(extentOf(annotation.points), annotation.thickness);
}

// Fills the caller's vector and measures the turned points in the same pass, so the returned box
// belongs to the points as written.
QRectF turnPointsInto(const std::vector<QPointF>& points, QPointF center, double degrees,
    std::vector<QPointF>& turned)
{
    turned.resize(points.size());
    Extent extent;
    turnRoundedInto(points, PointTurn(center, degrees), turned, extent);
    return exactBoxOf(extent);
}

QRectF calculateBounds(const Annotation& annotation, const TextMeasurer& measurer)
{
    if (traitsOf(annotation.type).holdsText)
        return calculateTextBounds(measurer, annotation);
    return calculateDefaultBounds(annotation);
}

// For an item that has no Annotation yet: kind, points and thickness have to be enough.
QRectF calculateBounds(AnnotationType type, const std::vector<QPointF>& points, double thickness,
    const TextMeasurer& measurer)
{
    return geometryOf(type).newItemBounds(points, thickness, measurer);
}

// Unites the stored bounds as they are, so stale bounds give a stale result. No items give a null
// rectangle.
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
    const Corners corners = obbCorners(annotation);
    return { corners.begin(), corners.end() };
}

void calculateOBBPointsInto(const Annotation& annotation, std::vector<QPointF>& corners)
{
    // The corners are complete in a local array before the vector is written, so the vector may be
    // one that the annotation itself holds.
    const Corners found = obbCorners(annotation);
    corners.assign(found.begin(), found.end());
}

double pictureContentTurn(const Annotation& annotation)
{
    const double turn = std::isfinite(annotation.rotation) ? annotation.rotation : 0.0;
    const bool horizontal = annotation.isFlippedHorizontally;
    const bool vertical = annotation.isFlippedVertically;
    if (!horizontal && !vertical)
        return turn;
    if (annotation.points.size() >= 4) {
        const QPointF side = annotation.points[1] - annotation.points[0];
        if (side.x() != 0 || side.y() != 0) {
            const double degrees = std::atan2(side.y(), side.x()) * 180 / std::numbers::pi;
            // A horizontal mirror reverses the first side, which the half turn undoes. With first
            // points (100, 0) and (0, 0) the side points at 180 degrees and the result is 360,
            // which is upright; the value is not brought back below 360.
            return horizontal ? degrees + 180 : degrees;
        }
    }
    // Without a first side, as a flip leaves it: half a turn off under one mirror.
    return horizontal != vertical ? turn + 180 : turn;
}

// Chooses between the given turn and its opposite, whichever is nearer to the direction of the
// first side. The side's own angle is never returned, and mirrored items keep their turn because
// their first side may run backwards.
double turnAlongFirstSide(const Annotation& annotation, double turn)
{
    if (annotation.isFlippedHorizontally || annotation.isFlippedVertically
        || !traitsOf(annotation.type).isDrawnAsBox || annotation.points.size() != 4
        || !std::isfinite(turn))
        return turn;
    const QPointF side = annotation.points[1] - annotation.points[0];
    if (side.x() == 0 && side.y() == 0)
        return turn;
    const double sideTurn = std::atan2(side.y(), side.x()) * 180 / std::numbers::pi;
    // Gives the distance between two angles, from 0 to 180, across the wrap at 360. A turn of 350
    // and a side at 10 give 520, then 160, then 20 apart, so the turn stays. At exactly 90 it
    // stays as well.
    const double apart = std::abs(normalizedDegrees(turn - sideTurn + 180) - 180);
    return apart > 90 ? normalizedDegrees(turn + 180) : turn;
}

// Points, corners and bounds move together, so they still agree without being computed again.
void translateAnnotation(Annotation& annotation, QPointF offset)
{
    for (QPointF& point : annotation.points.edit())
        point += offset;
    for (QPointF& point : annotation.obbPoints)
        point += offset;
    annotation.bounds.translate(offset);
}

// Text keeps its stored bounds and corners. For other kinds the bounds come first, because the
// corners may be taken from them.
void recomputeOpenedGeometry(Annotation& annotation, const TextMeasurer& measurer)
{
    if (traitsOf(annotation.type).holdsText)
        return;
    annotation.bounds = calculateBounds(annotation, measurer);
    annotation.obbPoints = calculateOBBPoints(annotation);
}

void SelectionExtent::add(const Annotation& annotation)
{
    geometryOf(annotation.type).addToSelectionExtent(annotation, extent_);
}

void SelectionExtent::unite(const SelectionExtent& other)
{
    // An empty extent has no points behind its limits, so they must not take part in the
    // comparison.
    if (other.extent_.count == 0)
        return;
    extent_.minX = std::min(extent_.minX, other.extent_.minX);
    extent_.minY = std::min(extent_.minY, other.extent_.minY);
    extent_.maxX = std::max(extent_.maxX, other.extent_.maxX);
    extent_.maxY = std::max(extent_.maxY, other.extent_.maxY);
    extent_.count += other.extent_.count;
}

QRectF SelectionExtent::rect() const
{
    return extent_.rect();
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

// Unlike the overload with ids, this counts an item as often as it is listed, which leaves the box
// to the caller's choice. Every pointer is dereferenced and must not be null.
QRectF calculateSelectedAnnotationsBounds(const std::vector<const Annotation*>& selectedItems)
{
    SelectionExtent box;
    for (const Annotation* annotation : selectedItems)
        box.add(*annotation);
    return box.rect();
}
