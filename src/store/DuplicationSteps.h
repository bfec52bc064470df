#pragma once

#include "models/Annotation.h"
#include "store/UndoStep.h"

#include <QSet>
#include <QUuid>

#include <vector>

class AnnotationManager;

// Steps for copies of the selection, which take the copies away by id wherever they lie by
// then. Items added or moved since stay as they are.

// The duplicate command's copies, put on top: undo takes them away and selects what was
// selected before; redo puts them back on top and selects them.
UndoStep inPlaceDuplicationStep(
    AnnotationManager& store, const QSet<QUuid>& previousSelection, QSet<QUuid> copyIds);

// The copies of an Option-drag and their source items: undo takes the copies away and selects
// the source items; redo puts the copies back on top, selects them and finds their source items
// again through the store's copy map.
UndoStep optionDragStep(
    AnnotationManager& store, std::vector<Annotation> copies, std::vector<QUuid> originalIds);

// The source item of each copy, as the store's copy map has it now; a copy without one adds
// nothing.
std::vector<QUuid> originalIdsOf(
    const AnnotationManager& store, const std::vector<Annotation>& copies);
