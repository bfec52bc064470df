/*
 * Turns one board item into the JSON layer of a design-tool document.
 * convertAnnotationToSketchLayer works out the frame with sketchLayerFrame, fills in the members
 * that the layers share, then lets the builder for the item's type add or replace members. Frames
 * are relative to the artboard's top left corner, while path points are fractions of a frame from
 * 0 to 1. Drawn points therefore pass through transformPointsToArtboardCoordinates before
 * normalizePoints, and the frame given to the latter must already be relative to the artboard.
 */
#include "commands/SketchLayers.h"

#include "commands/SketchLayers_Internal.h"
#include "commands/SketchStyle.h"
#include "models/Annotation.h"
#include "models/AnnotationKind.h"
#include "utils/RoundedShapePath.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using SketchStyle::createSketchStyle;

namespace {

// The barb of an arrow head leaves the shaft at 30°.
constexpr double kCos30 = 0.8660254037844387;
constexpr double kSin30 = 0.49999999999999994;
// A frame side at or below this is divided as this, so that points stay finite.
constexpr double kMinimumSide = 0.1;

// The upper limit of bounded is excluded, so the number runs from 1 to 99. It is random and not
// counted, so two items may get the same name.
QString generatedName(AnnotationType type)
{
    QString kind = rawValue(type);
    if (!kind.isEmpty())
        kind[0] = kind[0].toUpper();
    return kind + QLatin1Char(' ') + QString::number(QRandomGenerator::global()->bounded(1, 100));
}

SketchJson frameObject(const QRectF& frame)
{
    return SketchJson::Object {
        { "_class", "rect" },
        { "constrainProportions", false },
        { "height", frame.height() },
        { "width", frame.width() },
        { "x", frame.x() },
        { "y", frame.y() },
    };
}

SketchJson exportOptions()
{
    return SketchJson::Object {
        { "_class", "exportOptions" },
        { "exportFormats", SketchJson::emptyArray() },
        { "includedLayerIds", SketchJson::emptyArray() },
        { "layerOptions", 0 },
        { "shouldTrim", false },
    };
}

// The unit points of drawn points within `reference` (artboard-relative).
std::vector<QPointF> unitPoints(
    const std::vector<QPointF>& points, const QRectF& artboardBounds, const QRectF& reference)
{
    // The shift comes first because the reference is relative to the artboard and the drawn points
    // are not. Dividing unshifted points would move them all by the artboard's corner.
    return SketchLayers::normalizePoints(
        SketchLayers::transformPointsToArtboardCoordinates(points, artboardBounds), reference);
}

void addShapeHeader(SketchJson& layer, bool closed)
{
    layer.set("_class", "shapePath");
    layer.set("isClosed", closed);
    layer.set("edited", true);
    layer.set("pointRadiusBehaviour", 1);
}

// A clear fill and a false where areaStyle passes the item's filled flag leave an open path with
// only its stroke.
SketchJson lineStyle(const Annotation& annotation, const QRectF& artboardBounds)
{
    return createSketchStyle(Color::clear(), annotation.borderStyle, annotation.thickness, false,
        true, &annotation, artboardBounds);
}

SketchJson areaStyle(const Annotation& annotation, const QRectF& artboardBounds)
{
    return createSketchStyle(annotation.fillStyle, annotation.borderStyle, annotation.thickness,
        annotation.filled, false, &annotation, artboardBounds);
}

void buildPen(SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame,
    const QRectF& artboardBounds)
{
    addShapeHeader(layer, false);
    // The layer keeps its header and the shared members but gets neither points nor a style.
    if (annotation.points.size() < 2)
        return;
    const std::vector<QPointF> units = unitPoints(annotation.points, artboardBounds, frame.rect);
    SketchJson::Array points;
    points.reserve(units.size());
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The first point has no curve coming in and the last none going out. Three points give
        // the from and to flags false/true, true/true and true/false.
        points.push_back(sketchCurvePoint(sketchPointText(units[i].x(), units[i].y()), 0, i > 0,
            i + 1 < n, CurvePointKind::withCurveModeIntegerRadius));
    }
    layer.set("points", std::move(points));
    layer.set("style", lineStyle(annotation, artboardBounds));
}

