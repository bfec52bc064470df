#pragma once

#include <functional>

class QObject;
class UndoManager;

// An undoable step as its two sides, each putting its own state in place, the way QUndoCommand
// pairs undo and redo in one object. A side returns false when it found nothing to change: the
// step then ends there, with nothing to reverse. What one side finds for the other (an index,
// the items as they were) lives in state that both capture.
struct UndoStep {
    std::function<bool()> undo;
    std::function<bool()> redo;
};

// Registers the step's undo for the target; once it has run, the redo is registered, and once
// that has run, the undo again, for as long as the history lasts.
void registerUndoStep(UndoManager& undoManager, QObject* target, UndoStep step);
// The same step the other way round; registered while an undo runs, it is that undo's redo.
UndoStep reversed(UndoStep step);
// For an operation whose redo runs it again, registering its own undo as it does: the undo puts
// the state back and registers the repeat as its redo.
void registerUndoRepeatedOnRedo(UndoManager& undoManager, QObject* target,
    std::function<void()> restore, std::function<void()> repeat);
