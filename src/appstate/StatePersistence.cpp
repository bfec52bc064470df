/*
 * Keeps boards, the board and folder lists and the global state as JSON files, and clears
 * leftovers at start. Loads and saves of these files run as tasks on one queue: calls that need an
 * answer wait for it in runQueued, while list saves return at once and keep failed text for
 * another try. A file that cannot be read is moved aside, or its path is marked protected, and
 * writeEncoded, which the saves go through, refuses protected paths. Board and global snapshots
 * carry sequence numbers, so that a late, older one does not replace a newer one.
 */
#include "appstate/StatePersistence.h"

#include "appstate/BoardJson.h"
#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/JsonCodec.h"
#include "appstate/ParkedImages.h"
#include "appstate/StoredFileLogging.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileReading.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

Q_LOGGING_CATEGORY(lcStatePersistence, "app.lumivo.StatePersistence")

namespace {

// Codes mean something only together with this domain, so tests on an error compare both.
inline constexpr const char* errorDomain = "StatePersistence";
enum ErrorCode : int {
    unreadableFile = 1,
    writeRefused = 2,
    missingBoardFolder = 3,
    cannotCreateFolder = 4,
    invalidBoardId = 5,
    // Reading failed for a reason that says nothing of the file: it is kept where it is.
    interruptedRead = 6,
    tooLargeToSave = 7,
    // Queued work that writes threw instead of returning an error. A read that throws gets
    // interruptedRead instead, as that decides what happens to the file.
    failedOnQueue = 8,
};

Error persistenceError(ErrorCode code, const QString& message)
{
    return Error { errorDomain, code, message };
}

// The text of an error for the log: the codec's and the writer's messages say what and where.
QString describe(const Error& error)
{
    return error.message;
}

// Whether a failed read says nothing of the file itself, so that it must stay where it is.
bool saysNothingOfTheFile(const Error& error)
{
    // Memory can run out while the bytes are read, which readStoredFile turns into
    // interruptedRead, or later in the decoder, which reports it under its own domain. Both must
    // count here, or a good file would be moved aside because the machine was short of memory.
    return (error.domain == QLatin1String(errorDomain) && error.code == interruptedRead)
        || (error.domain == QLatin1String(jsoncodec::decodingErrorDomain)
            && error.code == int(jsoncodec::JsonErrorCode::outOfMemory));
}

// Called inside a catch block: what was thrown, in words.
QString currentExceptionReason()
{
    // Throws the current exception again to sort it by type. Outside a catch block there is
    // nothing to throw again and the program would end. std::bad_alloc comes before
    // std::exception, its base, which would otherwise catch it first.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("out of memory");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("an unexpected failure");
    }
}

// Board folders are named by the upper-case board id, but any letter case is read as the id.
std::optional<QUuid> boardIdFromFolderName(const QString& name)
{
    // The pattern is stricter than QUuid::fromString, which also takes other spellings such as one
    // in braces. The start-up clean-up deletes by this answer, so a folder that merely resembles
    // an id must not pass.
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(name).hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(name);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

// Deletes a file, a link (never what it points to) or a folder with everything in it.
bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links, so the link test has to come first: a link to a folder would
    // otherwise reach removeRecursively(), which would empty the folder it points to.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

QSet<QUuid> idsOf(const std::vector<Board>& boards)
{
    QSet<QUuid> ids;
    for (const Board& board : boards)
        ids.insert(board.id);
    return ids;
}

// Must match the names setAside makes, with or without a number at the end; the start-up clean-up
// looks for them to learn whether an unreadable board list is still kept.
QString setAsidePattern(const QString& fileName)
{
    return fileName + QStringLiteral(".unreadable-*");
}

// A copy of the file at "<path>.original-<UTC time>" ("-2", "-3"… when taken), written through
// the atomic writer; its path.
Expected<QString> copyOfOriginal(const QString& path, const QDateTime& now, qint64 maxBytes)
{
    const Expected<QByteArray> bytes = readWholeFile(path, maxBytes);
    if (!bytes)
        return persistenceError(unreadableFile, bytes.error().message);

    const QString stem = path + QStringLiteral(".original-")
        + now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stem;
    // exists() follows links and is false for one whose target is gone, so isSymLink() is asked
    // too: such a name is taken as well. With the plain name and "-2" in use, the copy gets "-3".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    const Expected<void> written = writeFileAtomically(target, bytes.value());
    if (!written)
        return written.error();
    return target;
}

} // namespace

StatePersistence& StatePersistence::shared()
{
    // Destroyed at exit, after its queue has run what was still queued.
    static StatePersistence instance(Clock::system());
    return instance;
}