void buildRectangle(SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame,
    const QRectF& artboardBounds)
{
    const SketchCornerRadii radii = sketchCornerRadii(annotation);
    // The frame of a turned box is the box before turning, and the layer's rotation member turns
    // it. The points are then just the frame's four corners. Otherwise the frame is the item's
    // bounds, and the points have to describe the shape within it.
    if (frame.isTurnedBox) {
        layer.set("_class", "rectangle");
        layer.set("edited", false);
        layer.set("isClosed", true);
        layer.set("pointRadiusBehaviour", 1);
        layer.set("fixedRadius", annotation.cornerRadius);
        layer.set("hasConvertedToNewRoundCorners", true);
        layer.set("needsConvertionToNewRoundCorners", false);
        // A flip is a turn of the box with the flag set: in the unturned box a horizontal flip
        // trades top and bottom, a vertical one left and right. Indexes into TL, TR, BR, BL.
        static constexpr int order[2][2][4] = {
            { { 0, 1, 2, 3 }, { 1, 0, 3, 2 } },
            { { 3, 2, 1, 0 }, { 2, 3, 0, 1 } },
        };
        const double stored[4]
            = { radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft };
        // With a radius of 8 at the top left and 0 elsewhere, a horizontal flip picks 3, 2, 1, 0
        // and gives 0, 0, 0, 8, so the round corner moves to the bottom left. With both flips it
        // moves to the bottom right.
        const int(&pick)[4] = order[annotation.isFlippedHorizontally ? 1 : 0]
                                   [annotation.isFlippedVertically ? 1 : 0];
        const double corners[4]
            = { stored[pick[0]], stored[pick[1]], stored[pick[2]], stored[pick[3]] };
        layer.set("points", sketchUnitCorners(corners, CurvePointKind::withCurveMode));
    } else {
        layer.set("_class", "shapePath");
        layer.set("edited", true);
        layer.set("isClosed", true);
        layer.set("pointRadiusBehaviour", 1);
        layer.set("fixedRadius", annotation.cornerRadius);
        layer.set("hasConvertedToNewRoundCorners", true);
        // With fewer than four points there are no corners to follow, so the shape fills the whole
        // frame.
        if (annotation.points.size() < 4) {
            const double corners[4]
                = { radii.topLeft, radii.topRight, radii.bottomRight, radii.bottomLeft };
            layer.set("points", sketchUnitCorners(corners, CurvePointKind::plain));
        } else {
            // The item's own points are used, so a shape whose points are not the corners of its
            // bounds keeps its form.
            layer.set("points", sketchPointList(annotation, frame.rect, artboardBounds));
        }
    }
    layer.set("style", areaStyle(annotation, artboardBounds));
}

void buildCircle(SketchJson& layer, const Annotation& annotation, const QRectF& artboardBounds)
{
    layer.set("_class", "oval");
    // The bounds serve only as a fallback for an item without points; otherwise the box of the
    // points replaces them.
    double minX = annotation.bounds.left();
    double minY = annotation.bounds.top();
    double maxX = annotation.bounds.right();
    double maxY = annotation.bounds.bottom();
    if (!annotation.points.empty()) {
        const QRectF box = calculateBoundingBox(annotation.points);
        minX = box.left();
        minY = box.top();
        maxX = box.right();
        maxY = box.bottom();
    }
    // Replaces the frame set with the shared members, which came from the bounds and may differ
    // from the points' box.
    layer.set("frame",
        frameObject(QRectF(
            minX - artboardBounds.left(), minY - artboardBounds.top(), maxX - minX, maxY - minY)));
    // A turned circle becomes the unturned oval of its points' box.
    if (annotation.rotation == 0)
        layer.set("rotation", -annotation.rotation);
    else
        layer.set("rotation", 0);
    layer.set("style", areaStyle(annotation, artboardBounds));
}

