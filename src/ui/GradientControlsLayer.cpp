/*
 * Shows the handles for a gradient outline: the axis with a round handle at each end, a square
 * beside it for each colour stop, and a dashed preview square where the pointer is on the line. A
 * layer is a snapshot: of() takes from the scene what painting needs, and leaves the annotation
 * unset when there is nothing to show. canvasBounds() and paint() derive the same geometry from
 * that snapshot, and operator== compares two of them.
 */
#include "ui/GradientControlsLayer.h"

#include "models/StandardColors.h"
#include "utils/GradientHelper.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

struct Geometry {
    QPointF start;
    QPointF end;
    QPointF normal; // towards the stop handles; (0, 0) for an axis of no length
    double angle = 0; // degrees the handles are turned by
};

// Maps the gradient's unit points into the annotation's oriented box, so the handles follow its
// position and turn. For an axis running 100 to the right, normal is (0, 1) and angle is 0 + 90 =
// 90 degrees.
Geometry geometryOf(const Annotation& annotation)
{
    const Gradient& gradient = annotation.borderStyle.gradientValue();
    Geometry g;
    g.start = mapUnitPointToOBB(gradient.startPoint, annotation.obbPoints);
    g.end = mapUnitPointToOBB(gradient.endPoint, annotation.obbPoints);
    const QPointF axis = g.end - g.start;
    const double length = std::hypot(axis.x(), axis.y());
    // Without this test an axis of no length would divide by zero; its stop handles sit on the
    // axis instead.
    if (length > 0)
        g.normal = QPointF(-axis.y(), axis.x()) / length;
    g.angle = std::atan2(axis.y(), axis.x()) * 180 / M_PI + 90;
    return g;
}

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

GradientControlsLayer GradientControlsLayer::of(const CanvasScene& scene)
{
    GradientControlsLayer layer;
    layer.zoomScale = scene.viewport.scale();
    // Handles need exactly one selected annotation. The early returns still carry the zoom scale,
    // but no annotation.
    if (scene.isPresentationModeEnabled || scene.currentlyEditingTextAnnotation
        || scene.selectedAnnotations.size() != 1)
        return layer;
    const QUuid id = *scene.selectedAnnotations.cbegin();
    const auto found = std::find_if(scene.annotations.begin(), scene.annotations.end(),
        [&id](const Annotation& annotation) { return annotation.id == id; });
    if (found == scene.annotations.end() || !found->borderStyle.isGradient())
        return layer;
    // Text counts as outlined even at thickness 0, and so does a filled annotation unless it is a
    // snip.
    const bool hasOutline = found->thickness != 0 || found->type == AnnotationType::text
        || (found->filled && found->type != AnnotationType::snip);
    if (!hasOutline)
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
    const Geometry g = geometryOf(*annotation);
    // Follows the sizes used in paint() and must grow with them. At zoom 1 it is 15 + 20 + 4 = 39,
    // while the corner of a turned stop square lies at most about 15 + 14.1 from the axis; the
    // rest leaves room for the ring.
    const double reach
        = std::max(15 / zoomScale, 3.0) + std::max(20 / zoomScale, 4.0) + 4 / zoomScale;
    return QRectF(g.start, g.end).normalized().adjusted(-reach, -reach, reach, reach);
}