StatePersistence::StatePersistence(const Clock& clock, qint64 maxStoredFileSize, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , maxStoredFileSize_(maxStoredFileSize)
    , queue_(QStringLiteral("app.lumivo.StatePersistence"))
{
    // Queued before any other task, so that the folder is made before the first file is read or
    // written. A failure is only logged here; later writes report their own errors.
    queue_.async([] {
        if (const Expected<void> made = createFolders(Paths::configDir()); !made)
            qCCritical(lcStatePersistence).noquote()
                << "Error creating root directory:" << loggedReason(made.error());
    });
}

StatePersistence::~StatePersistence()
{
    // Queued tasks use this object's members, so they have to finish before the members are
    // destroyed.
    queue_.flush();
}

void StatePersistence::flush()
{
    // A write that ran meanwhile may have queued a clean-up behind the point waited for.
    do {
        // A task calling this from the queue itself goes round once only: a clean-up queued behind
        // it cannot start before that task ends, so waiting for the count to reach zero would
        // never end.
        queue_.flush();
    } while (pendingImageCleanups_ > 0 && !queue_.isCurrent());
}

quint64 StatePersistence::nextSnapshotSequence()
{
    return ++lastSequence_;
}

void StatePersistence::setFileHookForTesting(std::function<void(const QString&)> hook)
{
    // Set on the queue, where the file work reads it, so that it does not change in the middle of
    // a task. Capturing by reference is fine because sync() waits.
    queue_.sync([&] { fileHook_ = std::move(hook); });
}

template <typename Result, typename Work, typename Failed, typename LastResort>
Result StatePersistence::runQueued(Work work, Failed failed, LastResort lastResort)
{
    // Three steps, each for when the one before fails: work() gives the result; if it throws,
    // failed() makes one from the reason, still on the queue; if that throws too, the result stays
    // empty and lastResort() answers on the calling thread. Lambdas passed in may capture the
    // caller's locals by reference, since the caller waits.
    std::optional<Result> result;
    queue_.sync([&] {
        QString reason;
        try {
            result.emplace(work());
            return;
        } catch (...) {
            // Only the text is taken inside the catch block; failed() runs after it, when the
            // exception has been let go.
            reason = currentExceptionReason();
        }
        result.emplace(failed(reason));
    });
    // Empty only when even the failure could not be handled on the queue.
    if (!result)
        return lastResort();
    return std::move(*result);
}

// ---- Files ----

QString StatePersistence::boardsFilePath()
{
    return Paths::configDir() + QStringLiteral("/boards.json");
}

QString StatePersistence::foldersFilePath()
{
    return Paths::configDir() + QStringLiteral("/folders.json");
}

QString StatePersistence::globalStateFilePath()
{
    return Paths::configDir() + QStringLiteral("/global_state.json");
}

QString StatePersistence::boardStateFilePath(const QUuid& boardId)
{
    return boardFolderPath(boardId) + QStringLiteral("/state.json");
}

// ---- Reading, and setting unreadable files aside ----

// The whole file, or why it cannot be had; nothing when it does not exist.
std::optional<Expected<QByteArray>> StatePersistence::readStoredFile(const QString& path) const
{
    const QFileInfo info(path);
    // A link whose target is gone does not exist for exists(), yet something is stored under the
    // name. It goes on to fail as unreadable instead of passing for a first start with no file.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    Expected<QByteArray> bytes = readWholeFile(path, maxStoredFileSize_);
    if (bytes)
        return bytes;
    // The code chosen here decides the file's fate in loadFile: interruptedRead leaves it in place
    // and protected, unreadableFile has it moved aside.
    const bool outOfMemory = bytes.error().code == FileReadError::outOfMemory;
    return Expected<QByteArray>(
        persistenceError(outOfMemory ? interruptedRead : unreadableFile, bytes.error().message));
}

template <typename T> LoadResult<T> StatePersistence::loadQueued(const QString& path)
{
    return runQueued<LoadResult<T>>([&] { return loadFile<T>(path); },
        [&](const QString& reason) {
            // An exception proves nothing against the file, so it is treated like an interrupted
            // read: left in place, with its path closed to writes for this run.
            const Error error = persistenceError(interruptedRead, reason);
            keepInPlace(path, error);
            return LoadResult<T>::unreadable(error, QString());
        },
        [this] {
            // Here even marking the single path may have failed, so all writes through
            // writeEncoded are refused. That is wide, but no save can then replace a file whose
            // content was never seen.
            writesRefused_ = true;
            return LoadResult<T>::unreadable(
                persistenceError(interruptedRead, QStringLiteral("reading failed")), QString());
        });
}

template <typename T> LoadResult<T> StatePersistence::loadFile(const QString& path)
{
    // Ends in one of three ways: missing when there is no file, loaded when it decodes, unreadable
    // otherwise. Callers need missing and unreadable apart, as only the first means that nothing
    // was stored.
    std::optional<Expected<QByteArray>> bytes = readStoredFile(path);
    if (!bytes)
        return LoadResult<T>::missing();
    if (bytes->hasValue() && fileHook_)
        fileHook_(path);
    // A read error is carried on as if decoding had failed, so that both kinds take the same path
    // below.
    Expected<T> decoded
        = bytes->hasValue() ? decodeJson<T>(bytes->value()) : Expected<T>(bytes->error());
    if (decoded)
        return LoadResult<T>::loaded(std::move(decoded).value());
    const Error error = decoded.error();
    if (saysNothingOfTheFile(error)) {
        keepInPlace(path, error);
        return LoadResult<T>::unreadable(error, QString());
    }
    QString aside = setAside(path, error);
    return LoadResult<T>::unreadable(error, std::move(aside));
}

QString StatePersistence::setAside(const QString& path, const Error& error)
{
    const QString stamp = clock_.now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // The stamp counts whole seconds, so a second unreadable file within the same second needs a
    // number: the first is "….unreadable-<stamp>", the next "….unreadable-<stamp>-2".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target
            = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);

    // QFile::rename does not replace an existing file, so a name taken since the check above makes
    // it fail and the path is protected instead.
    if (QFile::rename(path, target)) {
        // Nothing is left at the path to protect, so the next save may create a new file there.
        protectedPaths_.erase(path);
        // A failed sync is only logged: the file already has its new name, and the result must say
        // where it is.
        if (const Expected<void> synced = syncFolder(QFileInfo(path).absolutePath()); !synced)
            qCWarning(lcStatePersistence).noquote() << loggedReason(synced.error());
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Could not read %1 (%2); kept it as %3")
                   .arg(loggedStoredFile(path), loggedReason(error), loggedStoredFile(target));
        // The texts are given to one arg() call, which fills all places at once; chained calls
        // would also replace a "%2" that happens to stand in the path.
        warnUser(QStringLiteral("Lumivo could not read \"%1\" (%2). The file was kept as \"%3\", "
                                "and Lumivo goes on without it.")
                     .arg(path, describe(error), target));
        return target;
    }
    protect(path);
    qCCritical(lcStatePersistence).noquote()
        << QStringLiteral("Could not read %1 (%2) nor move it aside; it will not be written over")
               .arg(loggedStoredFile(path), loggedReason(error));
    warnUser(QStringLiteral("Lumivo could not read \"%1\" (%2) and could not move it aside. "
                            "It is left as it is and will not be written over; changes to it are "
                            "not saved.")
                 .arg(path, describe(error)));
    // An empty path tells the caller that the file was not moved.
    return {};
}

