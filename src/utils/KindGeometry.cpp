/*
 * Gives each kind of item a constant table of function pointers, so that callers ask geometryOf
 * for the table and need no switch of their own. The small functions at the top adapt shared box
 * rules, hit tests and reach boxes to the signatures the tables need. The marquee and hit tests
 * live in other files, which in turn come back here through geometryOf. The box rules at the end
 * work on an extent alone and serve several tables.
 */
#include "utils/KindGeometry.h"

#include "utils/GeometryMath.h"
#include "utils/HitTest.h"
#include "utils/HitTestIndex.h"
#include "utils/MarqueeHitTest.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace {

PointExtent pointsExtent(const std::vector<QPointF>& points)
{
    PointExtent extent;
    extent.add(points);
    return extent;
}

// The stroke width is accepted only to fit boxOfPoints; this box does not grow with it.
QRectF exactBoxOfPoints(const PointExtent& extent, double)
{
    return exactBoxOf(extent);
}

QRectF cornersBoxOfPoints(const PointExtent& extent, double)
{
    return cornersBoxOf(extent);
}

QRectF exactBoxOfNewItem(const std::vector<QPointF>& points, double, const TextMeasurer&)
{
    return exactBoxOf(pointsExtent(points));
}

QRectF grownBoxOfNewItem(const std::vector<QPointF>& points, double thickness, const TextMeasurer&)
{
    return grownBoxOf(pointsExtent(points), thickness);
}

// An empty text of font size 3 × thickness measured at the first point.
QRectF emptyTextBox(
    const std::vector<QPointF>& points, double thickness, const TextMeasurer& measurer)
{
    TextProperties properties = defaultTextProperties();
    properties.fontSize = 3 * thickness;
    // Without points the text is measured at (0, 0).
    const QPointF origin = points.empty() ? QPointF() : points.front();
    return calculateTextBounds(measurer, origin, properties, false, false);
}

void addPoints(const Annotation& annotation, PointExtent& extent)
{
    extent.add(annotation.points);
}

void addTurnedCorners(const Annotation& annotation, PointExtent& extent)
{
    const QRectF bounds = RectRules::standardized(annotation.bounds);
    const PointTurn turn(bounds.center(), annotation.rotation);
    // Only turned corners are rounded; those of an unturned box go in exactly as stored.
    for (const QPointF& corner : RectRules::corners(bounds))
        extent.add(annotation.rotation == 0 ? corner : roundedToHundredths(turn(corner)));
}

void addNothing(const Annotation&, PointExtent&)
{
}

bool isPointOnArrow(QPointF point, const Annotation& annotation)
{
    return isPointOnPath(point, annotation) || isPointOnArrowHead(point, annotation);
}

bool neverOn(QPointF, const Annotation&)
{
    return false;
}

bool neverTouched(const Annotation&, const QRectF&)
{
    return false;
}

// Wraps the box in an optional to fit hitReach. An item without points therefore still has a
// reach, the zero rectangle, and stays in the index.
std::optional<QRectF> strokeReach(const Annotation& annotation)
{
    return strokeHitReach(annotation);
}

std::optional<QRectF> turnedBoxReach(const Annotation& annotation)
{
    return turnedBoxHitReach(annotation);
}

// Nothing here makes HitTestIndex::rebuild leave the item out altogether.
std::optional<QRectF> noReach(const Annotation&)
{
    return std::nullopt;
}

double halfStrokePadding(const Annotation& annotation)
{
    return annotation.thickness / 2;
}

// A round corner reaches out as far as its radius.
double boxPadding(const Annotation& annotation)
{
    // Thickness 4 with corner radius 12 gives max(2, 12) = 12.
    return std::max(annotation.thickness / 2, annotation.cornerRadius);
}

double arrowPadding(const Annotation& annotation)
{
    // Four times the padding of a pen of the same width: thickness 3 gives 6 rather than 1.5.
    return 2 * annotation.thickness;
}

double textPadding(const Annotation&)
{
    return 2;
}

// The fields must stay in the order KindGeometry declares them. One left out would be a null
// pointer, and callers such as hitTestReach call through the table without checking.
constexpr KindGeometry penGeometry {
    .boxOfPoints = exactBoxOfPoints,
    .newItemBounds = exactBoxOfNewItem,
    .addToSelectionExtent = addPoints,
    .isPointOn = isPointOnPath,
    .touchesMarquee = isPathIntersectingSelection,
    .hitReach = strokeReach,
    .exportPadding = halfStrokePadding,
};