void buildLine(SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame,
    const QRectF& artboardBounds)
{
    addShapeHeader(layer, false);
    if (annotation.points.size() < 2)
        return;
    const double half = annotation.thickness / 2;
    // The ends are measured in a box half a thickness larger on each side, which also gives a
    // level line some height to divide by. For a line from (0, 0) to (100, 0) of thickness 4 with
    // a 100 × 0 frame, the box is 104 × 4 from (-2, -2), and the ends become about (0.019, 0.5)
    // and (0.981, 0.5).
    const QRectF grown = frame.rect.adjusted(-half, -half, half, half);
    // Only the first and last points count; points between them have no effect on the layer.
    const std::vector<QPointF> ends = unitPoints(
        { annotation.points.front(), annotation.points.back() }, artboardBounds, grown);
    SketchJson::Array points;
    for (const QPointF& p : ends) {
        points.push_back(sketchCurvePoint(sketchPointText(p.x(), p.y()), 0, false, false,
            CurvePointKind::withCurveModeIntegerRadius));
    }
    layer.set("points", std::move(points));
    layer.set("style", lineStyle(annotation, artboardBounds));
}

void buildArrow(SketchJson& layer, const Annotation& annotation, const SketchLayerFrame& frame,
    const QRectF& artboardBounds)
{
    addShapeHeader(layer, false);
    if (annotation.points.size() < 2)
        return;
    const std::vector<QPointF> ends = unitPoints(
        { annotation.points.front(), annotation.points.back() }, artboardBounds, frame.rect);
    const QPointF s = ends[0];
    const QPointF e = ends[1];
    const double dx = e.x() - s.x();
    const double dy = e.y() - s.y();
    const double length = std::sqrt(dx * dx + dy * dy);
    // Ends that fall on the same unit point give no direction, and dividing by the length would
    // give values that are not finite. Such a layer gets its style but no points.
    if (length > 0) {
        // The head length is in points; as a fraction of the frame's width it is divided by
        // that width with the floor the unit coordinates use, so it stays finite.
        const double head
            = std::max(12.0, 3 * annotation.thickness) / std::max(frame.rect.width(), kMinimumSide);
        // The direction from start to end with length 1; both barbs are this direction reversed
        // and turned by 30° one way or the other.
        const double ux = dx / length;
        const double uy = dy / length;
        // For an arrow pointing right the direction is (1, 0), so this barb ends 0.866 heads
        // behind the tip and half a head above it, and the other one as far below it.
        const QPointF a(
            e.x() - head * (ux * kCos30 - uy * kSin30), e.y() - head * (ux * kSin30 + uy * kCos30));
        const QPointF b(
            e.x() - head * (ux * kCos30 + uy * kSin30), e.y() - head * (uy * kCos30 - ux * kSin30));
        SketchJson::Array points;
        // The path goes back to the tip between the barbs, so one open path draws the shaft and
        // both sides of the head.
        for (const QPointF& p : { s, e, a, e, b }) {
            points.push_back(sketchCurvePoint(sketchPointText(p.x(), p.y()), 0, false, false,
                CurvePointKind::withCurveModeIntegerRadius));
        }
        layer.set("points", std::move(points));
    }
    layer.set("style", lineStyle(annotation, artboardBounds));
}

} // namespace

// A corner's own radius wins even when it is 0: a common radius of 6 with a top left radius of 0
// gives 0, 6, 6, 6.
SketchCornerRadii sketchCornerRadii(const Annotation& annotation)
{
    const double fallback = annotation.cornerRadius;
    return {
        annotation.topLeftRadius.value_or(fallback),
        annotation.topRightRadius.value_or(fallback),
        annotation.bottomRightRadius.value_or(fallback),
        annotation.bottomLeftRadius.value_or(fallback),
    };
}

