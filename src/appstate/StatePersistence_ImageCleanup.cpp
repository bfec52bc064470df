// After each write of a board's state, the board's picture files that nothing names any more are
// parked in "temp/images" (older TIFF files as PNG), where undo and the image cache still find
// them until the next start.

#include "appstate/StatePersistence.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ParkedImages.h"
#include "appstate/StoredFileLogging.h"
#include "platform/AtomicFile.h"
#include "platform/FileReading.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <atomic>
#include <map>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcStatePersistence)

namespace {

// No picture within the pixel limits has a larger file.
constexpr qint64 maxPictureFileSize = qint64(512) * 1024 * 1024;

Error cleanupError(const QString& message)
{
    return Error { QStringLiteral("StatePersistence"), 30, message };
}

// The picture files of one image id in a board's Images folder.
struct PictureFiles {
    QString png;
    QString tiff;
};

// The folder's picture files by image id, "<id>.png" and "<id>.tiff" in any letter case of the
// extension. Links, folders and files whose name is no image id are not pictures of the board.
std::map<QString, PictureFiles> pictureFilesIn(const QFileInfoList& entries)
{
    std::map<QString, PictureFiles> files;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString id = entry.completeBaseName();
        if (!ImageHandler::isValidImageId(id))
            continue;
        const QString extension = entry.suffix().toLower();
        if (extension == QLatin1String("png"))
            files[id].png = entry.filePath();
        else if (extension == QLatin1String("tiff"))
            files[id].tiff = entry.filePath();
    }
    return files;
}

// The states set aside beside "state.json": ones that could not be read, and the originals of
// repaired ones. The user may put one back, so the pictures it names stay with the board.
QFileInfoList setAsideStates(const QString& boardFolder)
{
    return QDir(boardFolder)
        .entryInfoList(
            { QStringLiteral("state.json.unreadable-*"), QStringLiteral("state.json.original-*") },
            QDir::Files | QDir::Hidden | QDir::System);
}

// Those of the candidate ids that the set-aside states name, or why one of them cannot be read.
// A set-aside state may be damaged, or of a form no reader knows, so it is not decoded: an id
// counts as named when its text is anywhere in the file, in any letter case of its hex digits.
// That may keep a picture too many, never one too few.
Expected<QSet<QString>> idsNamedBySetAsideStates(
    const QFileInfoList& states, const QSet<QString>& candidates, qint64 maxStateSize)
{
    QSet<QString> named;
    for (const QFileInfo& state : states) {
        const Expected<QByteArray> bytes = readWholeFile(state.filePath(), maxStateSize);
        if (!bytes)
            return bytes.error();
        for (const QString& id : candidates) {
            if (named.contains(id))
                continue;
            const QByteArray text = id.toUtf8();
            if (bytes->contains(text) || bytes->contains(text.toLower())
                || bytes->contains(text.toUpper()))
                named.insert(id);
        }
    }
    return named;
}

// The regular PNG files of the folder whose names are no image id the board's state names, by
// name without the extension: files put there by hand or by older versions.
std::vector<QFileInfo> orphanedPngFiles(const QFileInfoList& entries, const QSet<QString>& kept)
{
    std::vector<QFileInfo> orphans;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || entry.suffix().toLower() != QLatin1String("png")
            || kept.contains(entry.completeBaseName()))
            continue;
        orphans.push_back(entry);
    }
    return orphans;
}

// A picture file as the log names it: by its image id, or "<file>" when its name is none (it may
// be a name the user gave it).
QString loggedPictureName(const QString& name)
{
    return ImageHandler::isValidImageId(name) ? name : QStringLiteral("<file>");
}

Expected<void> removeFile(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        return cleanupError(QStringLiteral("cannot remove the file: %1").arg(file.errorString()));
    return {};
}

// Moves the file to the target in one rename; across file systems, a whole copy first.
Expected<void> moveFile(const QString& from, const QString& to)
{
    QFile file(from);
    if (file.rename(to))
        return {};
    const Expected<QByteArray> bytes = readWholeFile(from, maxPictureFileSize);
    if (!bytes)
        return bytes.error();
    if (Expected<void> written = writeFileAtomically(to, bytes.value()); !written)
        return written;
    return removeFile(from);
}

// The TIFF picture as a PNG file at the target, then the TIFF goes. False, changing nothing,
// when the picture cannot be read or converted: the file stays where it is.
Expected<bool> convertTiff(const QString& tiff, const QString& target)
{
    const Expected<QImage> image = ImageHandler::loadImageFile(tiff);
    if (!image)
        return false;
    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image.value());
    if (!png)
        return false;
    if (Expected<void> written = writeFileAtomically(target, png.value()); !written)
        return written.error();
    if (Expected<void> removed = removeFile(tiff); !removed)
        return removed.error();
    return true;
}

// Parks one picture file of the image id at the target; a parked copy already there makes the
// file a duplicate, which goes.
Expected<void> parkPicture(
    const QString& file, bool isTiff, const QString& imageId, const QString& target)
{
    if (QFileInfo::exists(target)) {
        Expected<void> removed = removeFile(file);
        if (removed)
            qCDebug(lcStatePersistence).noquote()
                << QStringLiteral("Removed duplicate image: %1 since it already exists in temp")
                       .arg(imageId);
        return removed;
    }
    if (isTiff) {
        const Expected<bool> converted = convertTiff(file, target);
        if (!converted)
            return converted.error();
        if (converted.value())
            qCDebug(lcStatePersistence).noquote()
                << "Converted and moved unused TIFF to temp:" << imageId;
        return {};
    }
    Expected<void> moved = moveFile(file, target);
    if (moved)
        qCDebug(lcStatePersistence).noquote() << "Moved unused PNG to temp:" << imageId;
    return moved;
}

