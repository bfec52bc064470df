#include "ui/canvas/AnnotationShapes.h"

#include "models/AnnotationKind.h"
#include "utils/AnnotationPaths.h"
#include "utils/RoundedShapePath.h"
#include "utils/StrokeOutline.h"

#include <QHash>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMiterLimit = 10;

// The first `count` points, or all of them when there are fewer.
PointList firstPoints(const PointList& points, std::size_t count)
{
    const auto end = points.begin() + std::ptrdiff_t(std::min(count, points.size()));
    return std::vector<QPointF>(points.begin(), end);
}

PointList pointsOf(const QPolygonF& polygon)
{
    return std::vector<QPointF>(polygon.begin(), polygon.end());
}

// A rectangle of the bounds' size turned about its centre, optionally with the circle of the
// smaller side inside it: the outline of items whose geometry is their box.
std::vector<OutlinePolyline> turnedBoundsOutline(
    const Annotation& annotation, bool withCircle, double tolerance)
{
    const QRectF& bounds = annotation.bounds;
    QTransform place;
    place.translate(bounds.center().x(), bounds.center().y());
    place.rotate(std::isfinite(annotation.rotation) ? annotation.rotation : 0);
    const QRectF local(-bounds.width() / 2, -bounds.height() / 2, bounds.width(), bounds.height());
    std::vector<OutlinePolyline> outline { { pointsOf(place.map(QPolygonF(local))), true } };
    if (withCircle) {
        const double radius = std::min(bounds.width(), bounds.height()) / 2;
        QPainterPath circle;
        circle.addEllipse(QPointF(0, 0), radius, radius);
        for (const QPolygonF& line : flattenedSubpaths(place.map(circle), tolerance))
            outline.push_back({ pointsOf(line), true });
    }
    return outline;
}

// The outline of a line or arrow: its first two points, and an arrow's head strokes (the one
// at +30° first).
std::vector<OutlinePolyline> lineOutline(const Annotation& annotation)
{
    const auto& points = annotation.points;
    if (points.size() < 2)
        return {};
    std::vector<OutlinePolyline> outline { { PointList { points[0], points[1] }, false } };
    if (traitsOf(annotation.type).hasArrowHead) {
        if (const auto wings = arrowHeadEnds(points.front(), points.back(), annotation.thickness)) {
            outline.push_back({ PointList { points.back(), wings->second }, false });
            outline.push_back({ PointList { points.back(), wings->first }, false });
        }
    }
    return outline;
}

double strokeWidthOf(const Annotation& annotation)
{
    return std::isfinite(annotation.thickness) && annotation.thickness > 0 ? annotation.thickness
                                                                           : 0.0;
}

// Vertices per piece of an opaque stroke: round caps where two pieces meet make exactly the
// round join between them.
constexpr qsizetype kPieceVertices = 16;

bool isOpaque(const ColorStyle& style)
{
    if (style.isSolid())
        return style.solidColor().opacity >= 1;
    const auto& colors = style.gradientValue().colors;
    return std::all_of(
        colors.begin(), colors.end(), [](const Color& color) { return color.opacity >= 1; });
}

// Open subpaths stroked with round caps and joins.
std::vector<FillArea> roundStroke(
    const std::vector<QPolygonF>& lines, double width, double tolerance, bool opaque)
{
    std::vector<QPolygonF> outlines;
    for (const QPolygonF& line : lines) {
        if (!opaque || line.size() <= kPieceVertices) {
            outlines.push_back(roundStrokeOutline(line, width, tolerance));
            continue;
        }
        for (qsizetype start = 0; start + 1 < line.size(); start += kPieceVertices)
            outlines.push_back(
                roundStrokeOutline(line.mid(start, kPieceVertices + 1), width, tolerance));
    }
    std::vector<FillArea> pieces;
    if (opaque) {
        pieces.reserve(outlines.size());
        for (QPolygonF& outline : outlines)
            pieces.emplace_back(std::vector<QPolygonF> { std::move(outline) });
    } else {
        pieces.emplace_back(std::move(outlines));
    }
    return pieces;
}

// Closed subpaths stroked with miter joins, one ring each.
std::vector<FillArea> miterStroke(
    const std::vector<QPolygonF>& lines, double width, double tolerance)
{
    std::vector<QPolygonF> outlines;
    for (const QPolygonF& line : lines)
        outlines.push_back(miterStrokeOutline(line, width, kMiterLimit, tolerance));
    std::vector<FillArea> pieces;
    pieces.emplace_back(std::move(outlines));
    return pieces;
}