// Copies the file before a caller lets it be written over, and returns the copy's path. An empty
// result means that there is no copy and that the path stays protected, so later saves to it are
// refused.
QString StatePersistence::keepOriginal(const QString& path, const QString& reason)
{
    // Nothing may replace the file until its copy is safe.
    const bool protectedHere = protectedPaths_.insert(path).second;
    const Expected<QString> copy = copyOfOriginal(path, clock_.now(), maxStoredFileSize_);
    // The reason names the board as the user knows it, for the user alone.
    if (copy) {
        // Only a mark set by this call is lifted. If the path was protected before, for instance
        // after an interrupted read, that reason still holds and the mark stays.
        if (protectedHere)
            protectedPaths_.erase(path);
        qCWarning(lcStatePersistence).noquote()
            << QStringLiteral("Kept %1 as \"%2\" before it is written over")
                   .arg(loggedStoredFile(path), QFileInfo(copy.value()).fileName());
        warnUser(
            QStringLiteral("%1 The file as it was is kept as \"%2\".").arg(reason, copy.value()));
        return copy.value();
    }
    qCCritical(lcStatePersistence).noquote()
        << QStringLiteral("Could not keep a copy of %1 (%2); it will not be written over")
               .arg(loggedStoredFile(path), loggedReason(copy.error()));
    warnUser(QStringLiteral("%1 Lumivo could not keep a copy of \"%2\" (%3), so the file is left "
                            "as it is and changes to it are not saved.")
                 .arg(reason, path, describe(copy.error())));
    return {};
}

void StatePersistence::keepInPlace(const QString& path, const Error& error)
{
    // First, so that nothing can replace the file even if telling of it fails.
    protect(path);
    qCCritical(lcStatePersistence).noquote()
        << QStringLiteral("Could not read %1 (%2); it will not be written over in this run")
               .arg(loggedStoredFile(path), loggedReason(error));
    warnUser(QStringLiteral("Lumivo could not read \"%1\" (%2). The file is left as it is and is "
                            "not written over; changes to it are not saved until Lumivo is "
                            "started again.")
                 .arg(path, describe(error)));
}

void StatePersistence::protect(const QString& path) noexcept
{
    // Inserting needs memory and can throw, just when memory may be short. The fallback sets a
    // flag, which cannot fail, and gives up all writes rather than leave this one path open.
    try {
        protectedPaths_.insert(path);
    } catch (...) {
        writesRefused_ = true;
    }
}

// ---- Writing ----

