/*
 * Turns items into recorded fills and strokes on the shared drawing instead of painting pixels.
 * drawAnnotation picks the drawer for an item's kind; the drawer moves the item's points into
 * export space, builds a path and hands it to fillPath or strokePath. Those two choose between a
 * plain colour and a linear gradient, and between filling a computed outline and stroking with a
 * pen. The calls land in the drawing under whatever transform it holds at that moment, so the
 * constructor must set the scale first and a drawer that changes the transform relies on
 * drawAnnotation to put it back.
 */
#include "store/ExportPainter.h"

#include "store/AnnotationManagerLogging.h"
#include "utils/AnnotationPaths.h"
#include "utils/GradientHelper.h"
#include "utils/StrokeOutline.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// In pen widths, as QPen measures it. Qt's default of 2 would cut off the tips of sharp corners
// much sooner. It matters only for the pen with a mitred join in strokePath, since round strokes
// have no tips.
constexpr double kMiterLimit = 10;

// Corners past `count` are ignored, and a shorter list gives a polygon of what there is. No points
// give an empty path.
QPainterPath polygonPath(const std::vector<QPointF>& points, std::size_t count)
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < std::min(count, points.size()); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

// Always four points, so a gradient placed against them takes the four-corner branch of
// calculateExportGradientPoints.
std::vector<QPointF> cornersOf(const QRectF& box)
{
    return { box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft() };
}

bool hasCornerRadius(const Annotation& annotation)
{
    return annotation.topLeftRadius || annotation.topRightRadius || annotation.bottomRightRadius
        || annotation.bottomLeftRadius;
}

} // namespace

// The tolerance is a fifth of a pixel expressed in export units: at scale 2 it is 0.1, at scale
// 0.5 it is 0.4. The floor of 1e-3 keeps a zero scale from dividing by zero and caps the tolerance
// at 200. Any transform the drawing held before is replaced, not combined.
ExportPainter::ExportPainter(ExportDrawing& drawing, QPointF origin, double scale)
    : drawing_(drawing)
    , origin_(origin)
    , tolerance_(0.2 / std::max(std::abs(scale), 1e-3))
{
    // As QPainter::scale makes it.
    QTransform pictureScale;
    pictureScale.scale(scale, scale);
    drawing_.setTransform(pictureScale);
}

// Only for colours with full alpha: neighbouring pieces overlap where they meet, and a translucent
// colour would be darker there.
void ExportPainter::fillOpaqueRoundStroke(
    const QPainterPath& path, double thickness, const QColor& color)
{
    // An opaque stroke is filled in short overlapping pieces: many small outlines rasterise far
    // faster than one long one, and overlaps of an opaque colour do not show.
    constexpr qsizetype kPieceVertices = 32;
    for (const QPolygonF& line : flattenedSubpaths(path, tolerance_)) {
        // Pieces step by 32 vertices but take 33, so each starts on the vertex where the last one
        // ended and no gap opens. A line of 70 vertices gives 0 to 32, 32 to 64 and 64 to 69. The
        // `start == 0` test still gives a one-vertex line its piece, while 33 vertices make one
        // piece with no stray vertex after it.
        for (qsizetype start = 0; start == 0 || start + 1 < line.size(); start += kPieceVertices) {
            const QPolygonF outline
                = roundStrokeOutline(line.mid(start, kPieceVertices + 1), thickness, tolerance_);
            drawing_.fillPolygon(outline, color);
        }
    }
}

QPainterPath ExportPainter::roundStrokeArea(const QPainterPath& path, double thickness) const
{
    QPainterPath area;
    // The outlines of several subpaths may overlap, and a path's default odd-even rule would leave
    // holes there.
    area.setFillRule(Qt::WindingFill);
    for (const QPolygonF& line : flattenedSubpaths(path, tolerance_))
        area.addPolygon(roundStrokeOutline(line, thickness, tolerance_));
    return area;
}

// An empty result covers both no colours and no usable stops; fillPath and strokePath then paint
// fallbackColor instead.
std::optional<QGradientStops> ExportPainter::createGradient(
    const std::vector<Color>& colors, const std::vector<double>& positions)
{
    if (colors.empty())
        return std::nullopt;
    const QGradientStops stops = gradientStops(colors, positions);
    if (stops.isEmpty())
        return std::nullopt;
    return stops;
}

std::pair<QPointF, QPointF> ExportPainter::calculateExportGradientPoints(
    UnitPoint startPoint, UnitPoint endPoint, const std::vector<QPointF>& adjustedPoints)
{
    if (adjustedPoints.size() >= 4)
        return { mapUnitPointToOBB(startPoint, adjustedPoints),
            mapUnitPointToOBB(endPoint, adjustedPoints) };
    const QRectF box = calculateBoundingBox(adjustedPoints);
    // A unit x of 0.25 in a box starting at 10 and 200 wide lands at 60.
    const auto place = [&box](UnitPoint unit) {
        return QPointF(box.x() + box.width() * unit.x, box.y() + box.height() * unit.y);
    };
    return { place(startPoint), place(endPoint) };
}

