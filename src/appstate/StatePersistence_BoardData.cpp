/*
 * Moves a board's folder between its live place and a parked place under the temp folder, and back
 * again. The public methods only put work on the serial queue: deleting returns at once, while
 * restoring and the existence check wait for their turn, so they see the result of each delete
 * asked for before them. The private methods do the moves on that queue, which is why they touch
 * the shared members without a lock. Both directions go through one move helper that expects a
 * free target, so each clears or sets aside what stands there first.
 */
#include "appstate/StatePersistence.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/StoredFileLogging.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStatePersistence)

namespace {

inline constexpr const char* errorDomain = "StatePersistence";
// The file helpers below serve both directions and report cannotPark, so a failed restore can
// carry that code as well as cannotRestore.
enum BoardDataError : int {
    cannotPark = 20,
    nothingParked = 21,
    cannotRestore = 22,
};

Error boardDataError(BoardDataError code, const QString& message)
{
    return Error { errorDomain, code, message };
}

bool exists(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo::exists() follows links and is false for a link whose target is gone. Such a link
    // still occupies the name, so it is counted here.
    return info.exists() || info.isSymLink();
}

// Deletes a file, a link (never what it points to) or a folder with everything in it.
bool removeAll(const QString& path)
{
    const QFileInfo info(path);
    // isDir() is also true for a link to a folder, so the link test has to come first; otherwise
    // the recursive removal would be asked to work through the link.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

// A whole copy of a folder, files written through the atomic writer; links are not followed.
Expected<void> copyFolder(const QString& from, const QString& to)
{
    if (Expected<void> made = createFolders(to); !made)
        return made;
    // Hidden entries must be listed too: moveFolder() deletes the original after the copy, so a
    // file missed here would be lost.
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = to + '/' + entry.fileName();
        // Tested before isDir(), which follows links: recursing through one could copy a folder
        // from outside the board, or never end if it points to a parent.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (Expected<void> copied = copyFolder(entry.filePath(), target); !copied)
                return copied;
            continue;
        }
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return boardDataError(
                cannotPark, QStringLiteral("cannot read \"%1\"").arg(entry.filePath()));
        if (Expected<void> written = writeFileAtomically(target, file.readAll()); !written)
            return written;
    }
    return {};
}

// Moves a folder to a place where nothing is; one rename where the file system allows it, else
// a complete copy under "<to>.partial" renamed into place before the original goes.
Expected<void> moveFolder(const QString& from, const QString& to)
{
    if (QDir().rename(from, to)) {
        // A rename changes the entries of two parent folders, so both are synced for the move to
        // last through a power cut.
        syncFolder(QFileInfo(from).absolutePath());
        syncFolder(QFileInfo(to).absolutePath());
        return {};
    }
    // A ".partial" folder found here is left from a copy that was cut short. It is removed first,
    // because copying into it would mix its old files with the new ones.
    const QString partial = to + QStringLiteral(".partial");
    if (exists(partial) && !removeAll(partial))
        return boardDataError(cannotPark, QStringLiteral("cannot remove \"%1\"").arg(partial));
    if (Expected<void> copied = copyFolder(from, partial); !copied) {
        removeAll(partial);
        return copied;
    }
    if (!QDir().rename(partial, to)) {
        removeAll(partial);
        return boardDataError(
            cannotPark, QStringLiteral("cannot rename \"%1\" to \"%2\"").arg(partial, to));
    }
    // The new name is synced before the original is deleted, so that a power cut between the two
    // steps still leaves a whole folder on disk.
    syncFolder(QFileInfo(to).absolutePath());
    if (!removeAll(from))
        return boardDataError(cannotPark,
            QStringLiteral("copied \"%1\" to \"%2\" but cannot remove it").arg(from, to));
    return {};
}

// Moves what stands at the path out of the way and deletes it, so that a crash while deleting
// never leaves a half-deleted folder at the path.
bool discard(const QString& path)
{
    if (!exists(path))
        return true;
    const QString doomed = path + QStringLiteral(".discarded");
    if (exists(doomed) && !removeAll(doomed))
        return false;
    if (!QDir().rename(path, doomed))
        return removeAll(path);
    // The path is already free, so the result is true even when this deletion fails. What remains
    // under ".discarded" is removed by the next call for the same path.
    removeAll(doomed);
    return true;
}

} // namespace

void StatePersistence::deleteBoardData(const QUuid& boardId)
{
    // The id is captured by value because the caller has moved on when this runs. Capturing this
    // is sound because the destructor runs the queued work first.
    writeQueue().async([this, boardId] {
        if (const Expected<void> parked = parkBoardFolder(boardId); !parked)
            qCCritical(lcStatePersistence).noquote()
                << QStringLiteral("Error handling board data for board %1: %2")
                       .arg(boardIdText(boardId), loggedReason(parked.error()));
    });
}