Expected<void> StatePersistence::writeFile(const QString& path, const QByteArray& bytes)
{
    // Hands over bytes that are ready as a single piece, so that they pass the same checks and the
    // same size limit as text written while it is encoded.
    return writeEncoded(path, [&](const jsoncodec::JsonWriter::Sink& sink) -> Expected<void> {
        sink(bytes);
        return {};
    });
}

Expected<void> StatePersistence::writeEncoded(const QString& path, const Encoder& encode)
{
    // Both refusals come before the file is opened, so a refused write leaves nothing behind on
    // the disk. The flag for all paths is asked first, since the set may lack the path that caused
    // it.
    if (writesRefused_)
        return persistenceError(writeRefused,
            QStringLiteral("a stored file could not be read, and no stored file is written over "
                           "until Lumivo is started again"));
    if (protectedPaths_.count(path) != 0)
        return persistenceError(writeRefused,
            QStringLiteral("\"%1\" holds data that could not be read and is not written over")
                .arg(path));
    if (fileHook_)
        fileHook_(path);
    // The new text counts only once commit() has succeeded. Every return before it leaves the
    // writer uncommitted.
    AtomicFileWriter file(path);
    Expected<void> written = file.open();
    if (!written)
        return written;
    // What is written must be readable again: a larger file would be refused at the next start.
    // The text is counted to its end, for the message to say how large it is.
    qint64 size = 0;
    // After a failed append, or once the limit is passed, pieces are counted but no longer
    // written. With a limit of 100 bytes and pieces of 60, 60 and 10, only the first is appended,
    // and the size ends at 130 for the message.
    Expected<void> encoded = encode([&](QByteArrayView piece) {
        size += piece.size();
        if (written && size <= maxStoredFileSize_)
            written = file.append(piece);
    });
    // Errors are reported in this order: encoding, size, disk. A text that is too large is named
    // as such even when the disk failed as well, because trying again would not help it.
    if (!encoded)
        return encoded;
    if (size > maxStoredFileSize_)
        return persistenceError(tooLargeToSave,
            QStringLiteral("the data is %1 bytes, more than the %2 bytes Lumivo reads back")
                .arg(size)
                .arg(maxStoredFileSize_));
    if (written)
        written = file.commit();
    // The path works again, so its next failure is worth a new message to the user.
    if (written)
        failingPaths_.erase(path);
    return written;
}

Error StatePersistence::saveFailed(const QString& path, const QString& what, const Error& error)
{
    // Each failure goes to the log, while reportWriteFailure limits what the user sees. The error
    // is handed back so that callers can report and return in one statement.
    qCCritical(lcStatePersistence).noquote() << what + QStringLiteral(": ") + loggedReason(error);
    reportWriteFailure(path, describe(error));
    return error;
}

void StatePersistence::reportWriteFailure(const QString& path, const QString& reason)
{
    // One message per failing file until it is written again: a full disk must not flood the
    // user at every auto-save.
    if (!failingPaths_.insert(path).second)
        return;
    warnUser(QStringLiteral("Lumivo could not save \"%1\": %2. The earlier file is kept, and "
                            "Lumivo keeps the changes and tries again.")
                 .arg(path, reason));
}

void StatePersistence::warnUser(const QString& message)
{
    // Emitted from within the queue's tasks, so a slot connected directly runs there and holds up
    // the file work until it returns.
    emit userWarning(message);
}

// ---- Board and global state ----

Expected<SaveOutcome> StatePersistence::saveBoardState(
    const BoardState& state, const QUuid& boardId, quint64 sequence)
{
    const QString path = boardStateFilePath(boardId);
    // The call waits for the queue, which is why the state can be passed by reference without a
    // copy.
    return runQueued<Expected<SaveOutcome>>(
        [&] { return writeBoardState(state, boardId, sequence); },
        [&](const QString& reason) -> Expected<SaveOutcome> {
            return saveFailed(path,
                QStringLiteral("Error saving board state for board %1").arg(boardIdText(boardId)),
                persistenceError(failedOnQueue, reason));
        },
        [] {
            // Neither logs nor tells the user, since doing that may be what has just failed.
            return Expected<SaveOutcome>(
                persistenceError(failedOnQueue, QStringLiteral("saving failed")));
        });
}

