#include "store/UndoStep.h"

#include "platform/UndoManager.h"

void registerUndoStep(UndoManager& undoManager, QObject* target, UndoStep step)
{
    undoManager.registerUndo(target, [&undoManager, target, step] {
        if (step.undo())
            registerUndoStep(undoManager, target, reversed(step));
    });
}

UndoStep reversed(UndoStep step)
{
    return { std::move(step.redo), std::move(step.undo) };
}