Expected<void> StatePersistence::parkBoardFolder(const QUuid& boardId)
{
    const QString folder = boardFolderPath(boardId);
    const QString parked = parkedBoardFolderPath(boardId);
    qCInfo(lcStatePersistence).noquote()
        << QStringLiteral("Attempting to move board data from %1 to %2")
               .arg(loggedStoredFile(folder), loggedStoredFile(parked));
    if (Expected<void> made = createFolders(Paths::tempDir()); !made)
        return made;
    // This stands before the parked copy is discarded: deleting the same board twice finds no
    // folder the second time, returns success and leaves the copy parked by the first call
    // untouched.
    if (!QFileInfo(folder).isDir()) {
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Board directory does not exist at %1").arg(loggedStoredFile(folder));
        return {};
    }
    if (exists(parked)) {
        qCInfo(lcStatePersistence).noquote()
            << QStringLiteral("Removing existing temp data at %1").arg(loggedStoredFile(parked));
        if (!discard(parked))
            return boardDataError(cannotPark, QStringLiteral("cannot remove \"%1\"").arg(parked));
    }
    if (Expected<void> moved = moveFolder(folder, parked); !moved)
        return moved;
    qCInfo(lcStatePersistence) << "Successfully moved board data to temp location";
    return {};
}

Expected<void> StatePersistence::restoreBoardData(const QUuid& boardId)
{
    std::optional<Expected<void>> outcome;
    writeQueue().sync([&] { outcome.emplace(unparkBoardFolder(boardId)); });
    // Still empty when the work ended before it could store a result, which is reported as a
    // failure of its own.
    if (!outcome)
        return boardDataError(cannotRestore, QStringLiteral("restoring failed"));
    if (!*outcome)
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error restoring board data for board %1: %2")
                   .arg(boardIdText(boardId), loggedReason(outcome->error()));
    return *outcome;
}

Expected<void> StatePersistence::unparkBoardFolder(const QUuid& boardId)
{
    const QString folder = boardFolderPath(boardId);
    const QString parked = parkedBoardFolderPath(boardId);
    // isDir() follows links, so a link to a folder is turned down separately; only a real folder
    // counts as a parked copy.
    if (!QFileInfo(parked).isDir() || QFileInfo(parked).isSymLink())
        return boardDataError(
            nothingParked, QStringLiteral("no parked copy of the board at \"%1\"").arg(parked));
    if (Expected<void> made = createFolders(Paths::boardsDir()); !made)
        return made;
    // The folder in the way is kept aside until the parked one is in place.
    const QString aside = parked + QStringLiteral(".replaced");
    // Remembered now, because after the rename below the folder is no longer at its path and the
    // later steps could not tell whether there is something to put back or delete.
    const bool hadFolder = exists(folder);
    if (hadFolder) {
        if (exists(aside) && !removeAll(aside))
            return boardDataError(cannotRestore, QStringLiteral("cannot remove \"%1\"").arg(aside));
        if (!QDir().rename(folder, aside))
            return boardDataError(
                cannotRestore, QStringLiteral("cannot move \"%1\" aside").arg(folder));
    }
    if (Expected<void> moved = moveFolder(parked, folder); !moved) {
        if (hadFolder)
            QDir().rename(aside, folder);
        return moved;
    }
    if (hadFolder)
        removeAll(aside);
    // Marks the board as one this run has written, so that a start-up clean-up working from a
    // board list without it does not take the restored folder for an orphan.
    boardsWrittenThisRun_.insert(boardId);
    qCInfo(lcStatePersistence).noquote()
        << "Restored board data from temp for board" << boardIdText(boardId);
    // Runs only after the move, since it reads from the board's live Images folder. It returns
    // nothing, so a picture that cannot be read does not turn a finished restore into a failure.
    reloadTiffPictures(boardId);
    return {};
}

void StatePersistence::reloadTiffPictures(const QUuid& boardId)
{
    // Only files the board's items can name; a folder that cannot be read just skips this.
    const QFileInfoList entries
        = QDir(boardImagesFolderPath(boardId))
              .entryInfoList({ QStringLiteral("*.tiff") },
                  QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // completeBaseName() drops only the last suffix: "a.b.tiff" is tested as "a.b", not as
        // "a".
        if (!ImageHandler::isValidImageId(entry.completeBaseName()))
            continue;
        Expected<QImage> image = ImageHandler::loadImageFile(entry.filePath());
        if (!image)
            continue;
        ImageCache::shared().store(
            std::make_shared<const QImage>(std::move(image).value()), boardId);
        qCInfo(lcStatePersistence).noquote()
            << QStringLiteral("Restored image %1 to cache for board %2")
                   .arg(entry.completeBaseName(), boardIdText(boardId));
    }
}

bool StatePersistence::boardDataExists(const QUuid& boardId)
{
    bool found = false;
    // Waiting on the queue makes the answer take in a delete still pending: after
    // deleteBoardData() has parked the folder, this gives false. A plain file at the path counts
    // as absent too.
    writeQueue().sync([&] { found = QFileInfo(boardFolderPath(boardId)).isDir(); });
    return found;
}