Expected<SaveOutcome> StatePersistence::writeBoardState(
    const BoardState& state, const QUuid& boardId, quint64 sequence)
{
    const QString id = boardIdText(boardId);
    const QString path = boardStateFilePath(boardId);
    const auto written = writtenBoardSequences_.find(boardId);
    // Snapshots can reach the queue out of order. Once 7 is written, 5 is dropped, and so is a
    // second 7. A failed write records no number, so the same snapshot may be tried again.
    if (written != writtenBoardSequences_.end() && sequence <= written->second) {
        qCDebug(lcStatePersistence).noquote() << "Dropped an older snapshot of board" << id << "("
                                              << sequence << "<=" << written->second << ")";
        return SaveOutcome::superseded;
    }
    // The checks and the write are gathered in one lambda so that each way to fail ends in the
    // same saveFailed call below.
    Expected<void> outcome = [&]() -> Expected<void> {
        if (boardId.isNull())
            return persistenceError(invalidBoardId, QStringLiteral("the board id is empty"));
        // The folder is not made here; makeBoardState does that. A late save therefore cannot
        // bring back the folder of a board that is gone, and isBoardFolderMissing lets callers
        // recognise the case.
        if (!QFileInfo(boardFolderPath(boardId)).isDir())
            return persistenceError(missingBoardFolder,
                QStringLiteral("the board folder \"%1\" does not exist")
                    .arg(boardFolderPath(boardId)));
        // Written as it is encoded: the disk works while the rest is encoded, and a large
        // board is never held as text in memory.
        return writeEncoded(path,
            [&](const jsoncodec::JsonWriter::Sink& sink) { return encodeJsonInto(state, sink); });
    }();
    if (!outcome)
        return saveFailed(
            path, QStringLiteral("Error saving board state for board %1").arg(id), outcome.error());
    // Recorded only after the file has been committed; any earlier, a failed write would make its
    // own retry look superseded.
    writtenBoardSequences_[boardId] = sequence;
    // Keeps the start-up clean-up from taking this folder for an orphan while the board list on
    // disk does not name the board yet.
    boardsWrittenThisRun_.insert(boardId);
    qCInfo(lcStatePersistence).noquote() << "Board state saved successfully for board" << id;
    // The sequence tells receivers which snapshot is on disk; changes made after it are still
    // unsaved.
    emit boardStateSaved(boardId, sequence);
    // Comes after the write because, until then, the stored state may still list pictures that
    // this one no longer uses.
    scheduleDeferredImageCleanup(usedImageIds(state), boardId, sequence);
    return SaveOutcome::written;
}

Expected<SaveOutcome> StatePersistence::saveGlobalState(const GlobalState& state, quint64 sequence)
{
    return runQueued<Expected<SaveOutcome>>([&] { return writeGlobalState(state, sequence); },
        [&](const QString& reason) -> Expected<SaveOutcome> {
            return saveFailed(globalStateFilePath(), QStringLiteral("Error saving global state"),
                persistenceError(failedOnQueue, reason));
        },
        [] {
            return Expected<SaveOutcome>(
                persistenceError(failedOnQueue, QStringLiteral("saving failed")));
        });
}

Expected<SaveOutcome> StatePersistence::writeGlobalState(const GlobalState& state, quint64 sequence)
{
    // With nothing written in this run the number is empty and any sequence is accepted, 0
    // included. After that the rule is the same as for boards.
    if (writtenGlobalSequence_ && sequence <= *writtenGlobalSequence_) {
        qCDebug(lcStatePersistence) << "Dropped an older snapshot of the global state";
        return SaveOutcome::superseded;
    }
    const QString path = globalStateFilePath();
    // Encoded whole before the write, unlike a board, so an encoding error is known before any
    // file is opened.
    Expected<QByteArray> bytes = encodeJson(state);
    Expected<void> outcome = bytes ? writeFile(path, bytes.value()) : Expected<void>(bytes.error());
    if (!outcome)
        return saveFailed(path, QStringLiteral("Error saving global state"), outcome.error());
    writtenGlobalSequence_ = sequence;
    qCInfo(lcStatePersistence) << "Global state saved successfully";
    emit globalStateSaved(sequence);
    return SaveOutcome::written;
}

LoadResult<BoardState> StatePersistence::loadBoardState(const QUuid& boardId)
{
    const QString id = boardIdText(boardId);
    // The older single-record form holds the same board members; the rest is ignored.
    LoadResult<BoardState> result = loadQueued<BoardState>(boardStateFilePath(boardId));
    // No file is an ordinary case and is only noted. An unreadable one has already been dealt with
    // and told to the user by the load; this line adds which board it was.
    if (result.isMissing())
        qCInfo(lcStatePersistence).noquote() << "No saved state file found for board" << id;
    else if (result.isUnreadable())
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error loading board state for board %1: %2")
                   .arg(id, loggedReason(result.error()));
    return result;
}

LoadResult<GlobalState> StatePersistence::loadGlobalState()
{
    LoadResult<GlobalState> result = loadQueued<GlobalState>(globalStateFilePath());
    if (result.isUnreadable())
        qCCritical(lcStatePersistence).noquote()
            << "Error loading global state:" << loggedReason(result.error());
    return result;
}

// Built from constants alone, without touching the disk or the queue. Fields not set here keep
// what GlobalState starts with. The yellow's green part is 204 / 255 = 0.8.
GlobalState StatePersistence::defaultGlobalState()
{
    // The desktop's standard yellow, the drawing style of a first start.
    const SerializableColor yellow { 1.0, 204 / 255.0, 0.0, 1.0 };
    GlobalState state;
    state.currentTool = QStringLiteral("pen");
    state.currentStyle = SerializableColorStyle::color(yellow);
    state.lineThickness = 9;
    state.isUIVisible = true;
    state.isRightToolbarPinned = true;
    state.isLeftToolbarPinned = true;
    state.isBottomToolbarPinned = true;
    state.currentFontFamily = QStringLiteral("System Font");
    state.recentFontFamilies = std::vector<QString> {};
    state.recentColors = std::vector<SerializableColorStyle> {};
    state.isIndicatorVisible = true;
    return state;
}

