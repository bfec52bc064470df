#pragma once

#include "store/GradientDragType.h"
#include "store/GradientHitTestResult.h"

#include <QPointF>
#include <QUuid>

#include <functional>
#include <optional>

class AnnotationManager;
struct Gradient;

// The gradient controls of the one selected item on the canvas, worked through the store's
// operations: which control lies under a point, and the changes a click or a drag of the end
// handles and the stops makes (GradientControlDrag keeps the drag). Main thread only, like the
// store.
class GradientControlEditing {
public:
    explicit GradientControlEditing(AnnotationManager& store);

    // The gradient control of the one selected item under the canvas point: a stop marker
    // (lowest index first), the start handle, the end handle, then the band on the markers'
    // side of the axis. Sizes are screen points divided by the zoom, with floors.
    std::optional<GradientHitTestResult> hitTestGradientControls(QPointF point) const;
    // A click on a control: a stop opens the colour selector, the band adds a stop, a handle is
    // put back.
    void handleGradientClick(const QUuid& annotationId, const GradientDragType& dragType);
    // Live moves, without undo: an end point follows the pointer (unclamped unit point); a
    // stop takes the pointer's projection on the axis, within 0…1, unsorted.
    void updateGradientStartPoint(const QUuid& annotationId, QPointF newPoint);
    void updateGradientEndPoint(const QUuid& annotationId, QPointF newPoint);
    void updateGradientStopPosition(const QUuid& annotationId, int stopIndex, QPointF newPoint);
    // Sorts the item's stops by position (stable) and answers the tracked stop's new index.
    int finalizeGradientStopOrder(const QUuid& annotationId, int trackingStopIndex);
    // The end of a stop's drag: the stops put in order, the colour selector, when shown, on the
    // dragged stop, and one step "gradient change".
    void finishGradientStopDrag(const QUuid& annotationId, int stopIndex);
    // One step "gradient change" from the originalAnnotations of the store's interaction state
    // to the selection now; empties the snapshot.
    void registerUndoForGradientChange(const QUuid& annotationId);

private:
    void writeGradient(const QUuid& annotationId, const std::function<void(Gradient&)>& change);
    void restoreOriginalGradientState(const QUuid& annotationId);

    AnnotationManager& store_;
};