void GradientControlsLayer::paint(QPainter& painter) const
{
    if (!annotation)
        return;
    const double z = zoomScale;
    // Dividing by the zoom keeps the handles the same size on screen: a stop square is 20 canvas
    // units at zoom 1 and 10 at zoom 2. The lower limits take over at high zoom, for the square
    // above 5, and from there it grows with the canvas.
    const double endHandle = std::max(8 / z, 2.0);
    const double stopSide = std::max(20 / z, 4.0);
    const double offset = std::max(15 / z, 3.0);
    const double lineWidth = std::max(1 / z, 0.2);
    const Gradient& gradient = annotation->borderStyle.gradientValue();
    const Geometry g = geometryOf(*annotation);
    const QPointF axis = g.end - g.start;
    const auto stopCentre
        = [&](double position) { return g.start + axis * position + g.normal * offset; };
    const auto onAxis = [&](double position) { return g.start + axis * position; };

    std::optional<double> preview;
    // The hover may belong to another annotation, and without colours there is nothing to
    // interpolate.
    if (hovered && hovered->kind == GradientHitTestResult::Kind::gradientLine
        && hovered->annotationId == annotation->id && !gradient.colors.empty())
        preview = hovered->position;

    QPainterPath axisShape;
    axisShape.moveTo(g.start);
    axisShape.lineTo(g.end);
    axisShape.addEllipse(g.start, endHandle / 2, endHandle / 2);
    axisShape.addEllipse(g.end, endHandle / 2, endHandle / 2);
    // The two lists may differ in length; entries without a partner are left out, which keeps both
    // indexes in range.
    const std::size_t stops = std::min(gradient.colors.size(), gradient.positions.size());
    for (std::size_t i = 0; i < stops; ++i) {
        axisShape.moveTo(onAxis(gradient.positions[i]));
        axisShape.lineTo(stopCentre(gradient.positions[i]));
    }
    if (preview) {
        axisShape.moveTo(onAxis(*preview));
        axisShape.lineTo(stopCentre(*preview));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The dark stroke is twice as wide as the white one drawn over it, so half a line width shows
    // on either side and the line stands out on light backgrounds.
    painter.strokePath(axisShape,
        QPen(withAlpha(Qt::black, 0.2), 2 * lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.strokePath(axisShape,
        QPen(withAlpha(Qt::white, 0.9), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // Only the two circles enclose an area, so filling the whole path whitens the end handles and
    // leaves the lines as they are.
    painter.fillPath(axisShape, Qt::white);

    const QPainterPath outer = roundedSquare(stopSide, 4 / z);
    // Smaller by 1 / z on each side, which leaves a whitish rim between the stop's colour and the
    // ring.
    const QPainterPath inner = roundedSquare(stopSide - 2 / z, std::max(3 / z, 0.0));
    // Moves the painter's origin to the handle. Callers save before and restore after, or the next
    // handle would be placed relative to this one.
    const auto placeAt = [&](QPointF centre) {
        painter.translate(centre);
        if (std::abs(g.angle) > 0.1)
            painter.rotate(g.angle);
    };
    const QColor blue = StandardColors::blue.toQColor();
    for (std::size_t i = 0; i < stops; ++i) {
        painter.save();
        placeAt(stopCentre(gradient.positions[i]));
        painter.fillPath(outer, withAlpha(Qt::white, 0.7));
        const bool focused = focusedStopIndex && *focusedStopIndex == int(i);
        const bool isHovered
            = hovered && *hovered == GradientHitTestResult::colorStop(annotation->id, int(i));
        // Focus wins over hover when a stop has both.
        const QColor ring = focused ? blue
            : isHovered             ? withAlpha(blue, 0.7)
                                    : withAlpha(StandardColors::gray.toQColor(), 0.6);
        painter.strokePath(outer, QPen(ring, focused || isHovered ? 2 / z : lineWidth));
        painter.fillPath(inner, gradient.colors[i].toQColor());
        painter.restore();
    }
    if (preview) {
        painter.save();
        placeAt(stopCentre(*preview));
        painter.fillPath(outer, withAlpha(StandardColors::gray.toQColor(), 0.6));
        painter.fillPath(inner,
            interpolateColorForPosition(*preview, gradient.colors, gradient.positions).toQColor());
        QPen dashed(Qt::white, 1.5 / z, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({ 2, 2 }); // in pen widths: 3 / z drawn, 3 / z left out
        painter.strokePath(outer, dashed);
        painter.restore();
    }
    painter.restore();
}

bool GradientControlsLayer::operator==(const GradientControlsLayer& other) const
{
    if (annotation.has_value() != other.annotation.has_value())
        return false;
    // Two layers without an annotation paint nothing, so they are equal whatever their zoom.
    if (!annotation)
        return true;
    // The gradient is compared through the style's identifier, not colour by colour. Thickness and
    // fill are left out because paint() does not read them; they only decide in of() whether there
    // is an annotation. Whatever paint() comes to depend on must be added here.
    return annotation->id == other.annotation->id
        && annotation->borderStyle.identifier() == other.annotation->borderStyle.identifier()
        && annotation->obbPoints == other.annotation->obbPoints && hovered == other.hovered
        && focusedStopIndex == other.focusedStopIndex && zoomScale == other.zoomScale;
}