QString StatePersistence::keepOriginalBoardState(const QUuid& boardId, const QString& reason)
{
    const QString path = boardStateFilePath(boardId);
    // An empty result means that no copy is known to exist. The failure branch protects the path
    // itself, because keepOriginal may have thrown before it set the mark or after it lifted it.
    return runQueued<QString>([&] { return keepOriginal(path, reason); },
        [&](const QString& failure) {
            // Without a copy the file must stay as it is.
            protect(path);
            qCCritical(lcStatePersistence).noquote()
                << QStringLiteral("Could not keep a copy of %1 (%2)")
                       .arg(loggedStoredFile(path), failure);
            return QString();
        },
        [] { return QString(); });
}

Expected<void> StatePersistence::createBoardState(const QUuid& boardId)
{
    const QString path = boardStateFilePath(boardId);
    return runQueued<Expected<void>>([&] { return makeBoardState(boardId); },
        [&](const QString& reason) -> Expected<void> {
            return saveFailed(path, QStringLiteral("Failed to create board directories"),
                persistenceError(failedOnQueue, reason));
        },
        [] {
            return Expected<void>(
                persistenceError(failedOnQueue, QStringLiteral("creating the board failed")));
        });
}

Expected<void> StatePersistence::makeBoardState(const QUuid& boardId)
{
    if (boardId.isNull())
        return persistenceError(invalidBoardId, QStringLiteral("the board id is empty"));
    const QString path = boardStateFilePath(boardId);
    for (const QString& folder : { boardFolderPath(boardId), boardImagesFolderPath(boardId) }) {
        // The folder error is given this unit's own domain and code, with its text kept, so
        // callers need not know the errors of createFolders.
        if (const Expected<void> made = createFolders(folder); !made)
            return saveFailed(path, QStringLiteral("Failed to create board directories"),
                persistenceError(cannotCreateFolder, describe(made.error())));
    }
    // Noted as soon as the folders exist, so that the clean-up spares them even if writing the
    // first state fails.
    boardsWrittenThisRun_.insert(boardId);
    BoardState initial;
    initial.zoomScale = 1;
    initial.zoomOffset = QSizeF(0, 0);
    // This already runs on the queue, and saveBoardState calls sync() again, so sync() has to run
    // nested work at once instead of waiting for the task it is in. The fresh number is higher
    // than those the counter gave before.
    const Expected<SaveOutcome> saved = saveBoardState(initial, boardId, nextSnapshotSequence());
    return saved ? Expected<void>() : Expected<void>(saved.error());
}

// ---- Board pictures ----

QString StatePersistence::getImageFilePath(const QString& imageId, const QUuid& boardId)
{
    // The id becomes part of a file name, so one that is not valid yields an empty path instead of
    // a path built from it.
    if (!ImageHandler::isValidImageId(imageId))
        return {};
    const QString stem = boardImagesFolderPath(boardId) + QLatin1Char('/') + imageId;
    const QString png = stem + QStringLiteral(".png");
    const QString tiff = stem + QStringLiteral(".tiff");
    // The TIFF is chosen only when it is there and the PNG is not. With both, or with neither, the
    // answer is the PNG path, so a returned path does not prove that a file exists.
    if (!QFileInfo::exists(png) && QFileInfo::exists(tiff))
        return tiff;
    return png;
}

std::optional<QImage> StatePersistence::loadImage(
    const QString& imageId, const QUuid& boardId) const
{
    // Runs on the calling thread, not on the queue. The reason for a failure goes to the log only;
    // the caller just learns that there is no picture.
    Expected<QImage> image = ImageHandler::loadImage(boardImagesFolderPath(boardId), imageId);
    if (!image) {
        qCCritical(lcStatePersistence).noquote()
            << "Failed to load image:" << loggedReason(image.error());
        return std::nullopt;
    }
    return std::move(image).value();
}

// ---- Board and folder lists ----

LoadResult<std::vector<Board>> StatePersistence::loadBoards()
{
    // Pass this result on to performStartupCleanup as it is: whether the list was loaded, missing
    // or unreadable decides if board folders may be deleted.
    return loadQueued<std::vector<Board>>(boardsFilePath());
}

LoadResult<FolderData> StatePersistence::loadFolders()
{
    return loadQueued<FolderData>(foldersFilePath());
}

void StatePersistence::saveBoards(std::vector<Board> boards)
{
    // Returns before anything is written, so there is no result to check. A failure reaches the
    // user as a warning, and a list that could not be written waits for writeFailedListsAgain.
    queueListWrite(boardsFilePath(), std::move(boards));
}