QPainterPath ExportPainter::roundedOutline(
    const std::vector<QPointF>& points, double cornerRadius, const RequestedCornerRadii& requested)
{
    // With four points or more, an empty answer from roundedCornerRadii selects the ellipse;
    // otherwise the radii are worked out again inside createRoundedPath from the same arguments.
    if (points.size() >= 4 && !roundedCornerRadii(points, cornerRadius, requested))
        return bezierEllipsePath(points);
    return createRoundedPath(points, cornerRadius, requested);
}

QColor ExportPainter::fallbackColor(const Gradient& gradient)
{
    return gradient.colors.empty() ? QColor(Qt::black) : gradient.colors.front().toQColor();
}

// With the origin at (100, 50), the canvas point (130, 70) becomes (30, 20). Paths and gradient
// reference points must both go through this, or the gradient would be shifted against its shape.
std::vector<QPointF> ExportPainter::local(const std::vector<QPointF>& points) const
{
    std::vector<QPointF> result;
    result.reserve(points.size());
    for (const QPointF& point : points)
        result.push_back(point - origin_);
    return result;
}

void ExportPainter::drawAnnotation(const Annotation& annotation, const ExportText* text)
{
    // drawCircle and drawText return with their own transform still set. Without restoring this
    // one, the next item would be turned or moved along with them.
    const QTransform before = drawing_.transform();
    switch (annotation.type) {
    case AnnotationType::pen:
        drawPen(annotation);
        break;
    case AnnotationType::rectangle:
        drawRectangle(annotation);
        break;
    case AnnotationType::circle:
        drawCircle(annotation);
        break;
    case AnnotationType::line:
        drawLine(annotation);
        break;
    case AnnotationType::arrow:
        drawArrow(annotation);
        break;
    case AnnotationType::text:
        drawText(annotation, text);
        break;
    case AnnotationType::snip:
        drawImage(annotation);
        break;
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        qCDebug(lcAnnotationManager).noquote()
            << "⏭️ Skipping annotation type:" << rawValue(annotation.type);
        break;
    }
    drawing_.setTransform(before);
}

void ExportPainter::fillPath(
    const QPainterPath& path, const ColorStyle& style, const std::vector<QPointF>& reference)
{
    // The rule is set on a copy, so the caller's outline stays as it was for the border stroked
    // after the fill.
    QPainterPath area = path;
    area.setFillRule(Qt::WindingFill);
    if (style.isSolid()) {
        drawing_.fillPath(area, style.solidColor().toQColor());
        return;
    }
    const Gradient& gradient = style.gradientValue();
    const std::optional<QGradientStops> stops = createGradient(gradient.colors, gradient.positions);
    if (!stops) {
        drawing_.fillPath(area, fallbackColor(gradient));
        return;
    }
    const auto [start, end]
        = calculateExportGradientPoints(gradient.startPoint, gradient.endPoint, reference);
    QLinearGradient paint(start, end);
    paint.setStops(*stops);
    // Beyond its two ends the gradient continues in the end colours, so parts of the shape outside
    // that span are still painted.
    paint.setSpread(QGradient::PadSpread);
    drawing_.fillPath(area, paint);
}

void ExportPainter::strokePath(const QPainterPath& path, const ColorStyle& style,
    const std::vector<QPointF>& reference, double thickness, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join)
{
    // Left empty for a solid style and for a gradient without stops; from here on, empty stops
    // mean that `color` is what gets painted.
    std::optional<QGradientStops> stops;
    QColor color;
    if (style.isSolid()) {
        color = style.solidColor().toQColor();
    } else {
        stops = createGradient(style.gradientValue().colors, style.gradientValue().positions);
        if (!stops)
            color = fallbackColor(style.gradientValue());
    }
    const bool round = cap == Qt::RoundCap && join == Qt::RoundJoin;
    if (!stops) {
        // Alpha decides between pieces and a single area. At half opacity a spot covered twice
        // would reach about 75%, so translucent colours take the next branch, where one fill
        // covers each pixel once.
        if (round && thickness > 0 && color.alpha() == 255) {
            fillOpaqueRoundStroke(path, thickness, color);
            return;
        }
        if (round && thickness > 0) {
            drawing_.fillPath(roundStrokeArea(path, thickness), color);
            return;
        }
        // Reached by flat or mitred strokes, and by round ones whose thickness is not positive. A
        // pen of width 0 is cosmetic in Qt: one pixel wide at any scale.
        QPen pen(color, thickness, Qt::SolidLine, cap, join);
        pen.setMiterLimit(kMiterLimit);
        drawing_.strokePath(path, pen);
        return;
    }
    // The gradient painted through the outline of the stroke, always round-capped and joined.
    const Gradient& gradient = style.gradientValue();
    const auto [start, end]
        = calculateExportGradientPoints(gradient.startPoint, gradient.endPoint, reference);
    QLinearGradient paint(start, end);
    paint.setStops(*stops);
    paint.setSpread(QGradient::PadSpread);
    if (thickness > 0) {
        drawing_.fillPath(roundStrokeArea(path, thickness), paint);
        return;
    }
    // Without a positive thickness there is no outline to fill, so the gradient goes into a
    // cosmetic pen one pixel wide.
    QPen pen(QBrush(paint), 0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    drawing_.strokePath(path, pen);
}

void ExportPainter::drawPen(const Annotation& annotation)
{
    const std::size_t count = annotation.points.size();
    if (count < 2) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Pen annotation has insufficient points:" << count;
        return;
    }
    // The curve through the points, 16 steps a span, keeping only the steps the picture's
    // resolution can show.
    const QPainterPath path = smoothPath(local(annotation.points), tolerance_);
    // The gradient follows the stored box when it has its four corners; otherwise it spans the
    // upright bounds of the smoothed curve, not of the raw points.
    const std::vector<QPointF> reference = annotation.obbPoints.size() >= 4
        ? local(annotation.obbPoints)
        : cornersOf(path.boundingRect());
    strokePath(
        path, annotation.borderStyle, reference, annotation.thickness, Qt::RoundCap, Qt::RoundJoin);
}