// Parks a PNG file that is no picture the board's state names under its own name; one parked
// already makes it a duplicate, which goes.
void parkOrphanedPng(const QFileInfo& file)
{
    const QString name = loggedPictureName(file.completeBaseName());
    const QString target = Paths::tempImagesDir() + QLatin1Char('/') + file.fileName();
    const bool parkedAlready = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    const Expected<void> done
        = parkedAlready ? removeFile(file.filePath()) : moveFile(file.filePath(), target);
    if (!done) {
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error handling orphaned PNG %1: %2")
                   .arg(name, loggedReason(done.error()));
    } else if (parkedAlready) {
        qCDebug(lcStatePersistence).noquote()
            << QStringLiteral("Removed orphaned PNG: %1 since it exists in temp").arg(name);
    } else {
        qCDebug(lcStatePersistence).noquote() << "Moved orphaned PNG to temp:" << name;
    }
}

} // namespace

QSet<QString> StatePersistence::usedImageIds(const BoardState& state)
{
    QSet<QString> used;
    for (const SerializableAnnotation& annotation : state.annotations) {
        if (annotation.backgroundImageID)
            used.insert(*annotation.backgroundImageID);
    }
    return used;
}

void StatePersistence::scheduleDeferredImageCleanup(
    QSet<QString> usedImageIds, const QUuid& boardId, quint64 sequence)
{
    ++pendingImageCleanups_;
    queue_.async([this, used = std::move(usedImageIds), boardId, sequence] {
        // Counted down however the work ends; the queue logs what it throws.
        struct CountDown {
            std::atomic<int>& pending;
            ~CountDown() { --pending; }
        } countDown { pendingImageCleanups_ };
        cleanUpBoardImages(used, boardId, sequence);
    });
}

void StatePersistence::cleanUpBoardImages(
    const QSet<QString>& usedImageIds, const QUuid& boardId, quint64 sequence)
{
    const QString id = boardIdText(boardId);
    // A newer state of the board was written meanwhile: its own clean-up follows, with what
    // that state names.
    if (const auto written = writtenBoardSequences_.find(boardId);
        written != writtenBoardSequences_.end() && written->second > sequence)
        return;
    const auto fail = [&id](const QString& reason) {
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error during image cleanup for board %1: %2").arg(id, reason);
    };
    if (const Expected<void> made = createFolders(Paths::tempImagesDir()); !made)
        return fail(loggedReason(made.error()));
    const QString folder = boardImagesFolderPath(boardId);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() && !folderInfo.isSymLink())
        return fail(QStringLiteral("the board has no Images folder"));
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return fail(QStringLiteral("the board's Images folder is not a folder"));
    const QDir dir(folder);
    if (!dir.isReadable())
        return fail(QStringLiteral("the board's Images folder cannot be listed"));
    constexpr QDir::Filters everyEntry
        = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QFileInfoList entries = dir.entryInfoList(everyEntry);
    const std::map<QString, PictureFiles> files = pictureFilesIn(entries);
    // Asked after listing: a picture stored for the board meanwhile is held by now.
    QSet<QString> kept = usedImageIds + ImageCache::shared().heldImageIds(boardId);
    QSet<QString> candidates;
    for (const auto& [imageId, pictures] : files)
        candidates.insert(imageId);
    for (const QFileInfo& orphan : orphanedPngFiles(entries, kept))
        candidates.insert(orphan.completeBaseName());
    candidates -= kept;
    if (const QFileInfoList states = setAsideStates(boardFolderPath(boardId));
        !states.isEmpty() && !candidates.isEmpty()) {
        const Expected<QSet<QString>> named
            = idsNamedBySetAsideStates(states, candidates, maxStoredFileSize_);
        if (!named) {
            // What it names cannot be known: every picture may be one it needs.
            qCInfo(lcStatePersistence).noquote()
                << QStringLiteral("Left the pictures of board %1 in place: a state set aside in "
                                  "its folder cannot be read (%2)")
                       .arg(id, loggedReason(named.error()));
            return;
        }
        kept += named.value();
    }

    for (const auto& [imageId, pictures] : files) {
        if (kept.contains(imageId))
            continue;
        const QString target = ParkedImages::path(imageId);
        // The PNG first, so that a TIFF of the same picture finds it parked and just goes.
        for (const auto& [file, isTiff] :
            { std::pair { pictures.png, false }, std::pair { pictures.tiff, true } }) {
            if (file.isEmpty())
                continue;
            if (const Expected<void> parked = parkPicture(file, isTiff, imageId, target); !parked)
                qCCritical(lcStatePersistence).noquote()
                    << QStringLiteral("Error handling unused image %1: %2")
                           .arg(imageId, loggedReason(parked.error()));
        }
    }

    // Listed afresh: the PNG files named by no image id, and what the first pass could not park,
    // tried once more under its own name.
    const QDir again(folder);
    if (!again.isReadable())
        return fail(QStringLiteral("the board's Images folder cannot be listed"));
    const QFileInfoList entriesNow = again.entryInfoList(everyEntry);
    // Asked after this listing too: a picture stored for the board since the first one (an
    // import's, whose state is saved just after) is held by now, and is not an orphan.
    kept += ImageCache::shared().heldImageIds(boardId);
    for (const QFileInfo& orphan : orphanedPngFiles(entriesNow, kept))
        parkOrphanedPng(orphan);
}
