#include "store/SaveScheduler.h"

#include "platform/SerialQueue.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcSaveScheduler, "app.lumivo.SaveScheduler")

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
    // The write in progress reports back to this object: let it finish while we exist.
    if (inFlight_)
        queue_.flush();
}

void SaveScheduler::requestSave(const QUuid& boardId)
{
    boardId_ = boardId;
    ++requested_;
    debouncer_.request();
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
    const quint64 generation = requested_;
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
        std::optional<Error> failure;
        try {
            if (const Expected<void> result = write(context); !result)
                failure = result.error();
        } catch (...) {
            // A write that throws failed like any other: the save must still complete, or no
            // later save would ever start.
            failure
                = Error { QStringLiteral("SaveScheduler"), 1, QStringLiteral("the write threw") };
        }
        succeeded->store(!failure);
        QMetaObject::invokeMethod(
            this, [this, serial] { completeSave(serial); }, Qt::QueuedConnection);
        if (failure)
            qCWarning(lcSaveScheduler).noquote()
                << "Save failed:" << failure->domain << failure->code << failure->message;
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
    // Edits made while it ran: save them now unless their quiet time is still running.
    if (hasUnsavedChanges() && !debouncer_.isPending())
        startSave();
}
