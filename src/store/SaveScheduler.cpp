#include "store/SaveScheduler.h"

#include "appstate/StoredFileLogging.h"
#include "platform/SerialQueue.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcSaveScheduler, "app.lumivo.SaveScheduler")

namespace {

// Runs on the worker queue. A write that throws failed like any other: the save must still
// complete, or no later save would ever start.
std::optional<Error> writeReportingFailure(
    const SaveScheduler::Write& write, const SaveContext& context)
{
    try {
        if (const Expected<void> result = write(context); !result)
            return result.error();
        return std::nullopt;
    } catch (...) {
        return Error { QStringLiteral("SaveScheduler"), 1, QStringLiteral("the write threw") };
    }
}

} // namespace

SaveScheduler::SaveScheduler(const Clock& clock, double quietSeconds, Capture capture, Write write,
    SerialQueue& queue, QObject* parent)
    : QObject(parent)
    , capture_(std::move(capture))
    , write_(std::move(write))
    , queue_(queue)
    , debouncer_(clock, quietSeconds, [this] { startSave(); })
    , retry_(clock, retrySeconds, [this] { retryFailedWrites(); })
{
}

SaveScheduler::~SaveScheduler()
{
    // The writes still queued use the writer, and they report back to this object: let them
    // finish while we exist.
    if (inFlight_ || boardsLeftQueued_->load() > 0)
        queue_.flush();
}

void SaveScheduler::requestSave(const QUuid& boardId)
{
    markUnsaved(boardId);
    requested_ = changes_;
    debouncer_.request();
}

void SaveScheduler::markUnsaved(const QUuid& boardId)
{
    boardId_ = boardId;
    ++changes_;
}

void SaveScheduler::saveBoardLeft(SaveContext snapshot)
{
    // A save of that board waiting for its quiet time finds it closed and writes nothing; one
    // running now was captured earlier and is written before this one. A snapshot kept from an
    // earlier visit is older than this one: this one replaces it.
    const QUuid boardId = snapshot.boardId;
    BoardLeft& left = boardsLeft_[boardId];
    left = BoardLeft { std::make_shared<const SaveContext>(std::move(snapshot)), nullptr, {} };
    queueBoardLeft(left);
}

bool SaveScheduler::flush()
{
    debouncer_.cancel();
    collectBoardsLeft();
    startSave(); // nothing while a save runs; its end starts the newer one
    while (inFlight_) {
        queue_.flush();
        completeSave(inFlight_->serial);
    }
    queue_.flush();
    collectBoardsLeft();
    return !hasUnsavedChanges() && boardsLeft_.empty();
}

void SaveScheduler::saveAll(std::function<void(Expected<void>)> done)
{
    debouncer_.cancel();
    collectBoardsLeft();
    startSave();
    // Behind every write queued so far; their reports reach this object before this one does.
    queue_.async([this, done = std::move(done)] {
        QMetaObject::invokeMethod(
            this, [this, done] { finishSaveAll(done); }, Qt::QueuedConnection);
    });
}

void SaveScheduler::finishSaveAll(std::function<void(Expected<void>)> done)
{
    collectBoardsLeft();
    if (hasQueuedWork()) {
        // A newer save began as one ended: wait for it too.
        saveAll(std::move(done));
        return;
    }
    if (const std::optional<Error> reason = unsavedReason()) {
        done(*reason);
        return;
    }
    if (hasUnsavedChanges()) {
        // Changes made while the writes ran.
        saveAll(std::move(done));
        return;
    }
    done({});
}

std::optional<BoardState> SaveScheduler::unsavedBoardState(const QUuid& boardId) const
{
    const auto left = boardsLeft_.find(boardId);
    if (left == boardsLeft_.end())
        return std::nullopt;
    return storedBoardState(*left->second.snapshot);
}

void SaveScheduler::discardUnsaved()
{
    debouncer_.cancel();
    retry_.cancel();
    boardsLeft_.clear();
    saved_ = changes_;
    requested_ = changes_;
    openBoardFailure_.reset();
}

