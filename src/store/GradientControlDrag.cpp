/*
 * Runs one press, move and release on a gradient control of the selected item. start() records the
 * control and has the interaction state keep the items as they were, moveTo() writes each pointer
 * position into the store, and end() tells a click from a drag. All three share drag_, and without
 * it moveTo() and end() do nothing. The kept originals serve both a click, which puts styles back
 * from them, and the undo step, so start() has to run before any change.
 */
#include "store/GradientControlDrag.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GradientControlEditing.h"
#include "store/InteractionState.h"

#include <cmath>
#include <utility>

namespace {

// Carries over just the number a kind needs: the index for a stop, the position for the line. The
// start handle is the initial value, so its case has nothing to set.
GradientDragType dragTypeOf(const GradientHitTestResult& control)
{
    GradientDragType type = GradientDragType::startHandle();
    switch (control.kind) {
    case GradientHitTestResult::Kind::colorStop:
        type = GradientDragType::colorStop(control.stopIndex);
        break;
    case GradientHitTestResult::Kind::startHandle:
        break;
    case GradientHitTestResult::Kind::endHandle:
        type = GradientDragType::endHandle();
        break;
    case GradientHitTestResult::Kind::gradientLine:
        type = GradientDragType::gradientLine(control.position);
        break;
    }
    return type;
}

} // namespace

GradientControlDrag::GradientControlDrag(AnnotationManager& store)
    : store_(store)
{
}

bool GradientControlDrag::isInteracting() const
{
    // A drag in progress answers at once; otherwise the hit test runs afresh at the last cursor
    // position, so a control can count before hover_ is set.
    return drag_
        || GradientControlEditing(store_)
               .hitTestGradientControls(store_.interaction().lastCursorPosition())
               .has_value()
        || hover_.has_value();
}

void GradientControlDrag::start(const GradientHitTestResult& control)
{
    drag_ = Drag { control.annotationId, dragTypeOf(control) };
    // Must come before the first moveTo(), or the originals would already hold moved values.
    store_.interaction().UpdateOriginalAnnotations();
    qCDebug(lcAnnotationManager).noquote() << "Started gradient drag: " + drag_->type.description();
}

void GradientControlDrag::moveTo(QPointF point)
{
    if (!drag_)
        return;
    const QUuid& id = drag_->annotationId;
    switch (drag_->type.kind) {
    case GradientDragType::Kind::colorStop:
        GradientControlEditing(store_).updateGradientStopPosition(id, drag_->type.index, point);
        break;
    case GradientDragType::Kind::startHandle:
        GradientControlEditing(store_).updateGradientStartPoint(id, point);
        break;
    case GradientDragType::Kind::endHandle:
        GradientControlEditing(store_).updateGradientEndPoint(id, point);
        break;
    // The line itself does not move; a press on it only matters if the release is a click.
    case GradientDragType::Kind::gradientLine:
        break;
    }
}

bool GradientControlDrag::end(QPointF startLocation, QPointF endLocation)
{
    if (!drag_)
        return false;
    // Dividing by the zoom keeps the tolerance constant on screen: at zoom 2 it is 1 canvas point,
    // at zoom 0.5 it is 4. Each axis is tested on its own, and only the two end locations count,
    // so a drag that returns to its start is a click too.
    const double threshold = 2 / store_.zoomScale();
    const bool isClick = std::abs(endLocation.x() - startLocation.x()) <= threshold
        && std::abs(endLocation.y() - startLocation.y()) <= threshold;
    if (isClick)
        GradientControlEditing(store_).handleGradientClick(drag_->annotationId, drag_->type);
    else
        finish(*drag_);
    // Cleared last, since both branches above still read the drag.
    drag_.reset();
    return true;
}

void GradientControlDrag::endCutShort()
{
    // The drag is taken out of drag_ before it is finished, so a second call finds nothing and
    // adds no second undo step.
    if (const std::optional<Drag> drag = std::exchange(drag_, std::nullopt))
        finish(*drag);
}

void GradientControlDrag::finish(const Drag& drag)
{
    const QUuid& id = drag.annotationId;
    switch (drag.type.kind) {
    case GradientDragType::Kind::colorStop:
        qCDebug(lcAnnotationManager).noquote()
            << "Finished dragging gradient color stop for annotation "
                + id.toString(QUuid::WithoutBraces);
        GradientControlEditing(store_).finishGradientStopDrag(id, drag.type.index);
        break;
    // moveTo() changed nothing for this kind, so there is no undo step to register.
    case GradientDragType::Kind::gradientLine:
        qCDebug(lcAnnotationManager) << "Gradient line interaction completed";
        break;
    // The end point was already written during the moves; only the undo step is left to do.
    case GradientDragType::Kind::startHandle:
    case GradientDragType::Kind::endHandle:
        qCDebug(lcAnnotationManager).noquote()
            << "Finished dragging gradient handle for annotation "
                + id.toString(QUuid::WithoutBraces);
        GradientControlEditing(store_).registerUndoForGradientChange(id);
        break;
    }
}
