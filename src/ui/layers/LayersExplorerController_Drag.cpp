// Dragging rows: what a drag carries, dropping onto a row or below the last row, and the end of
// the drag state.

#include "ui/layers/LayersExplorerController.h"

#include "platform/NotificationCenter.h"
#include "platform/UuidText.h"
#include "store/AnnotationReader.h"
#include "store/LayerEditing.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"
#include "ui/layers/LayerDragText.h"

#include <QLoggingCategory>
#include <QMimeData>

// Takes a dragged row from pick-up to drop. startDrag records the item in draggedItem_, and a drop
// reads it from there; the drag's text only decides whether a drop is accepted. Both drops copy
// that id, clear it and announce the redraw before they touch the store. They then turn the place
// into a gap in the store's list, which runs from the bottom-most layer up, and leave the move to
// the selection geometry.
Q_LOGGING_CATEGORY(lcLayerDrag, "app.lumivo.LayersExplorerView.drag")

std::unique_ptr<QMimeData> LayersExplorerController::startDrag(const Annotation& annotation)
{
    qCDebug(lcLayerDrag).noquote() << "Dragging the row of layer" << uuidString(annotation.id);
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    draggedItem_ = annotation.id;
    isDragging_ = true;
    // A row inside the selection keeps it, so the drop moves the whole selection; a row outside
    // replaces it, so the drop moves that one layer.
    if (!board_.selectedAnnotations().contains(annotation.id)) {
        editing_.clearSelection();
        editing_.addToSelectedAnnotations(annotation);
    }
    emit stateChanged();
    auto data = std::make_unique<QMimeData>();
    data->setText(uuidString(annotation.id));
    return data;
}

void LayersExplorerController::resetDragState()
{
    // Read before the fields are cleared, so that a reset with nothing to clear causes no redraw.
    // The global drag state is emptied in either case.
    const bool wasIdle = !isDragging_ && !draggedItem_ && !dropTargetIndex_ && !isBottomDropTarget_;
    isDragging_ = false;
    draggedItem_.reset();
    dropTargetIndex_.reset();
    isBottomDropTarget_ = false;
    steps_.after(0, [this] { uiManager_.setGlobalDragState({}); });
    if (!wasIdle)
        emit stateChanged();
}

bool LayersExplorerController::validateRowDrop(const QMimeData& data)
{
    if (offersPlainText(data))
        return true;
    steps_.after(0, [] {
        NotificationCenter::instance().post(QString(NotificationName::dragOperationCancelled));
    });
    return false;
}

void LayersExplorerController::rowDropEntered(int targetIndex)
{
    dropTargetIndex_ = targetIndex;
    emit stateChanged();
}

void LayersExplorerController::rowDropExited(int targetIndex)
{
    // The next row may be entered before the last one reports its exit: if row 3 is already the
    // target, a late exit from row 2 must not clear it.
    if (dropTargetIndex_ != targetIndex)
        return;
    dropTargetIndex_.reset();
    emit stateChanged();
}

bool LayersExplorerController::performRowDrop(int targetIndex)
{
    const std::optional<QUuid> dragged = draggedItem_;
    isDragging_ = false;
    draggedItem_.reset();
    dropTargetIndex_.reset();
    emit stateChanged();
    if (!dragged)
        return false;
    const std::optional<qsizetype> source = board_.indexOfAnnotation(*dragged);
    if (!source)
        return false;
    // Turns the row into the gap just above it. With five layers, row 2 is store index 2 and gives
    // 5 - 2 = 3, the gap between store indices 2 and 3; row 0 gives 5, above everything.
    const qsizetype destination = qsizetype(board_.annotations().size()) - targetIndex;
    qCDebug(lcLayerDrag).noquote()
        << "Dropped layer" << uuidString(*dragged) << "on row" << targetIndex;
    // The gap right beneath the layer is where it already lies: with five layers, row 1 (store
    // index 3) dropped on row 2 also gives 3.
    if (*source == destination)
        return true;
    const QSet<QUuid>& selection = board_.selectedAnnotations();
    if (selection.contains(*dragged) && selection.size() > 1)
        editing_.selectionGeometry().reorderAnnotations(selectedStoreIndices(), destination);
    else
        editing_.selectionGeometry().reorderAnnotation(*source, destination);
    return true;
}

bool LayersExplorerController::validateBottomDrop(const QMimeData& data)
{
    return offersPlainText(data);
}

void LayersExplorerController::bottomDropEntered()
{
    isBottomDropTarget_ = true;
    emit stateChanged();
}

void LayersExplorerController::bottomDropExited()
{
    isBottomDropTarget_ = false;
    emit stateChanged();
}

bool LayersExplorerController::performBottomDrop()
{
    isBottomDropTarget_ = false;
    const std::optional<QUuid> dragged = draggedItem_;
    isDragging_ = false;
    draggedItem_.reset();
    emit stateChanged();
    if (!dragged)
        return false;
    qCDebug(lcLayerDrag).noquote()
        << "Dropped layer" << uuidString(*dragged) << "below the last row";
    // Gap 0 lies beneath the bottom-most layer. If the item has left the board nothing moves, yet
    // the drop still returns true, whereas performRowDrop returns false.
    if (const std::optional<qsizetype> source = board_.indexOfAnnotation(*dragged)) {
        const QSet<QUuid>& selection = board_.selectedAnnotations();
        if (selection.contains(*dragged) && selection.size() > 1)
            editing_.selectionGeometry().reorderAnnotations(selectedStoreIndices(), 0);
        else
            editing_.selectionGeometry().reorderAnnotation(*source, 0);
    }
    return true;
}
