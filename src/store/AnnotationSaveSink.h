#pragma once

#include <QUuid>

// Where the store's save trigger goes: the auto-saver. The store tells it that the open board
// changed; the saver decides when to save and takes its snapshot from the store then
// (AnnotationManager::captureStateContext), so a burst of edits costs one snapshot.
class AnnotationSaveSink {
public:
    virtual ~AnnotationSaveSink() = default;

    // The board changed and must be saved once the edits pause. Main thread.
    virtual void requestSave(const QUuid& boardId) = 0;
    // Saves whatever is still unsaved now and returns once it is written (quit, board switch).
    // Main thread.
    virtual void flush() = 0;
};
