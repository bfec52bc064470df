#pragma once

#include "appstate/BoardState.h"
#include "platform/Error.h"
#include "store/SaveContext.h"

#include <QUuid>

#include <functional>
#include <optional>

// Where the store's save trigger goes: the auto-saver. The store tells it that the open board
// changed; the saver decides when to save and takes its snapshot from the store then
// (AnnotationManager::captureStateContext), so a burst of edits costs one snapshot. What cannot be
// written stays with the saver until it can be. Main thread, all of it.
class AnnotationSaveSink {
public:
    virtual ~AnnotationSaveSink() = default;

    // The board changed and must be saved once the edits pause.
    virtual void requestSave(const QUuid& boardId) = 0;
    // The board changed in a way that asks for no save of its own (its zoom and pan): the next
    // save or flush() writes it.
    virtual void markUnsaved(const QUuid& boardId) = 0;
    // Writes the snapshot of a board the store has just left, behind every write queued before
    // it, and returns at once: the board's file then holds it as it was when it was left. The
    // snapshot must be the newest taken of that board; it is kept until it is written.
    virtual void saveBoardLeft(SaveContext snapshot) = 0;
    // Saves whatever is still unsaved now and returns once it is written (the program's end);
    // whether everything is written.
    virtual bool flush() = 0;
    // Writes whatever is still unsaved without waiting, then tells `done`, on the main thread,
    // that everything is written or why something is not.
    virtual void saveAll(std::function<void(Expected<void>)> done) = 0;
    // The state of a board left whose snapshot is not written yet: newer than its file.
    virtual std::optional<BoardState> unsavedBoardState(const QUuid& boardId) const = 0;
    // Forgets everything unsaved: the user chose to end without it.
    virtual void discardUnsaved() = 0;
};
