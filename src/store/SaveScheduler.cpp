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
{
}

SaveScheduler::~SaveScheduler()
{
    // The writes still queued use the writer, and the one in progress reports back to this
    // object: let them finish while we exist.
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
    // running now was captured earlier and is written before this one.
    boardsLeftQueued_->fetch_add(1);
    queue_.async([write = write_, snapshot = std::move(snapshot), queued = boardsLeftQueued_] {
        if (const std::optional<Error> failure = writeReportingFailure(write, snapshot))
            qCWarning(lcSaveScheduler).noquote()
                << "Save of the board left failed:" << failure->domain << failure->code
                << loggedReason(*failure);
        queued->fetch_sub(1);
    });
}

void SaveScheduler::flush()
{
    debouncer_.cancel();
    startSave(); // nothing while a save runs; its end starts the newer one
    while (inFlight_) {
        queue_.flush();
        completeSave(inFlight_->serial);
    }
}

void SaveScheduler::startSave()
{
    if (inFlight_ || !hasUnsavedChanges())
        return;
    const quint64 generation = changes_;
    std::optional<SaveContext> context = capture_(boardId_);
    if (!context) {
        // The board was closed or switched; whoever switched it saved it.
        qCDebug(lcSaveScheduler) << "Save skipped: the board is no longer open";
        saved_ = generation;
        return;
    }
    const quint64 serial = ++serial_;
    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    inFlight_ = InFlight { serial, generation, succeeded };
    qCDebug(lcSaveScheduler) << "Starting save operation";
    queue_.async([this, write = write_, context = std::move(*context), succeeded, serial] {
        const std::optional<Error> failure = writeReportingFailure(write, context);
        succeeded->store(!failure);
        QMetaObject::invokeMethod(
            this, [this, serial] { completeSave(serial); }, Qt::QueuedConnection);
        if (failure)
            qCWarning(lcSaveScheduler).noquote()
                << "Save failed:" << failure->domain << failure->code << loggedReason(*failure);
    });
}

void SaveScheduler::completeSave(quint64 serial)
{
    if (!inFlight_ || inFlight_->serial != serial)
        return; // already completed by flush()
    const InFlight finished = *inFlight_;
    inFlight_.reset();
    if (!finished.succeeded->load())
        return; // stays unsaved; the next request or flush() tries again
    saved_ = std::max(saved_, finished.generation);
    qCDebug(lcSaveScheduler) << "Save operation completed";
    // Edits made while it ran: save them now unless their quiet time is still running. Changes
    // that were only marked wait for the next request.
    if (requested_ > saved_ && !debouncer_.isPending())
        startSave();
}