std::size_t bytesOf(const std::vector<QPolygonF>& polygons)
{
    std::size_t bytes = polygons.size() * sizeof(QPolygonF);
    for (const QPolygonF& polygon : polygons)
        bytes += std::size_t(polygon.capacity()) * sizeof(QPointF);
    return bytes;
}

std::size_t bytesOf(const std::vector<FillArea>& areas)
{
    std::size_t bytes = areas.capacity() * sizeof(FillArea);
    for (const FillArea& area : areas)
        bytes += area.memoryBytes();
    return bytes;
}

QRectF boundsOf(const std::vector<OutlinePolyline>& outline)
{
    QRectF bounds;
    for (const OutlinePolyline& line : outline)
        bounds = bounds.united(calculateBoundingBox(line.points));
    return bounds;
}

// What each kind puts into its shapes before they are stroked and filled: the kind of
// content, the selection outline and whether it takes resize handles; it returns the path the
// content follows (none for a text, whose glyphs are its content, and for the tools).
using KindShapes = QPainterPath (*)(const Annotation& annotation, double tolerance,
    const TextOutline* laidOutText, AnnotationShapes& shapes);

QPainterPath penShapes(
    const Annotation& annotation, double tolerance, const TextOutline*, AnnotationShapes& shapes)
{
    const auto& points = annotation.points;
    shapes.kind = ContentKind::strokedPath;
    // The stroke's own points, shared with the item rather than copied.
    shapes.outline = { { points, false } };
    return smoothPath(points, tolerance);
}

QPainterPath lineShapes(
    const Annotation& annotation, double, const TextOutline*, AnnotationShapes& shapes)
{
    shapes.kind = ContentKind::strokedPath;
    shapes.outline = lineOutline(annotation);
    return straightLinePath(annotation.points);
}

QPainterPath arrowShapes(
    const Annotation& annotation, double, const TextOutline*, AnnotationShapes& shapes)
{
    shapes.kind = ContentKind::strokedPath;
    shapes.outline = lineOutline(annotation);
    return arrowPath(annotation.points, annotation.thickness);
}

// Without its four points a circle is outlined by its box and the circle inside it.
QPainterPath circleShapes(
    const Annotation& annotation, double tolerance, const TextOutline*, AnnotationShapes& shapes)
{
    const auto& points = annotation.points;
    shapes.takesResizeHandles = true;
    if (points.size() < 4) {
        shapes.outline = turnedBoundsOutline(annotation, true, tolerance);
        return {};
    }
    shapes.kind = ContentKind::shape;
    QPainterPath path = bezierEllipsePath(points);
    shapes.outline = { { firstPoints(points, 4), true } };
    for (const QPolygonF& line : flattenedSubpaths(path, tolerance))
        shapes.outline.push_back({ pointsOf(line), true });
    return path;
}

// A rectangle, and a snip's frame: a box of four corners, rounded.
QPainterPath roundedBoxShapes(const Annotation& annotation, AnnotationShapes& shapes)
{
    const auto& points = annotation.points;
    if (points.size() >= 4) {
        shapes.outline = { { firstPoints(points, 4), true } };
        shapes.takesResizeHandles = true;
    }
    return createRoundedPath(points, annotation.cornerRadius, requestedCornerRadii(annotation));
}

QPainterPath rectangleShapes(
    const Annotation& annotation, double, const TextOutline*, AnnotationShapes& shapes)
{
    shapes.kind = ContentKind::shape;
    return roundedBoxShapes(annotation, shapes);
}

QPainterPath snipShapes(
    const Annotation& annotation, double, const TextOutline*, AnnotationShapes& shapes)
{
    shapes.kind
        = annotation.backgroundImage ? ContentKind::snipImage : ContentKind::snipPlaceholder;
    return roundedBoxShapes(annotation, shapes);
}

