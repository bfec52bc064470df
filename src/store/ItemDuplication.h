#pragma once

#include "models/Annotation.h"
#include "store/OriginalToDuplicateMap.h"

#include <QUuid>

#include <vector>

class AnnotationManager;

// Copies of the selected items, made through the store's operations: in place (the duplicate
// command) or following the pointer while Option is held during a move drag. Copies lie exactly
// where their source items are; their undo steps (DuplicationSteps) take them away again by id.
// The store owns it (itemDuplication()), and with it the map from each duplicated item to its
// latest copy, kept for the life of the store. Main thread only, like the store.
class ItemDuplication {
public:
    explicit ItemDuplication(AnnotationManager& store);

    // Copies the selected items where they lie, on top of the board, and selects the copies,
    // as one undo step.
    void duplicateSelection();
    // Option pressed or released during a move drag (the canvas's editing keeps whether it is
    // held): copies of the selected items, selected, are put where the drag has taken their
    // source items, which go back to where it began; cancelling puts each source item where
    // its copy was and takes the copies away.
    void duplicateSelectedAnnotations();
    void cancelDuplication();
    // The undo step of an Option-drag, given the copies: undo takes them away by id and
    // selects their source items; redo puts them back on top and selects them.
    void registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations);
    void registerRedoForDuplication(const std::vector<Annotation>& duplicatedAnnotations,
        const std::vector<QUuid>& originalIds);

    // Each duplicated item's latest copy, and back.
    const OriginalToDuplicateMap& originalToDuplicateMap() const { return duplicates_; }

private:
    AnnotationManager& store_;
    OriginalToDuplicateMap duplicates_;
};
