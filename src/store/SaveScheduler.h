#pragma once

#include "platform/Debouncer.h"
#include "platform/Error.h"
#include "store/AnnotationSaveSink.h"
#include "store/SaveContext.h"

#include <QObject>
#include <QUuid>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class SerialQueue;

// Turns the store's save requests into saves that never lose a newer state. Requests are
// coalesced: one save follows the last request once the quiet time has passed; a change that is
// only marked (markUnsaved) is written by the next save or flush, never on its own. The snapshot is
// taken on the main thread at that moment and written on the worker queue. A request that comes
// while a save runs is never dropped: when the save ends and the state moved meanwhile, the
// newer state is saved too. The snapshot of a board left is written on the same queue, in its
// turn, without waiting, and is kept until it is written.
//
// A write that fails loses nothing: the open board stays unsaved and the snapshot of a board left
// stays kept; both are written again at the next save, at flush() and by a retry retrySeconds
// after the failure (again and again while the writes fail). A board opened again while its
// snapshot is kept opens from that snapshot (unsavedBoardState()).
class SaveScheduler final : public QObject, public AnnotationSaveSink {
    Q_OBJECT
public:
    // The snapshot of a board, or nothing when it is no longer the open board.
    using Capture = std::function<std::optional<SaveContext>(const QUuid& boardId)>;
    // Writes a snapshot; runs on the worker queue.
    using Write = std::function<Expected<void>(const SaveContext& context)>;

    // How long after a failed write it is tried again.
    static constexpr double retrySeconds = 5.0;

    SaveScheduler(const Clock& clock, double quietSeconds, Capture capture, Write write,
        SerialQueue& queue, QObject* parent = nullptr);
    // Waits for the writes it queued; starts none.
    ~SaveScheduler() override;

    void requestSave(const QUuid& boardId) override;
    void markUnsaved(const QUuid& boardId) override;
    void saveBoardLeft(SaveContext snapshot) override;
    bool flush() override;
    void saveAll(std::function<void(Expected<void>)> done) override;
    std::optional<BoardState> unsavedBoardState(const QUuid& boardId) const override;
    void discardUnsaved() override;

    // Saves when the quiet time after the last request has passed by the clock. The scheduler's
    // own timer calls it; tests driving a ManualClock call it after advancing.
    bool fireIfDue() { return debouncer_.fireIfDue(); }
    // Writes again what failed, when retrySeconds have passed since the failure; as fireIfDue().
    bool retryIfDue() { return retry_.fireIfDue(); }
    bool isRetryPending() const { return retry_.isPending(); }
    bool isSaving() const { return inFlight_.has_value(); }
    // Changes of the open board, requested or marked, that no finished save has written yet.
    bool hasUnsavedChanges() const { return changes_ != saved_; }
    // Snapshots of boards left that are not written yet (queued, or failed and kept).
    std::size_t boardsLeftUnsaved() const { return boardsLeft_.size(); }

private:
    // What became of one queued write; filled on the queue, read on the main thread once
    // `finished` is set.
    struct WriteResult {
        std::optional<Error> failure;
        std::atomic<bool> finished { false };
    };
    struct InFlight {
        quint64 serial = 0;
        quint64 generation = 0;
        std::shared_ptr<WriteResult> result;
    };
    struct BoardLeft {
        std::shared_ptr<const SaveContext> snapshot;
        std::shared_ptr<WriteResult> write; // the write queued for the snapshot; none when idle
        std::optional<Error> failure; // why its last write failed
    };

    void startSave();
    void completeSave(quint64 serial);
    void queueBoardLeft(BoardLeft& left);
    // Takes in the writes of boards left that have finished.
    void collectBoardsLeft();
    // Queues a write of every kept snapshot that is not queued already.
    void writeBoardsLeftAgain();
    void retryFailedWrites();
    void noteFailure();
    bool hasQueuedWork() const;
    // Why something is still unsaved after every write tried has finished; nothing when all is
    // written.
    std::optional<Error> unsavedReason() const;
    void finishSaveAll(std::function<void(Expected<void>)> done);

    Capture capture_;
    Write write_;
    SerialQueue& queue_;
    Debouncer debouncer_;
    Debouncer retry_;
    QUuid boardId_; // the board of the last request
    quint64 changes_ = 0; // counts requests and marks
    quint64 requested_ = 0; // the change count of the last request
    quint64 saved_ = 0; // the change count that the last finished save covered
    quint64 serial_ = 0;
    std::optional<InFlight> inFlight_;
    std::optional<Error> openBoardFailure_; // why the open board's last save failed
    // The newest snapshot of each board left that is not written yet.
    std::map<QUuid, BoardLeft> boardsLeft_;
    // Queued writes of boards left, also of snapshots replaced since: the destructor waits for
    // them.
    std::shared_ptr<std::atomic<int>> boardsLeftQueued_ = std::make_shared<std::atomic<int>>(0);
};