void SaveScheduler::startSave()
{
    // A board left whose write failed is written again by every save.
    writeBoardsLeftAgain();
    if (inFlight_ || !hasUnsavedChanges())
        return;
    const quint64 generation = changes_;
    std::optional<SaveContext> context = capture_(boardId_);
    if (!context) {
        // The board was closed or switched; whoever switched it saved it.
        qCDebug(lcSaveScheduler) << "Save skipped: the board is no longer open";
        saved_ = generation;
        openBoardFailure_.reset();
        return;
    }
    const quint64 serial = ++serial_;
    auto result = std::make_shared<WriteResult>();
    inFlight_ = InFlight { serial, generation, result };
    qCDebug(lcSaveScheduler) << "Starting save operation";
    queue_.async([this, write = write_, context = std::move(*context), result, serial] {
        result->failure = writeReportingFailure(write, context);
        result->finished.store(true, std::memory_order_release);
        if (result->failure)
            qCWarning(lcSaveScheduler).noquote()
                << "Save failed, kept to be written again:" << result->failure->domain
                << result->failure->code << loggedReason(*result->failure);
        QMetaObject::invokeMethod(
            this, [this, serial] { completeSave(serial); }, Qt::QueuedConnection);
    });
}

void SaveScheduler::completeSave(quint64 serial)
{
    if (!inFlight_ || inFlight_->serial != serial)
        return; // already completed by flush()
    const InFlight finished = *inFlight_;
    inFlight_.reset();
    if (finished.result->failure) {
        // Stays unsaved: the next request, the retry or flush() writes it.
        openBoardFailure_ = finished.result->failure;
        noteFailure();
        return;
    }
    openBoardFailure_.reset();
    saved_ = std::max(saved_, finished.generation);
    qCDebug(lcSaveScheduler) << "Save operation completed";
    // Edits made while it ran: save them now unless their quiet time is still running. Changes
    // that were only marked wait for the next request.
    if (requested_ > saved_ && !debouncer_.isPending())
        startSave();
}

void SaveScheduler::queueBoardLeft(BoardLeft& left)
{
    auto result = std::make_shared<WriteResult>();
    left.write = result;
    boardsLeftQueued_->fetch_add(1);
    queue_.async(
        [this, write = write_, snapshot = left.snapshot, result, queued = boardsLeftQueued_] {
            result->failure = writeReportingFailure(write, *snapshot);
            result->finished.store(true, std::memory_order_release);
            if (result->failure)
                qCWarning(lcSaveScheduler).noquote()
                    << "Save of the board left failed, kept to be written again:"
                    << result->failure->domain << result->failure->code
                    << loggedReason(*result->failure);
            QMetaObject::invokeMethod(
                this, [this] { collectBoardsLeft(); }, Qt::QueuedConnection);
            queued->fetch_sub(1);
        });
}

void SaveScheduler::collectBoardsLeft()
{
    for (auto it = boardsLeft_.begin(); it != boardsLeft_.end();) {
        BoardLeft& left = it->second;
        if (!left.write || !left.write->finished.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        const std::shared_ptr<WriteResult> write = std::exchange(left.write, nullptr);
        if (!write->failure) {
            it = boardsLeft_.erase(it);
            continue;
        }
        left.failure = write->failure;
        noteFailure();
        ++it;
    }
}

void SaveScheduler::writeBoardsLeftAgain()
{
    for (auto& [boardId, left] : boardsLeft_) {
        if (!left.write)
            queueBoardLeft(left);
    }
}

void SaveScheduler::retryFailedWrites()
{
    collectBoardsLeft();
    const bool openBoardFailed = openBoardFailure_.has_value() && hasUnsavedChanges();
    const bool boardsLeftFailed = std::any_of(boardsLeft_.begin(), boardsLeft_.end(),
        [](const auto& entry) { return !entry.second.write; });
    if (!openBoardFailed && !boardsLeftFailed)
        return;
    qCInfo(lcSaveScheduler) << "Writing again what could not be saved";
    startSave();
}

void SaveScheduler::noteFailure()
{
    if (!retry_.isPending())
        retry_.request();
}

bool SaveScheduler::hasQueuedWork() const
{
    return inFlight_.has_value()
        || std::any_of(boardsLeft_.begin(), boardsLeft_.end(),
            [](const auto& entry) { return entry.second.write != nullptr; });
}

std::optional<Error> SaveScheduler::unsavedReason() const
{
    if (openBoardFailure_ && hasUnsavedChanges())
        return openBoardFailure_;
    for (const auto& [boardId, left] : boardsLeft_) {
        if (left.failure)
            return left.failure;
    }
    return std::nullopt;
}