// Both curve handles lie on the point itself, so the segments stay straight whatever the two flags
// say. The integer kind ignores the radius passed in and writes a whole 0.
SketchJson sketchCurvePoint(const QString& pointText, double radius, bool hasCurveFrom,
    bool hasCurveTo, CurvePointKind kind)
{
    SketchJson point = SketchJson::Object {
        { "_class", "curvePoint" },
        { "cornerRadius",
            kind == CurvePointKind::withCurveModeIntegerRadius ? SketchJson(0)
                                                               : SketchJson(radius) },
        { "cornerStyle", 0 },
        { "curveFrom", pointText },
        { "curveTo", pointText },
        { "hasCurveFrom", hasCurveFrom },
        { "hasCurveTo", hasCurveTo },
        { "point", pointText },
    };
    if (kind != CurvePointKind::plain)
        point.set("curveMode", 1);
    return point;
}

// The corners go clockwise from the top left, and the radii must hold four values in that same
// order.
SketchJson::Array sketchUnitCorners(const double radii[4], CurvePointKind kind)
{
    static const char* const texts[4] = { "{0, 0}", "{1, 0}", "{1, 1}", "{0, 1}" };
    SketchJson::Array points;
    for (int i = 0; i < 4; ++i) {
        points.push_back(
            sketchCurvePoint(QString::fromLatin1(texts[i]), radii[i], false, false, kind));
    }
    return points;
}

SketchJson::Array sketchPointList(
    const Annotation& annotation, const QRectF& frame, const QRectF& artboardBounds)
{
    const std::vector<QPointF> units = unitPoints(annotation.points, artboardBounds, frame);
    SketchJson::Array points;
    points.reserve(units.size());
    // The index picks the radius, so the first four points are taken as top left, top right,
    // bottom right and bottom left. Points after them get the common radius.
    for (std::size_t i = 0; i < units.size(); ++i) {
        points.push_back(sketchCurvePoint(sketchPointText(units[i].x(), units[i].y()),
            SketchLayers::getCornerRadiusForIndex(annotation, int(i)), false, false,
            CurvePointKind::plain));
    }
    return points;
}

SketchLayerFrame sketchLayerFrame(const Annotation& annotation, const QRectF& artboardBounds)
{
    // Without four points the box before turning cannot be worked out, and without a turn the
    // bounds are that box already, so both cases use the bounds.
    const bool turnedBox
        = (annotation.type == AnnotationType::rectangle || annotation.type == AnnotationType::snip)
        && annotation.points.size() >= 4 && annotation.rotation != 0;
    const QRectF box
        = turnedBox ? SketchLayers::calculateUnrotatedRectangle(annotation) : annotation.bounds;
    return { box.translated(-artboardBounds.topLeft()), turnedBox };
}