void StatePersistence::saveFolders(FolderData data)
{
    queueListWrite(foldersFilePath(), std::move(data));
}

template <typename T> void StatePersistence::queueListWrite(const QString& path, T value)
{
    // The task outlives this call, so it owns its path and its value instead of referring to the
    // caller's.
    queue_.async([this, path, value = std::move(value)] {
        const QString what = QStringLiteral("Error saving %1").arg(loggedStoredFile(path));
        try {
            // Encoded before the older text is dropped: if this fails, a list still waiting for
            // its retry is not lost.
            Expected<QByteArray> bytes = encodeJson(value);
            if (!bytes) {
                saveFailed(path, what, bytes.error());
                return;
            }
            // This list replaces any older one still waiting to be written.
            failedLists_.erase(path);
            if (const Expected<void> outcome = writeFile(path, bytes.value()); !outcome) {
                // Kept as encoded bytes, ready to write again. If list A fails and list B is saved
                // later, A is dropped before B is written, so a retry cannot put A over B.
                failedLists_[path] = std::move(bytes).value();
                saveFailed(path, what, outcome.error());
            }
        } catch (...) {
            // Nobody waits for this task, so an exception has to end here and be reported like any
            // other failed save.
            saveFailed(path, what, persistenceError(failedOnQueue, currentExceptionReason()));
        }
    });
}

Expected<void> StatePersistence::writeFailedListsAgain()
{
    return runQueued<Expected<void>>(
        [this]() -> Expected<void> {
            std::optional<Error> firstFailure;
            // Goes through all waiting lists even when one fails, since another may lie at a path
            // that works. A written list leaves the map, and erase() gives the next position; a
            // failed one stays for the next try.
            for (auto it = failedLists_.begin(); it != failedLists_.end();) {
                const Expected<void> outcome = writeFile(it->first, it->second);
                if (outcome) {
                    qCInfo(lcStatePersistence).noquote()
                        << "Wrote" << loggedStoredFile(it->first) << "after it had failed";
                    it = failedLists_.erase(it);
                    continue;
                }
                qCWarning(lcStatePersistence).noquote()
                    << QStringLiteral("Error saving %1 again: %2")
                           .arg(loggedStoredFile(it->first), loggedReason(outcome.error()));
                if (!firstFailure)
                    firstFailure = outcome.error();
                ++it;
            }
            // Only the first failure is returned, the others being in the log. With nothing
            // waiting the loop does not run and the call succeeds.
            if (firstFailure)
                return *firstFailure;
            return {};
        },
        [](const QString& reason) -> Expected<void> {
            return persistenceError(failedOnQueue, reason);
        },
        [] {
            return Expected<void>(persistenceError(failedOnQueue, QStringLiteral("saving failed")));
        });
}

void StatePersistence::discardFailedWrites()
{
    // Queued rather than done at once, so that it also drops the failures of list writes queued
    // before it.
    queue_.async([this] { failedLists_.clear(); });
}

bool StatePersistence::isBoardFolderMissing(const Error& error)
{
    // The domain is compared too, because another part's errors may use the same small number for
    // something else.
    return error.domain == QLatin1String(errorDomain) && error.code == missingBoardFolder;
}

// ---- Start-up clean-up ----

void StatePersistence::performStartupCleanup(const LoadResult<std::vector<Board>>& boardsRead)
{
    // No value and an empty set differ: a list that was read and holds no boards gives an empty
    // set, while one that was missing or unreadable gives no value, and then no board folder is
    // deleted. The ids are taken here because the task may run after the caller's result is gone.
    std::optional<QSet<QUuid>> listed;
    if (boardsRead.isLoaded())
        listed = idsOf(boardsRead.value());
    queue_.async([this, listed] { runStartupCleanup(listed); });
}

