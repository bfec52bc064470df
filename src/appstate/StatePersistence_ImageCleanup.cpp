// After each write of a board's state, the board's picture files that nothing names any more are
// parked in "temp/images" (older TIFF files as PNG), where undo and the image cache still find
// them until the next start.

#include "appstate/StatePersistence.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ParkedImages.h"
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

// Whether the board folder keeps an earlier state beside "state.json": one set aside as
// unreadable, or the original of a repaired one. The pictures such a file names are not known.
bool keepsEarlierState(const QString& boardFolder)
{
    return !QDir(boardFolder)
                .entryList({ QStringLiteral("state.json.unreadable-*"),
                               QStringLiteral("state.json.original-*") },
                    QDir::Files | QDir::Hidden | QDir::System)
                .isEmpty();
}

Expected<void> removeFile(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        return cleanupError(
            QStringLiteral("cannot remove \"%1\": %2").arg(path, file.errorString()));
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
    const QString folder = boardImagesFolderPath(boardId);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() && !folderInfo.isSymLink()) {
        qCDebug(lcStatePersistence).noquote() << "No pictures to clean up for board" << id;
        return;
    }
    const auto fail = [&id](const QString& reason) {
        qCCritical(lcStatePersistence).noquote()
            << QStringLiteral("Error during image cleanup for board %1: %2").arg(id, reason);
    };
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return fail(QStringLiteral("\"%1\" is not a folder").arg(folder));
    if (keepsEarlierState(boardFolderPath(boardId))) {
        qCDebug(lcStatePersistence).noquote()
            << "Left the pictures of board" << id
            << "in place: its folder keeps an earlier state whose pictures are not known";
        return;
    }
    const QDir dir(folder);
    if (!dir.isReadable())
        return fail(QStringLiteral("cannot list \"%1\"").arg(folder));
    const std::map<QString, PictureFiles> files = pictureFilesIn(
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    // Asked after listing: a picture stored for the board meanwhile is held by now.
    const QSet<QString> kept = usedImageIds + ImageCache::shared().heldImageIds(boardId);

    bool parkingFolderMade = false;
    for (const auto& [imageId, pictures] : files) {
        if (kept.contains(imageId))
            continue;
        if (!parkingFolderMade) {
            if (const Expected<void> made = createFolders(Paths::tempImagesDir()); !made)
                return fail(made.error().message);
            parkingFolderMade = true;
        }
        const QString target = ParkedImages::path(imageId);
        // The PNG first, so that a TIFF of the same picture finds it parked and just goes.
        for (const auto& [file, isTiff] :
            { std::pair { pictures.png, false }, std::pair { pictures.tiff, true } }) {
            if (file.isEmpty())
                continue;
            if (const Expected<void> parked = parkPicture(file, isTiff, imageId, target); !parked)
                qCCritical(lcStatePersistence).noquote()
                    << QStringLiteral("Error handling unused image %1: %2")
                           .arg(imageId, parked.error().message);
        }
    }
}
