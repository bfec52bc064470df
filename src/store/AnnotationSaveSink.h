#pragma once

#include "store/SaveContext.h"

#include <QUuid>

// Where the store's save trigger goes: the auto-saver. The store tells it that the open board
// changed; the saver decides when to save and takes its snapshot from the store then
// (AnnotationManager::captureStateContext), so a burst of edits costs one snapshot.
class AnnotationSaveSink {
public:
    virtual ~AnnotationSaveSink() = default;

    // The board changed and must be saved once the edits pause. Main thread.
    virtual void requestSave(const QUuid& boardId) = 0;
    // The board changed in a way that asks for no save of its own (its zoom and pan): the next
    // save or flush() writes it. Main thread.
    virtual void markUnsaved(const QUuid& boardId) = 0;
    // Writes the snapshot of a board the store has just left, behind every write queued before
    // it, and returns at once: the board's file then holds it as it was when it was left. The
    // snapshot must be the newest taken of that board. Main thread.
    virtual void saveBoardLeft(SaveContext snapshot) = 0;
    // Saves whatever is still unsaved now and returns once it is written (quit, export).
    // Main thread.
    virtual void flush() = 0;
};