void StatePersistence::runStartupCleanup(const std::optional<QSet<QUuid>>& listedIds)
{
    // Returns nothing, so that "return fail(…)" both logs the reason and ends the clean-up.
    const auto fail = [](const QString& reason) {
        qCCritical(lcStatePersistence).noquote() << "Error during startup cleanup:" << reason;
    };

    const QString temp = Paths::tempDir();
    const QFileInfo tempInfo(temp);
    if (tempInfo.exists() || tempInfo.isSymLink()) {
        // Has to succeed before the temp folder goes: a parked picture may be the only copy of one
        // that a stored board still lists. On failure everything stays for the next start.
        if (const Expected<void> kept = restoreParkedImagesStillListed(); !kept)
            return fail(loggedReason(kept.error()));
        if (!removeEntry(temp))
            return fail(QStringLiteral("cannot delete %1").arg(loggedStoredFile(temp)));
        qCInfo(lcStatePersistence) << "Cleaned up temp directory";
    }
    if (!createFolders(Paths::tempImagesDir()))
        return fail(
            QStringLiteral("cannot create %1").arg(loggedStoredFile(Paths::tempImagesDir())));

    // Board folders go only when it is certain that no board owns them.
    if (!listedIds) {
        qCInfo(lcStatePersistence) << "Board folders left alone: the board list was not read";
        return;
    }
    const QDir config(Paths::configDir());
    // A board list that was set aside may name boards that the present one lacks, so their folders
    // would look like orphans. Hidden and system entries are searched too, so that a kept list is
    // not overlooked.
    if (!config
             .entryList({ setAsidePattern(QStringLiteral("boards.json")) },
                 QDir::AllEntries | QDir::Hidden | QDir::System)
             .isEmpty()) {
        qCInfo(lcStatePersistence) << "Board folders left alone: an unreadable board list is kept";
        return;
    }
    // The list as it is now, after every board-list write queued before this task.
    const std::optional<Expected<QByteArray>> current = readStoredFile(boardsFilePath());
    // Uses readStoredFile and not loadFile, so that a bad list is neither moved nor reported from
    // here. A list that does not exist counts as a failure too, because it cannot show that a
    // folder has no owner.
    const Expected<std::vector<Board>> currentBoards = current && current->hasValue()
        ? decodeJson<std::vector<Board>>(current->value())
        : Expected<std::vector<Board>>(persistenceError(unreadableFile, QString()));
    if (!currentBoards) {
        qCInfo(lcStatePersistence) << "Board folders left alone: the board list cannot be read now";
        return;
    }
    // Any one of the three sources is enough to keep a folder. With A and B listed at start, B and
    // C listed now and D written in this run, A to D stay and only a folder E is deleted.
    const QSet<QUuid> owned = *listedIds + idsOf(currentBoards.value()) + boardsWrittenThisRun_;

    const QDir boards(Paths::boardsDir());
    if (!boards.exists())
        return fail(QStringLiteral("the boards folder does not exist"));
    const QFileInfoList entries = boards.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const std::optional<QUuid> id = boardIdFromFolderName(entry.fileName());
        // A name that is not a board id is left alone, whatever it is.
        if (!id || owned.contains(*id))
            continue;
        // The first entry that cannot be deleted ends the clean-up; those after it wait for the
        // next start.
        if (!removeEntry(entry.filePath()))
            return fail(QStringLiteral("cannot delete %1").arg(loggedStoredFile(entry.filePath())));
        qCInfo(lcStatePersistence).noquote()
            << "Removed orphaned board directory:" << entry.fileName();
        // Pictures held in memory for this board must go along with its files.
        ImageCache::shared().clearCache(*id);
    }
}

Expected<void> StatePersistence::restoreParkedImagesStillListed()
{
    // A picture is parked as soon as its item leaves the board, while the state without the
    // item is saved only later; a run that ended in between, or whose save failed, leaves a
    // stored board that lists a parked picture.
    if (QFileInfo(Paths::tempDir()).isSymLink() || QFileInfo(Paths::tempImagesDir()).isSymLink())
        return {};
    // With nothing parked there is nothing to restore, and no board's state has to be read.
    const QSet<QString> parked = ParkedImages::ids();
    if (parked.isEmpty())
        return {};
    const QFileInfoList folders
        = QDir(Paths::boardsDir())
              .entryInfoList(
                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& folder : folders) {
        if (!boardIdFromFolderName(folder.fileName()))
            continue;
        const std::optional<Expected<QByteArray>> bytes
            = readStoredFile(folder.filePath() + QStringLiteral("/state.json"));
        if (!bytes || !bytes->hasValue())
            continue; // nothing listed that can be known; the load reports an unreadable state
        // Most boards name none of the parked pictures: only those that do are decoded.
        const QByteArray& json = bytes->value();
        // A plain search of the text only rules boards out. An id found in some other place costs
        // one needless decode; the annotations below decide what is restored.
        if (std::none_of(parked.begin(), parked.end(),
                [&json](const QString& id) { return json.contains(id.toLatin1()); }))
            continue;
        const Expected<BoardState> state = decodeJson<BoardState>(json);
        if (!state)
            continue;
        const QString images = folder.filePath() + QStringLiteral("/Images");
        for (const SerializableAnnotation& annotation : state.value().annotations) {
            const std::optional<QString>& id = annotation.backgroundImageID;
            // A picture already in the board's folder, in either format, is kept and not copied
            // over.
            if (!id || !parked.contains(*id) || QFileInfo::exists(images + '/' + *id + ".png")
                || QFileInfo::exists(images + '/' + *id + ".tiff"))
                continue;
            // Copied, not moved, as another board may list the same picture and is looked at later
            // in this loop. A failure goes back to runStartupCleanup, which then leaves the temp
            // folder undeleted.
            if (Expected<void> copied = ParkedImages::copyTo(*id, images); !copied)
                return copied;
            qCInfo(lcStatePersistence).noquote()
                << "Restored parked image" << *id << "to board" << folder.fileName()
                << "since its saved state lists it";
        }
    }
    return {};
}
