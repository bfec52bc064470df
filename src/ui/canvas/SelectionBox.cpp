/*
 * Turns the scene's selection into a plain value and draws that value. The static of() copies what
 * drawing needs out of the scene: two end points or a rectangle, the zoom and perhaps a label.
 * paint() and viewBounds() then work from this copy and make the same choices of shape and label,
 * so a change to what is painted needs a matching change to the bounds.
 */
#include "ui/canvas/SelectionBox.h"

#include "models/AnnotationKind.h"
#include "models/StandardColors.h"
#include "ui/canvas/DimensionLabel.h"
#include "utils/HandleShapes.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The far edges and the centre are tested too, because finite parts can overflow when added: left
// 1e308 with width 1e308 puts right() at infinity.
bool isFiniteRect(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.width())
        && std::isfinite(r.height()) && std::isfinite(r.right()) && std::isfinite(r.bottom())
        && std::isfinite(r.center().x()) && std::isfinite(r.center().y());
}

QPen grayPen(double width)
{
    QPen pen(StandardColors::gray.toQColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

std::optional<SelectionBox> SelectionBox::of(const CanvasScene& scene)
{
    if (scene.selectedAnnotations.isEmpty() || scene.interaction.isMoving || scene.isRotating
        || scene.isPresentationModeEnabled)
        return std::nullopt;
    SelectionBox box;
    box.zoomScale = scene.viewport.scale();
    const bool hasLabel
        = traitsOf(scene.currentTool).selectsItems && scene.areDimensionLabelsEnabled;
    const auto& line = scene.singleLineOrArrow;
    // A line with fewer than two points falls through to the selection's bounds, so points[0] and
    // points[1] exist below.
    if (line && line->points.size() >= 2) {
        box.isLine = true;
        box.startPoint = line->points[0];
        box.endPoint = line->points[1];
        box.rotation = line->rotation;
        if (hasLabel)
            box.label = lineSelectionLabel(*line, box.zoomScale);
        return box;
    }
    box.rect = scene.selectedAnnotationsBounds;
    if (!isFiniteRect(box.rect))
        return std::nullopt;
    if (hasLabel) {
        box.label = selectionBoundsLabel(
            box.rect, scene.annotations, scene.selectedAnnotations, box.zoomScale);
    }
    return box;
}

double SelectionBox::outlineWidth() const
{
    // At zoom 2 this gives 0.25 canvas units; beyond zoom 5 the floor of 0.1 holds, and the
    // outline grows on screen.
    return std::max(0.5 / zoomScale, 0.1);
}

double SelectionBox::handleSize() const
{
    return std::max((isLine ? 4 : 5) / zoomScale, 1.0);
}

void SelectionBox::paint(
    QPainter& painter, const CanvasViewport& viewport, const CanvasAppearance& appearance) const
{
    painter.save();
    painter.setTransform(viewport.canvasToView(), true);
    const QPen pen = grayPen(outlineWidth());
    QPainterPath handles;
    if (isLine) {
        painter.strokePath(LineShape { startPoint, endPoint }.path(), pen);
        handles = LineArrowHandlesShape { startPoint, endPoint, handleSize(), rotation }.path();
    } else {
        painter.strokePath(SmoothRectangleShape { rect }.path(), pen);
        handles = RectangleHandlesShape { rect, handleSize() }.path();
    }
    painter.fillPath(handles, Qt::white);
    painter.strokePath(handles, pen);
    painter.restore();
    // The label is painted after restore(), so only its centre is mapped to the view and its size
    // does not follow the zoom.
    if (label) {
        DimensionLabel(label->text, appearance.labelFont, appearance.colorScheme)
            .paint(painter, viewport.canvasToView().map(label->center));
    }
}

QRectF SelectionBox::viewBounds(
    const CanvasViewport& viewport, const CanvasAppearance& appearance) const
{
    // Half the diagonal of a square handle is its side times sqrt(0.5), so this reaches its
    // corners at whatever angle it is turned.
    const double reach = handleSize() * std::sqrt(0.5) + outlineWidth();
    const QRectF shape = isLine ? QRectF(startPoint, endPoint).normalized() : rect.normalized();
    QRectF bounds = viewport.toView(shape.adjusted(-reach, -reach, reach, reach));
    if (label) {
        bounds = bounds.united(
            DimensionLabel(label->text, appearance.labelFont, appearance.colorScheme)
                .paintBounds(viewport.canvasToView().map(label->center)));
    }
    return bounds;
}
