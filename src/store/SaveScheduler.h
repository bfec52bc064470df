#pragma once

#include "platform/Debouncer.h"
#include "platform/Error.h"
#include "store/AnnotationSaveSink.h"
#include "store/SaveContext.h"

#include <QObject>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class SerialQueue;

// Turns the store's save requests into saves that never lose a newer state. Requests are
// coalesced: one save follows the last request once the quiet time has passed; a change that is
// only marked (markUnsaved) is written by the next save or flush, never on its own. The snapshot is
// taken on the main thread at that moment and written on the worker queue. A request that comes
// while a save runs is never dropped: when the save ends and the state moved meanwhile, the
// newer state is saved too. flush() writes whatever is unsaved before it returns. A failed write
// keeps the state unsaved, so the next request or flush() tries again. The snapshot of a board
// left is written on the same queue, in its turn, without waiting.
class SaveScheduler final : public QObject, public AnnotationSaveSink {
    Q_OBJECT
public:
    // The snapshot of a board, or nothing when it is no longer the open board.
    using Capture = std::function<std::optional<SaveContext>(const QUuid& boardId)>;
    // Writes a snapshot; runs on the worker queue.
    using Write = std::function<Expected<void>(const SaveContext& context)>;

    SaveScheduler(const Clock& clock, double quietSeconds, Capture capture, Write write,
        SerialQueue& queue, QObject* parent = nullptr);
    // Waits for the writes it queued; starts none.
    ~SaveScheduler() override;

    void requestSave(const QUuid& boardId) override;
    void markUnsaved(const QUuid& boardId) override;
    void saveBoardLeft(SaveContext snapshot) override;
    void flush() override;

    // Saves when the quiet time after the last request has passed by the clock. The scheduler's
    // own timer calls it; tests driving a ManualClock call it after advancing.
    bool fireIfDue() { return debouncer_.fireIfDue(); }
    bool isSaving() const { return inFlight_.has_value(); }
    // Changes, requested or marked, that no finished save has written yet.
    bool hasUnsavedChanges() const { return changes_ != saved_; }

private:
    struct InFlight {
        quint64 serial = 0;
        quint64 generation = 0;
        std::shared_ptr<std::atomic<bool>> succeeded;
    };

    void startSave();
    void completeSave(quint64 serial);

    Capture capture_;
    Write write_;
    SerialQueue& queue_;
    Debouncer debouncer_;
    QUuid boardId_; // the board of the last request
    quint64 changes_ = 0; // counts requests and marks
    quint64 requested_ = 0; // the change count of the last request
    quint64 saved_ = 0; // the change count that the last finished save covered
    quint64 serial_ = 0;
    std::optional<InFlight> inFlight_;
    // Snapshots of boards left, queued and not yet written.
    std::shared_ptr<std::atomic<int>> boardsLeftQueued_ = std::make_shared<std::atomic<int>>(0);
};