namespace SketchLayers {

std::optional<SketchJson> convertAnnotationToSketchLayer(
    const Annotation& annotation, const QRectF& artboardBounds, const ImageMap& imageMap)
{
    const AnnotationType type = annotation.type;
    // Types that leave no item on the board have nothing to convert, and the caller skips them.
    if (!traitsOf(type).leavesItem)
        return std::nullopt;
    const SketchLayerFrame frame = sketchLayerFrame(annotation, artboardBounds);
    const bool pathCarriesDirection = traitsOf(type).isDrawnFromEndPoints;
    // The points of an item drawn from its end points already slope the right way; writing its
    // rotation too would turn it twice. For the others the sign is reversed when the member is
    // written.
    const double angle = pathCarriesDirection ? 0.0 : annotation.rotation;
    // Members shared by the types, set before the builder runs so that it can replace them, as
    // buildCircle does with the frame and the rotation. The flip members stay false, since
    // buildRectangle expresses the flips of a turned box through the order of its corner radii.
    SketchJson layer = SketchJson::Object {
        { "do_objectID", SketchStyle::newObjectId() },
        { "name", annotation.name.isEmpty() ? generatedName(type) : annotation.name },
        { "isVisible", true },
        { "isLocked", false },
        { "isTemplate", false },
        { "hasCustomPrototypeVisibility", false },
        { "prototypeVisibility", 1 },
        { "prototypeVisibilityTrigger", 2 },
        { "layerListExpandedType", 1 },
        { "booleanOperation", -1 },
        { "isFixedToViewport", false },
        { "isFlippedHorizontal", false },
        { "isFlippedVertical", false },
        { "resizingConstraint", 63 },
        { "resizingType", 0 },
        { "rotation", -angle },
        { "shouldBreakMaskChain", false },
        { "frame", frameObject(frame.rect) },
        { "clippingMaskMode", 0 },
        { "hasClippingMask", false },
        { "prototypeScrolling", 0 },
        { "exportOptions", exportOptions() },
    };
    switch (type) {
    case AnnotationType::pen:
        buildPen(layer, annotation, frame, artboardBounds);
        break;
    case AnnotationType::rectangle:
        buildRectangle(layer, annotation, frame, artboardBounds);
        break;
    case AnnotationType::circle:
        buildCircle(layer, annotation, artboardBounds);
        break;
    case AnnotationType::line:
        buildLine(layer, annotation, frame, artboardBounds);
        break;
    case AnnotationType::arrow:
        buildArrow(layer, annotation, frame, artboardBounds);
        break;
    case AnnotationType::text:
        buildSketchTextLayer(layer, annotation, frame);
        break;
    case AnnotationType::snip:
        buildSketchBitmapLayer(layer, annotation, frame, artboardBounds, imageMap);
        break;
    // Listed so that the switch names these types too; they add nothing to the shared members.
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        break;
    }
    return layer;
}

QRectF calculateUnrotatedRectangle(const Annotation& annotation)
{
    const std::vector<QPointF>& p = annotation.points;
    if (p.size() < 4)
        return annotation.bounds;
    // Turning changes neither the side lengths nor the centre, so both can be read from the turned
    // corners, which must follow one another round the box. A 4 × 2 box turned by 90° about the
    // origin has corners (1, -2), (1, 2), (-1, 2) and (-1, -2). They give a width of 4, a height
    // of 2 and the centre (0, 0), hence the rectangle at (-2, -1).
    const double width = std::hypot(p[1].x() - p[0].x(), p[1].y() - p[0].y());
    const double height = std::hypot(p[2].x() - p[1].x(), p[2].y() - p[1].y());
    const QPointF centre = (p[0] + p[1] + p[2] + p[3]) / 4;
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

std::vector<QPointF> normalizePoints(const std::vector<QPointF>& points, const QRectF& bounds)
{
    // Written so that a width that is not a number fails the comparison and takes the floor as
    // well.
    const double w = bounds.width() > kMinimumSide ? bounds.width() : kMinimumSide;
    const double h = bounds.height() > kMinimumSide ? bounds.height() : kMinimumSide;
    // std::clamp hands a value that is not a number back unchanged, so that case is caught first
    // and put in the middle. Infinite values end up at 0 or 1. With bounds from 10 and a width of
    // 60, an x of 25 gives 0.25 and an x of 100 is held at 1.
    const auto clamp
        = [](double value) { return std::isnan(value) ? 0.5 : std::clamp(value, 0.0, 1.0); };
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const QPointF& p : points)
        result.emplace_back(clamp((p.x() - bounds.left()) / w), clamp((p.y() - bounds.top()) / h));
    return result;
}

// Indexes run clockwise from the top left; any other index, a negative one included, gets the
// common radius.
double getCornerRadiusForIndex(const Annotation& annotation, int index)
{
    const SketchCornerRadii radii = sketchCornerRadii(annotation);
    switch (index) {
    case 0:
        return radii.topLeft;
    case 1:
        return radii.topRight;
    case 2:
        return radii.bottomRight;
    case 3:
        return radii.bottomLeft;
    default:
        return annotation.cornerRadius;
    }
}

std::vector<QPointF> transformPointsToArtboardCoordinates(
    const std::vector<QPointF>& points, const QRectF& artboardBounds)
{
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const QPointF& p : points)
        result.push_back(p - artboardBounds.topLeft());
    return result;
}

} // namespace SketchLayers