void ExportPainter::drawRectangle(const Annotation& annotation)
{
    if (annotation.points.size() < 4) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Rectangle annotation has insufficient points:" << annotation.points.size();
        return;
    }
    const std::vector<QPointF> adjusted = local(annotation.points);
    // A single corner radius, or a shared one above zero, is enough to take the rounded outline.
    // The plain polygon uses the first four points only.
    const QPainterPath outline = hasCornerRadius(annotation) || annotation.cornerRadius > 0
        ? roundedOutline(adjusted, annotation.cornerRadius, requestedCornerRadii(annotation))
        : polygonPath(adjusted, 4);
    // The fill goes first because the border is centred on the outline: its inner half would
    // otherwise be covered.
    if (annotation.filled)
        fillPath(outline, annotation.fillStyle, adjusted);
    strokePath(outline, annotation.borderStyle, adjusted, annotation.thickness, Qt::FlatCap,
        Qt::MiterJoin);
}

void ExportPainter::drawCircle(const Annotation& annotation)
{
    const QRectF box = annotation.bounds.translated(-origin_);
    const std::vector<QPointF> adjusted
        = annotation.points.size() >= 4 ? local(annotation.points) : cornersOf(box);
    const QPointF center = box.center();
    if (annotation.rotation != 0 || annotation.isFlippedHorizontally
        || annotation.isFlippedVertically) {
        // Mirrored about the centre of the box, then turned about it.
        QTransform turned = drawing_.transform();
        // Each call here acts on points before the ones above it, so read upwards: centre to zero,
        // mirror, turn, move back. With the centre at (50, 40), a horizontal flip and no turn,
        // (70, 40) becomes (20, 0), then (-20, 0), then (30, 40). A rotation that is not finite is
        // skipped, but the flips still apply.
        turned.translate(center.x(), center.y());
        if (annotation.rotation != 0 && std::isfinite(annotation.rotation))
            turned.rotate(annotation.rotation);
        turned.scale(
            annotation.isFlippedHorizontally ? -1 : 1, annotation.isFlippedVertically ? -1 : 1);
        turned.translate(-center.x(), -center.y());
        drawing_.setTransform(turned);
    }
    const QPainterPath outline = createEllipsePath(box);
    if (annotation.filled)
        fillPath(outline, annotation.fillStyle, adjusted);
    strokePath(outline, annotation.borderStyle, adjusted, annotation.thickness, Qt::FlatCap,
        Qt::MiterJoin);
}

void ExportPainter::drawLine(const Annotation& annotation)
{
    if (annotation.points.size() < 2) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Line annotation has insufficient points:" << annotation.points.size();
        return;
    }
    const std::vector<QPointF> adjusted = local(annotation.points);
    strokePath(straightLinePath(adjusted), annotation.borderStyle, adjusted, annotation.thickness,
        Qt::RoundCap, Qt::RoundJoin);
}

void ExportPainter::drawArrow(const Annotation& annotation)
{
    if (annotation.points.size() < 2) {
        qCWarning(lcAnnotationManager).noquote()
            << "❌ Arrow annotation has insufficient points:" << annotation.points.size();
        return;
    }
    const std::vector<QPointF> adjusted = local(annotation.points);
    // The thickness shapes the arrow's path as well as its stroke, so both calls must get the same
    // value.
    strokePath(arrowPath(adjusted, annotation.thickness), annotation.borderStyle, adjusted,
        annotation.thickness, Qt::RoundCap, Qt::RoundJoin);
}