QPainterPath textShapes(const Annotation& annotation, double tolerance,
    const TextOutline* laidOutText, AnnotationShapes& shapes)
{
    shapes.kind = ContentKind::text;
    shapes.text = laidOutText ? *laidOutText : textOutline(annotation);
    const TextOutline& text = shapes.text;
    QRectF glyphBounds;
    shapes.glyphPieces.reserve(text.glyphs.size());
    // A text repeats a few shapes at many places: each is flattened once, and moved to its
    // other places.
    QHash<qint64, std::size_t> flattened;
    for (std::size_t i = 0; i < text.glyphs.size(); ++i) {
        const TextOutline::GlyphPlace place
            = i < text.places.size() ? text.places[i] : TextOutline::GlyphPlace {};
        const auto first
            = place.shape < 0 ? flattened.constEnd() : flattened.constFind(place.shape);
        if (first != flattened.constEnd()) {
            shapes.glyphPieces.push_back(
                shapes.glyphPieces[*first].translated(place.offset - text.places[*first].offset));
        } else {
            shapes.glyphPieces.emplace_back(flattenedSubpaths(text.glyphs[i], tolerance));
            if (place.shape >= 0)
                flattened.insert(place.shape, i);
        }
        glyphBounds = glyphBounds.united(shapes.glyphPieces.back().bounds());
    }
    // A text laid out in part keeps within the box it gives for all of its glyphs: its place
    // does not depend on the part laid out.
    shapes.contentBounds = shapes.text.frameToCanvas.mapRect(
        shapes.text.part ? shapes.text.part->glyphsWithin : glyphBounds);
    shapes.outline = turnedBoundsOutline(annotation, false, tolerance);
    shapes.takesResizeHandles = true;
    return {};
}

QPainterPath toolShapes(
    const Annotation& annotation, double tolerance, const TextOutline*, AnnotationShapes& shapes)
{
    shapes.outline = turnedBoundsOutline(annotation, false, tolerance);
    return {};
}

KindShapes kindShapesOf(AnnotationType type)
{
    // No default: a new kind is named here by the compiler until its shapes are written.
    switch (type) {
    case AnnotationType::pen:
        return penShapes;
    case AnnotationType::rectangle:
        return rectangleShapes;
    case AnnotationType::circle:
        return circleShapes;
    case AnnotationType::line:
        return lineShapes;
    case AnnotationType::arrow:
        return arrowShapes;
    case AnnotationType::text:
        return textShapes;
    case AnnotationType::snip:
        return snipShapes;
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return toolShapes;
    }
    return toolShapes; // only a value outside the kinds gets here
}

} // namespace

AnnotationShapes AnnotationShapes::build(const Annotation& annotation, double tolerance,
    const TextOutline* laidOutText, const std::optional<QRectF>& textArea)
{
    if (!laidOutText && textArea && traitsOf(annotation.type).holdsText) {
        const TextOutline laidOut = textOutline(annotation, textArea);
        return build(annotation, tolerance, &laidOut);
    }
    AnnotationShapes shapes;
    const double width = strokeWidthOf(annotation);
    const QPainterPath path
        = kindShapesOf(annotation.type)(annotation, tolerance, laidOutText, shapes);
    shapes.pathLines = flattenedSubpaths(path, tolerance);
    switch (shapes.kind) {
    case ContentKind::strokedPath:
        shapes.strokePieces
            = roundStroke(shapes.pathLines, width, tolerance, isOpaque(annotation.borderStyle));
        break;
    case ContentKind::shape:
    case ContentKind::snipImage:
    case ContentKind::snipPlaceholder:
        shapes.fillArea = FillArea(shapes.pathLines);
        shapes.contentBounds = shapes.fillArea.bounds();
        if (shapes.kind != ContentKind::snipPlaceholder)
            shapes.strokePieces = miterStroke(shapes.pathLines, width, tolerance);
        break;
    case ContentKind::text:
    case ContentKind::nothing:
        break;
    }
    for (const FillArea& piece : shapes.strokePieces)
        shapes.contentBounds = shapes.contentBounds.united(piece.bounds());
    if (shapes.strokePieces.empty() && shapes.kind != ContentKind::text) {
        // A stroke of no width is Qt's thinnest line along the path.
        for (const QPolygonF& line : shapes.pathLines)
            shapes.contentBounds = shapes.contentBounds.united(line.boundingRect());
    }
    // A stroke filled in pieces is painted from them alone: its path's polyline is not kept.
    if (shapes.kind == ContentKind::strokedPath && !shapes.strokePieces.empty())
        shapes.pathLines = {};
    shapes.outlineBounds = boundsOf(shapes.outline);
    shapes.memoryBytes = sizeof(AnnotationShapes) + bytesOf(shapes.pathLines)
        + shapes.fillArea.memoryBytes() + bytesOf(shapes.strokePieces)
        + bytesOf(shapes.glyphPieces);
    // Points shared with the item are the item's, not the geometry's.
    for (const OutlinePolyline& line : shapes.outline) {
        shapes.memoryBytes += sizeof(OutlinePolyline);
        if (!line.points.sharesWith(annotation.points))
            shapes.memoryBytes += line.points.capacity() * sizeof(QPointF);
    }
    return shapes;
}
