#pragma once

#include "models/Annotation.h"
#include "store/UndoStep.h"

#include <QUuid>

#include <functional>

class AnnotationManager;

// Steps for one item an operation put on the board, taken away by id on undo wherever it lies
// by then. Pasted and generated batches have addedItemsStep.

// Any new item, at the index: undo takes it away by id, wherever it lies by then; redo puts it
// back where it was taken from. Of an item whose undo comes first, only the id counts.
UndoStep newItemStep(AnnotationManager& store, Annotation item, qsizetype index);

// A snip: undo takes it away as it is then (parking its picture file), redo puts it back on top.
UndoStep snipStep(AnnotationManager& store, const Annotation& snip);

// A new text, created at the index: undo drops its in-place edit (nothing typed is committed)
// and takes it away; redo puts it back where it was, selected alone, and has the editor
// reopened on it through reopenEditor.
UndoStep textCreationStep(AnnotationManager& store, const Annotation& created, qsizetype index,
    std::function<void(const QUuid&)> reopenEditor);
