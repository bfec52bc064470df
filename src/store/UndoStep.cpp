/*
 * Chains undo and redo by registering the opposite action from within the running callback, once
 * that callback has done its work.
 */
#include "store/UndoStep.h"

#include "platform/UndoManager.h"

void registerUndoStep(UndoManager& undoManager, QObject* target, UndoStep step)
{
    // The manager is captured by reference, so it must outlive the registered callback.
    undoManager.registerUndo(target, [&undoManager, target, step] {
        if (step.undo())
            registerUndoStep(undoManager, target, reversed(step));
    });
}

UndoStep reversed(UndoStep step)
{
    return { std::move(step.redo), std::move(step.undo) };
}

void registerUndoRepeatedOnRedo(UndoManager& undoManager, QObject* target,
    std::function<void()> restore, std::function<void()> repeat)
{
    undoManager.registerUndo(target, [&undoManager, target, restore, repeat] {
        restore();
        undoManager.registerUndo(target, repeat);
    });
}