// A copy of the pen's table, so a change to the pen's functions changes lines too.
constexpr KindGeometry lineGeometry = penGeometry;

// The head counts for a point, not for a marquee.
constexpr KindGeometry arrowGeometry {
    .boxOfPoints = exactBoxOfPoints,
    .newItemBounds = exactBoxOfNewItem,
    .addToSelectionExtent = addPoints,
    .isPointOn = isPointOnArrow,
    .touchesMarquee = isPathIntersectingSelection,
    .hitReach = strokeReach,
    .exportPadding = arrowPadding,
};

// The two box functions differ for four points: boxOfPoints keeps the corners' box unrounded,
// while newItemBounds rounds it to hundredths.
constexpr KindGeometry rectangleGeometry {
    .boxOfPoints = cornersBoxOfPoints,
    .newItemBounds = exactBoxOfNewItem,
    .addToSelectionExtent = addPoints,
    .isPointOn = isPointOnRectangle,
    .touchesMarquee = isRectangleBorderIntersectingSelection,
    .hitReach = strokeReach,
    .exportPadding = boxPadding,
};

constexpr KindGeometry snipGeometry {
    .boxOfPoints = cornersBoxOfPoints,
    .newItemBounds = exactBoxOfNewItem,
    .addToSelectionExtent = addPoints,
    .isPointOn = isPointOnSnip,
    .touchesMarquee = isRectangleBorderIntersectingSelection,
    .hitReach = strokeReach,
    .exportPadding = boxPadding,
};

// Unlike a rectangle, a circle has its box rounded even when it has four points.
constexpr KindGeometry circleGeometry {
    .boxOfPoints = exactBoxOfPoints,
    .newItemBounds = exactBoxOfNewItem,
    .addToSelectionExtent = addPoints,
    .isPointOn = isPointOnCircle,
    .touchesMarquee = isCircleIntersectingSelection,
    .hitReach = strokeReach,
    .exportPadding = boxPadding,
};

// Its bounds are measured from its text (calculateTextBounds); unmeasured it is boxed as a
// tool is.
constexpr KindGeometry textGeometry {
    .boxOfPoints = grownBoxOf,
    .newItemBounds = emptyTextBox,
    .addToSelectionExtent = addTurnedCorners,
    .isPointOn = isPointOnText,
    .touchesMarquee = isTextIntersectingSelection,
    .hitReach = turnedBoxReach,
    .exportPadding = textPadding,
};

// noReach and neverOn belong together: an item without a reach is not in the index, so a point
// test that could hold would never be asked by topmostAt.
constexpr KindGeometry toolGeometry {
    .boxOfPoints = grownBoxOf,
    .newItemBounds = grownBoxOfNewItem,
    .addToSelectionExtent = addNothing,
    .isPointOn = neverOn,
    .touchesMarquee = neverTouched,
    .hitReach = noReach,
    .exportPadding = halfStrokePadding,
};

} // namespace

// The tables are constants that last as long as the program, so the reference may be kept.
const KindGeometry& geometryOf(AnnotationType type)
{
    // No default: a new kind is named here by the compiler until its geometry is written.
    switch (type) {
    case AnnotationType::pen:
        return penGeometry;
    case AnnotationType::rectangle:
        return rectangleGeometry;
    case AnnotationType::circle:
        return circleGeometry;
    case AnnotationType::line:
        return lineGeometry;
    case AnnotationType::arrow:
        return arrowGeometry;
    case AnnotationType::text:
        return textGeometry;
    case AnnotationType::snip:
        return snipGeometry;
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return toolGeometry;
    }
    return toolGeometry; // only a value outside the kinds gets here
}

QRectF exactBoxOf(const PointExtent& extent)
{
    return extent.count == 0 ? QRectF() : roundedToHundredths(extent.rect());
}

QRectF grownBoxOf(const PointExtent& extent, double thickness)
{
    if (extent.count == 0)
        return {};
    // A thickness that is not finite grows the box by nothing. With thickness 6, a box from (10,
    // 10) to (20, 20) becomes (7, 7) to (23, 23).
    const double half = std::isfinite(thickness) ? thickness * 0.5 : 0.0;
    return extent.rect().adjusted(-half, -half, half, half);
}

QRectF cornersBoxOf(const PointExtent& extent)
{
    // Three points or fewer do not make the four corners yet, so they fall back to the rounded
    // box, or the zero rectangle when there are none.
    return extent.count >= 4 ? extent.rect() : exactBoxOf(extent);
}
