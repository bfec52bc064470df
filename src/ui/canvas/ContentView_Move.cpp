// The move tool: what a press grabs (items, copies of them with Alt, or a marquee with Ctrl or
// on empty canvas) and what the release commits (a click's selection, the copies an Alt-click
// leaves in place, the marquee's selection, the move as one undo step).

#include "ui/canvas/ContentView.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"
#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/InPlaceTextEdit.h"
#include "store/InteractionState.h"
#include "store/ItemDuplication.h"
#include "store/SelectionGeometry.h"
#include "store/ZoomManager.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcContentView)

namespace {

// How far, in screen points, a release may lie from its press and still count as a click.
constexpr double kClickTolerance = 2;
// How far, in canvas units, the pointer must leave the press point for a drag to count.
constexpr double kSignificantDragDistance = 2;

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

bool ContentView::isSignificantDraggingCursor() const
{
    if (!dragStartLocation_ || !gesture_.isDragging())
        return false;
    const QPointF moved = *dragStartLocation_ - store_.interaction().lastCursorPosition();
    return std::abs(moved.x()) > kSignificantDragDistance
        || std::abs(moved.y()) > kSignificantDragDistance;
}

bool ContentView::isMoving() const
{
    return isSignificantDraggingCursor() && !isDrawingSelectionRect_
        && !store_.selectedAnnotations().isEmpty();
}

bool ContentView::isMovingByDrag() const
{
    return gesture_.isDragging() && !gesture_.isResizing() && !gesture_.isRotating()
        && !isDrawingSelectionRect_ && !editing_.isDraggingGradientControl();
}

void ContentView::captureInitialDragOffset(const CustomDragValue& value)
{
    initialDragOffset_ = value.startLocation - store_.selectedAnnotationsBounds().center();
}

void ContentView::startMarquee(QPointF point)
{
    isDrawingSelectionRect_ = true;
    selectionRect_ = QRectF(point, QSizeF(0, 0));
}

void ContentView::handleMoveDragStart(const CustomDragValue& value)
{
    if (store_.isInColorPickMode()) {
        captureInitialDragOffset(value);
        return;
    }
    qCDebug(lcContentView) << "starting to drag 🐲 ";
    const std::optional<Annotation> hit = annotationUnderCursor(value.startLocation);
    const std::optional<QUuid> editedText = store_.currentlyEditingTextAnnotation();

    if (editedText && isOptionKeyPressed_ && hit && hit->id != *editedText) {
        qCDebug(lcContentView) << "Special case triggered: editing text + option + different "
                                  "annotation";
        qCDebug(lcContentView).noquote().nospace()
            << "Hovered annotation: " << idText(hit->id) << ", Editing: " << idText(*editedText);
        InPlaceTextEdit(store_).stopEditingText(false);
        store_.selectAnnotation(*hit);
        store_.interaction().UpdateOriginalAnnotations();
        gesture_.setIsDuplicating(false);
        editing_.handleOptionKeyForDuplication(true);
    } else if (isCommandKeyPressed_) {
        qCDebug(lcContentView) << "starting to drag while command is pressed 🐲 ";
        if (!isShiftKeyPressed_ && !store_.selectedAnnotations().isEmpty())
            store_.clearSelection();
        startMarquee(value.startLocation);
    } else if (isOptionKeyPressed_
        && (hit || RectRules::contains(store_.selectedAnnotationsBounds(), value.startLocation))) {
        qCDebug(lcContentView) << "starting to duplicate-drag 🐲 ";
        if (hit && !store_.selectedAnnotations().contains(hit->id))
            store_.selectAnnotation(*hit);
        // The snapshot is of what is copied: releasing Alt, or a mere click, finds the copies
        // through it and takes them away again.
        store_.interaction().UpdateOriginalAnnotations();
        gesture_.setIsDuplicating(false);
        editing_.handleOptionKeyForDuplication(true);
    } else {
        const bool pressInsideSelection = RectRules::contains(
            store_.selectedAnnotationsBounds(), store_.interaction().lastCursorPosition());
        if (hit) {
            const bool selected = store_.selectedAnnotations().contains(hit->id);
            if (selected && isShiftKeyPressed_)
                store_.toggleAnnotationSelection(*hit);
            else if (!selected && isShiftKeyPressed_)
                store_.addToSelectedAnnotations(*hit);
            else if (!selected && !pressInsideSelection)
                store_.selectAnnotation(*hit);
            // A press inside the selection's box keeps the whole group grabbed.
        }
        if (!store_.selectedAnnotations().isEmpty())
            store_.interaction().UpdateOriginalAnnotations();
        if (!hoveredAnnotation_
            && !RectRules::contains(
                store_.selectedAnnotationsBounds(), store_.interaction().lastCursorPosition()))
            startMarquee(value.startLocation);
    }
    captureInitialDragOffset(value);
}

void ContentView::restoreSnapshotPositions()
{
    const AnnotationManager::AnnotationsBatch batch(store_);
    for (const Annotation& snapshot : store_.interaction().originalAnnotations()) {
        // While copying, the copies moved in place of their source items.
        std::optional<QUuid> moved = snapshot.id;
        if (gesture_.isDuplicating() && !store_.selectedAnnotations().contains(snapshot.id))
            moved = store_.itemDuplication().originalToDuplicateMap().duplicateOf(snapshot.id);
        if (!moved || !store_.selectedAnnotations().contains(*moved))
            continue;
        store_.updateAnnotation(*moved, [&snapshot](Annotation& annotation) {
            annotation.points = snapshot.points;
            annotation.bounds = snapshot.bounds;
            annotation.obbPoints = snapshot.obbPoints;
        });
    }
}

void ContentView::handleMoveDragEnded(const CustomDragValue& value)
{
    if (!dragStartLocation_) {
        if (traitsOf(store_.currentTool()).selectsItems && !isShiftKeyPressed_
            && !annotationUnderCursor(value.location))
            store_.clearSelection();
        return;
    }
    const double reach = kClickTolerance / usableZoomScale(zoom_.zoomScale());
    const QPointF moved = value.location - *dragStartLocation_;
    const bool isClick = std::abs(moved.x()) <= reach && std::abs(moved.y()) <= reach;

    if (store_.isInColorPickMode()) {
        commitPickedColor(true);
        return;
    }
    if (isClick && traitsOf(store_.currentTool()).selectsItems && !isShiftKeyPressed_) {
        restoreSnapshotPositions();
        store_.setActiveSnapGuides({});
        // The copies of an Alt-click stay exactly over their source items, as one undo step.
        if (gesture_.isDuplicating())
            store_.selectionGeometry().finishMoving(gesture_);
        if (const std::optional<Annotation> hit = annotationUnderCursor(value.location))
            store_.selectAnnotation(*hit);
        else
            store_.clearSelection();
        return;
    }
    if (isDrawingSelectionRect_) {
        if (!selectionRect_ || (selectionRect_->width() == 0 && selectionRect_->height() == 0))
            return;
        editing_.selectAnnotationsInRect(*selectionRect_, isShiftKeyPressed_, isCommandKeyPressed_);
        if (store_.currentlyEditingTextAnnotation())
            InPlaceTextEdit(store_).stopEditingText(false);
        return;
    }
    if (gesture_.isDragging()) {
        if (isClick && !store_.selectedAnnotations().isEmpty()) {
            restoreSnapshotPositions();
            store_.setActiveSnapGuides({});
        }
        store_.selectionGeometry().finishMoving(gesture_);
        return;
    }
    if (!store_.selectedAnnotations().isEmpty()
        && !RectRules::contains(store_.selectedAnnotationsBounds(), value.location))
        store_.clearSelection();
}
