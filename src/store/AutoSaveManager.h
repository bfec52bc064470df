#pragma once

#include "platform/Error.h"
#include "store/AnnotationSaveSink.h"
#include "store/SaveContext.h"
#include "store/SaveScheduler.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class AnnotationManager;
class Clock;
class StatePersistence;
class ViewStatePeer;

// The store's saver: once the edits pause for the quiet time (0.5 s in the program), the open
// board and the global state are captured on the main thread, stamped with a sequence number,
// and written on the persistence object's serial queue. A change made while a save runs is saved
// after it; flush() (the program's end) writes whatever is unsaved before it returns, and the
// snapshot of a board left at a switch is written in its turn without waiting. What fails to be
// written is kept and written again (SaveScheduler). A board whose folder is gone (deleted) is not
// written and nothing of it is kept. The store owns it (AnnotationManager::setSaveSink); making
// it installs the store's snapshot hook.
class AutoSaveManager final : public QObject, public AnnotationSaveSink {
    Q_OBJECT
public:
    static constexpr double defaultDebounceInterval = 0.5;

    // The store, the persistence object and the view must outlive the saver.
    AutoSaveManager(AnnotationManager& store, StatePersistence& persistence, const Clock& clock,
        const ViewStatePeer* view, double debounceInterval = defaultDebounceInterval,
        QObject* parent = nullptr);

    void requestSave(const QUuid& boardId) override { triggerSave(boardId); }
    void markUnsaved(const QUuid& boardId) override { scheduler_.markUnsaved(boardId); }
    void saveBoardLeft(SaveContext snapshot) override;
    bool flush() override;
    void saveAll(std::function<void(Expected<void>)> done) override
    {
        scheduler_.saveAll(std::move(done));
    }
    std::optional<BoardState> unsavedBoardState(const QUuid& boardId) const override
    {
        return scheduler_.unsavedBoardState(boardId);
    }
    void discardUnsaved() override { scheduler_.discardUnsaved(); }

    // Asks for a save of the board once the quiet time has passed since the last request.
    void triggerSave(const QUuid& boardId);
    // Writes the open board and the global state now, in place of a save still waiting for its
    // quiet time, and returns once they are written: nothing is left pending or running (unless
    // the write failed). Nothing is written for a board that is not the open one, but the saves
    // waiting or running for the open board are finished all the same.
    void forceSave(const QUuid& boardId);

    // Saves when the quiet time has passed by the clock; the saver's own timer calls it, tests
    // driving a ManualClock call it after advancing.
    bool fireIfDue() { return scheduler_.fireIfDue(); }
    // Writes again what failed once its retry time has passed; as fireIfDue().
    bool retryIfDue() { return scheduler_.retryIfDue(); }
    bool needsSave() const { return scheduler_.hasUnsavedChanges(); }
    bool isSaving() const { return scheduler_.isSaving(); }
    double debounceInterval() const { return debounceInterval_; }

private:
    std::optional<SaveContext> captureStateContext(const QUuid& boardId);
    // Runs on the persistence object's queue, from the snapshot alone.
    Expected<void> performSave(const SaveContext& context);

    AnnotationManager& store_;
    StatePersistence& persistence_;
    const double debounceInterval_;
    SaveScheduler scheduler_;
};
