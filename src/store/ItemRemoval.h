#pragma once

#include "models/Annotation.h"
#include "store/AnnotationManager.h"

#include <QPointF>

#include <vector>

// Taking items off the board and putting them back, through the store's operations: the eraser,
// the single removal, deleting the selection and clearing the board, each with its undo step.
// The steps find their items by id, so whatever was added, moved or renamed since, the right
// items come and go; an item comes back at the index it had. Made for a call and dropped after
// it: the steps hold the store, not the part. Main thread only, like the store.
class ItemRemoval {
public:
    using IndexedAnnotation = AnnotationManager::IndexedAnnotation;

    explicit ItemRemoval(AnnotationManager& store);

    // The eraser at a canvas point: every item under it leaves the board, as one undo step.
    void handleEraserAnnotation(QPointF point);
    // Removes the item with that item's id as one undo step; nothing when none has it.
    void deleteAnnotation(const Annotation& annotation);
    // The undo step of a removal the caller has made, given the item and its former index;
    // nothing is recorded while an undo or redo runs. Undo puts the item back at its index,
    // redo takes it away again by id, wherever it lies by then.
    void registerUndoForAnnotationDeletion(const Annotation& annotation, qsizetype index);
    void registerRedoForAnnotationDeletion(const Annotation& annotation);
    // Removes the selected items and empties the selection, as one step; nothing when no
    // selected item is on the board.
    void deleteSelectedAnnotations();
    // The undo step of removing several items, each with its former index (ascending). Undo
    // puts each back at its own index; redo takes them away again by id.
    void registerUndoForMultipleAnnotationDeletion(std::vector<IndexedAnnotation> removed);
    void registerRedoForMultipleAnnotationDeletion(const std::vector<Annotation>& annotations);
    // Empties the board and drops the item being drawn and the selection, as one step; undo
    // puts the former items back, below any that came without a step of their own since.
    void clearAnnotations();

private:
    AnnotationManager& store_;
};
