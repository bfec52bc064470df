/*
 * Passes the canvas's pointer and key work on to the store's helpers and keeps what must last from
 * one event to the next. Handles, resizing, rotating and the marquee go to the store's selection
 * geometry, and the calls that start, carry on and end a gesture share gesture_. Hover and drag of
 * a gradient control live in gradientDrag_ instead. A gesture runs as a start, a handle call for
 * each move and an end.
 */
#include "store/StoreCanvasEditing.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ChangeColorContext.h"
#include "store/GradientControlEditing.h"
#include "store/InteractionState.h"
#include "store/ItemDuplication.h"
#include "store/SelectionGeometry.h"

void StoreCanvasEditing::handleOptionKeyForDuplication(bool isOptionKeyPressed)
{
    // Acts only where the key and the flag in gesture_ disagree, so repeated calls with the same
    // key state do nothing: pressed, pressed, released duplicates once and cancels once, as long
    // as nothing else changes the flag.
    if (isOptionKeyPressed && !gesture_.isDuplicating()) {
        qCInfo(lcAnnotationManager) << "starting to duplicate in move mode";
        // Set before the call, so that whatever reads gesture_ during the duplication already
        // finds it duplicating.
        gesture_.setIsDuplicating(true);
        store_.itemDuplication().duplicateSelectedAnnotations();
    } else if (!isOptionKeyPressed && gesture_.isDuplicating()) {
        qCInfo(lcAnnotationManager) << "canceling duplication in move mode";
        gesture_.setIsDuplicating(false);
        store_.itemDuplication().cancelDuplication();
    }
}

std::optional<GradientHitTestResult> StoreCanvasEditing::hitTestGradientControls(
    QPointF point) const
{
    // Made for this one call. gradientDrag_ takes no part, so a hit does not become the hovered
    // control until setGradientHover is given it.
    return GradientControlEditing(store_).hitTestGradientControls(point);
}

bool StoreCanvasEditing::isInteractingWithGradientControls() const
{
    return gradientDrag_.isInteracting();
}

void StoreCanvasEditing::setGradientHover(const GradientHitTestResult& result)
{
    gradientDrag_.setHovered(result);
}

void StoreCanvasEditing::clearGradientHover()
{
    gradientDrag_.setHovered(std::nullopt);
}

void StoreCanvasEditing::startGradientDrag(const GradientHitTestResult& result)
{
    gradientDrag_.start(result);
}

void StoreCanvasEditing::handleGradientControlDrag(QPointF point)
{
    gradientDrag_.moveTo(point);
}

bool StoreCanvasEditing::handleGradientDragEnd(QPointF startLocation, QPointF endLocation)
{
    return gradientDrag_.end(startLocation, endLocation);
}

std::optional<ResizeHandleInfo> StoreCanvasEditing::getAnnotationResizeHandleAtPoint(
    QPointF point) const
{
    return store_.selectionGeometry().getAnnotationResizeHandleAtPoint(point);
}

std::optional<std::pair<QUuid, RotationHandle>>
StoreCanvasEditing::getAnnotationRotationHandleAtPoint(QPointF point) const
{
    return store_.selectionGeometry().getAnnotationRotationHandleAtPoint(point);
}

ResizeHandle StoreCanvasEditing::getResizeHandleAtPoint(QPointF point) const
{
    return store_.selectionGeometry().getResizeHandleAtPoint(point);
}

RotationHandle StoreCanvasEditing::getRotationHandleAtPoint(QPointF point) const
{
    // Passes gesture_ along, which the resize handle's lookup above does without.
    return store_.selectionGeometry().getRotationHandleAtPoint(point, gesture_);
}

void StoreCanvasEditing::startAnnotationResize(const ResizeHandleInfo& info, QPointF initialPoint)
{
    store_.selectionGeometry().startAnnotationResize(info, initialPoint, gesture_);
}

void StoreCanvasEditing::handleAnnotationResize(QPointF translation)
{
    store_.selectionGeometry().handleAnnotationResize(translation, gesture_);
}

void StoreCanvasEditing::startResizing(QPointF point)
{
    store_.selectionGeometry().startResizing(point, gesture_);
}

void StoreCanvasEditing::handleResize(QPointF translation)
{
    store_.selectionGeometry().handleResize(translation, gesture_);
}

void StoreCanvasEditing::endResizing()
{
    store_.selectionGeometry().endResizing(gesture_);
}

void StoreCanvasEditing::startRotation(QPointF point)
{
    store_.selectionGeometry().startRotation(point, gesture_);
}

// Takes the pointer's position itself, where handleResize and handleAnnotationResize take a
// translation; the two must not be mixed up, as both are a QPointF.
void StoreCanvasEditing::handleRotation(QPointF point)
{
    store_.selectionGeometry().handleRotation(point, gesture_);
}

void StoreCanvasEditing::endRotation()
{
    store_.selectionGeometry().endRotation(gesture_);
}

void StoreCanvasEditing::updateHighlightedAnnotations(const QRectF& rect, bool isCommandPressed)
{
    store_.selectionGeometry().updateHighlightedAnnotations(rect, isCommandPressed);
}

void StoreCanvasEditing::selectAnnotationsInRect(
    const QRectF& rect, bool addToSelection, bool isCommandPressed)
{
    store_.selectionGeometry().selectAnnotationsInRect(rect, addToSelection, isCommandPressed);
}

// The context is copied as a shared_ptr, not bound by reference, so it stays alive until
// updateColor returns even if the store lets go of its own.
void StoreCanvasEditing::updateColor(const Color& color, bool isPreview)
{
    // Held while it runs: committing may replace the store's colour change.
    if (const std::shared_ptr<ChangeColorContext> context
        = store_.interaction().changeColorContext())
        context->updateColor(color, isPreview);
}
