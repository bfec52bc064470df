/*
 * Takes from the scene what the gradient controls need, then measures, paints and compares that
 * snapshot. of() fills in an annotation only when the controls are to be shown, and the other
 * methods treat a missing one as nothing to draw. Bounds and painting both get their places from
 * gradientControlsGeometry() at the same zoom, so they agree on where the controls lie. Painting
 * goes from the axis up to the stops and then the preview, so later parts cover earlier ones.
 */
#include "ui/canvas/GradientControlsLayer.h"

#include "models/StandardColors.h"
#include "ui/cursors/CustomCursor.h"
#include "utils/GradientControlsGeometry.h"
#include "utils/GradientHelper.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor withAlpha(const QColor& color, double alpha)
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

// A square of the given side centred on the origin, rounded.
QPainterPath roundedSquare(double side, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(-side / 2, -side / 2, side, side), radius, radius);
    return path;
}

} // namespace

// The zoom is set before the early returns, so an empty layer carries it too. The annotation is a
// copy, which lets the layer outlive the scene it was made from.
GradientControlsLayer GradientControlsLayer::of(const CanvasScene& scene)
{
    GradientControlsLayer layer;
    layer.zoomScale = scene.viewport.scale();
    if (scene.isPresentationModeEnabled || scene.selectedAnnotations.size() != 1)
        return layer;
    const QUuid id = *scene.selectedAnnotations.cbegin();
    const auto found = std::find_if(scene.annotations.begin(), scene.annotations.end(),
        [&id](const Annotation& item) { return item.id == id; });
    if (found == scene.annotations.end()
        || !gradientControlsShown(
            *found, scene.selectedAnnotations, scene.currentlyEditingTextAnnotation.has_value()))
        return layer;
    layer.annotation = *found;
    layer.hovered = scene.hoveredGradientControl;
    layer.focusedStopIndex = scene.focusedGradientStop;
    return layer;
}

QRectF GradientControlsLayer::canvasBounds() const
{
    if (!annotation)
        return {};
    const GradientControlsGeometry g = gradientControlsGeometry(*annotation, zoomScale);
    // The stop squares stand off the axis and may be turned, so the axis box grows on all sides by
    // their distance plus a whole side, with 4 screen points to spare for rings and antialiasing.
    // normalized() is needed because the end may lie left of or above the start.
    const double reach = g.sizes.stopDistance + g.sizes.stopSide + 4 / zoomScale;
    return QRectF(g.start, g.end).normalized().adjusted(-reach, -reach, reach, reach);
}

void GradientControlsLayer::paint(QPainter& painter) const
{
    if (!annotation)
        return;
    const double z = zoomScale;
    const Gradient& gradient = annotation->borderStyle.gradientValue();
    std::optional<double> preview;
    // A hover left over from another item, or one on a stop, gives no preview; a gradient without
    // colours has none to show.
    if (hovered && hovered->kind == GradientHitTestResult::Kind::gradientLine
        && hovered->annotationId == annotation->id && !gradient.colors.empty())
        preview = hovered->position;
    const GradientControlsGeometry g = gradientControlsGeometry(*annotation, z, preview);
    const double endHandle = g.sizes.endHandle;
    const double lineWidth = g.sizes.lineWidth;

    QPainterPath axisShape;
    axisShape.moveTo(g.start);
    axisShape.lineTo(g.end);
    axisShape.addEllipse(g.start, endHandle / 2, endHandle / 2);
    axisShape.addEllipse(g.end, endHandle / 2, endHandle / 2);
    // Each connector starts with moveTo, otherwise it would be joined to the shape added before
    // it.
    for (const GradientStopPlacement& stop : g.stops) {
        axisShape.moveTo(stop.stopPointOnLine);
        axisShape.lineTo(stop.offset);
    }
    if (g.preview) {
        axisShape.moveTo(g.preview->stopPointOnLine);
        axisShape.lineTo(g.preview->offset);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dark stroke is twice as wide as the white one over it, so half a line width of shadow
    // shows on either side and the axis stands out on light content.
    painter.strokePath(axisShape,
        QPen(withAlpha(Qt::black, 0.2), 2 * lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.strokePath(axisShape,
        QPen(withAlpha(Qt::white, 0.9), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The straight parts enclose no area, so this fills just the two round handles.
    painter.fillPath(axisShape, Qt::white);

    const QPainterPath outer = roundedSquare(g.sizes.stopSide, 4 / z);
    // Smaller by 1 / z on each side: at zoom 2 that is 0.5 canvas units, or 1 point on screen. A
    // ring 2 / z wide is centred on the outer edge and so reaches inwards just as far as this
    // square.
    const QPainterPath inner = roundedSquare(g.sizes.stopSide - 2 / z, std::max(3 / z, 0.0));
    // Moves the painter's origin for good, so each use sits between save() and restore(). A turn
    // of up to 0.1 degrees is left out.
    const auto placeAt = [&](QPointF centre) {
        painter.translate(centre);
        if (std::abs(g.turn) > 0.1)
            painter.rotate(g.turn);
    };
    // A translucent colour over the checkerboard, its squares as large on screen at any zoom.
    const auto fillInner = [&](const Color& color) {
        if (color.opacity < 1)
            CustomCursor::drawCheckerboardPattern(painter, inner, 1 / z);
        painter.fillPath(inner, color.toQColor());
    };
    const QColor blue = StandardColors::blue.toQColor();
    for (const GradientStopPlacement& stop : g.stops) {
        const auto i = std::size_t(stop.index);
        painter.save();
        placeAt(stop.offset);
        painter.fillPath(outer, withAlpha(Qt::white, 0.7));
        const bool focused = focusedStopIndex && *focusedStopIndex == int(i);
        const bool isHovered
            = hovered && *hovered == GradientHitTestResult::colorStop(annotation->id, int(i));
        // Focus wins over hover when a stop has both.
        const QColor ring = focused ? blue
            : isHovered             ? withAlpha(blue, 0.7)
                                    : withAlpha(StandardColors::gray.toQColor(), 0.6);
        painter.strokePath(outer, QPen(ring, focused || isHovered ? 2 / z : lineWidth));
        fillInner(gradient.colors[i]);
        painter.restore();
    }
    if (g.preview) {
        painter.save();
        placeAt(g.preview->offset);
        painter.fillPath(outer, withAlpha(StandardColors::gray.toQColor(), 0.6));
        // Reading preview here relies on the geometry holding a preview place only when a position
        // was handed to it.
        fillInner(interpolateColorForPosition(*preview, gradient.colors, gradient.positions));
        QPen dashed(Qt::white, 1.5 / z, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({ 2, 2 }); // in pen widths: 3 / z drawn, 3 / z left out
        painter.strokePath(outer, dashed);
        painter.restore();
    }
    painter.restore();
}

bool GradientControlsLayer::operator==(const GradientControlsLayer& other) const
{
    // Two layers without an annotation are equal even at different zooms, as neither draws
    // anything. With one, only the id, border style and corner points of the annotation are
    // compared, so a change to its other fields does not make the layers differ.
    if (annotation.has_value() != other.annotation.has_value())
        return false;
    if (!annotation)
        return true;
    return annotation->id == other.annotation->id
        && annotation->borderStyle.identifier() == other.annotation->borderStyle.identifier()
        && annotation->obbPoints == other.annotation->obbPoints && hovered == other.hovered
        && focusedStopIndex == other.focusedStopIndex && zoomScale == other.zoomScale;
}
