/*
 * Keeps the picture files of snips in step with the items that leave and rejoin the open board.
 * The two handlers turn the annotations into pairs of image id and picture on the calling thread,
 * then pass a job holding its own copies to the image file queue, or run it themselves when there
 * is none. A job that finds no file to move encodes the picture held in memory, so a lost file
 * does not lose the snip. ensureImagesStored works apart from them, without a store: it compares
 * the ids a board's items name with the files in its folder and writes what is missing.
 */
#include "store/SnipImageFiles.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ParkedImages.h"
#include "appstate/StatePersistence.h"
#include "appstate/StoredFileLogging.h"
#include "models/AnnotationKind.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One picture to move: its image id and the picture itself, from which a missing file is made.
struct SnipPicture {
    QString imageId;
    // Shared ownership keeps the pixels alive for the job even after the annotation that held them
    // is gone.
    std::shared_ptr<const QImage> picture;
};

// The snips that hold a picture, with their image ids; ids that could not name a file safely
// are refused.
std::vector<SnipPicture> picturesOf(const std::vector<Annotation>& annotations)
{
    std::vector<SnipPicture> pictures;
    for (const Annotation& annotation : annotations) {
        if (!traitsOf(annotation.type).holdsPicture || !annotation.backgroundImage)
            continue;
        // The id the item already carries comes first, because its file is stored under that name;
        // the cache is asked only when the item has none.
        const QString id = annotation.backgroundImageId
            ? *annotation.backgroundImageId
            : ImageCache::shared().getImageId(*annotation.backgroundImage);
        if (!ImageHandler::isValidImageId(id)) {
            qCCritical(lcAnnotationManager).noquote()
                << QStringLiteral("Refused snip image id \"%1\": not a valid image id").arg(id);
            continue;
        }
        pictures.push_back({ id, annotation.backgroundImage });
    }
    return pictures;
}

// Call it right after the failed rename, on the same QFile, since the reason is read from that
// object.
QString moveError(const QString& from, const QString& to, const QFile& file)
{
    return QStringLiteral("cannot move \"%1\" to \"%2\": %3").arg(from, to, file.errorString());
}

// Works picture by picture: a failure is confined to its own picture and the loop goes on with the
// next.
void parkFiles(const QUuid& boardId, const std::vector<SnipPicture>& pictures)
{
    // Read once and kept up to date by hand. If two removed snips share id A, the first moves the
    // file and adds A, and the second stops at the check below; without the insert it would find
    // the board file gone and encode the picture again.
    QSet<QString> parked = ParkedImages::ids();
    for (const SnipPicture& picture : pictures) {
        const QString& id = picture.imageId;
        // QFile::rename does not overwrite an existing file, so a second move onto a parked copy
        // would only fail.
        if (parked.contains(id))
            continue;
        const QString boardFile = StatePersistence::getImageFilePath(id, boardId);
        const QString parkedFile = ParkedImages::path(id);
        if (!QDir().mkpath(Paths::tempImagesDir())) {
            qCCritical(lcAnnotationManager).noquote()
                << "Failed to handle snip image deletion: cannot create" << Paths::tempImagesDir();
            continue;
        }
        if (QFileInfo::exists(boardFile)) {
            QFile file(boardFile);
            if (file.rename(parkedFile)) {
                qCDebug(lcAnnotationManager).noquote() << "Successfully moved image to temp:" << id;
                parked.insert(id);
            } else {
                qCCritical(lcAnnotationManager).noquote() << "Failed to handle snip image deletion:"
                                                          << moveError(boardFile, parkedFile, file);
            }
            continue;
        }
        // The board has no file for this id, so the parked one is made from the picture in memory.
        const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(*picture.picture);
        if (!png)
            continue;
        if (const Expected<void> written = writeFileAtomically(parkedFile, *png); written)
            qCDebug(lcAnnotationManager).noquote() << "Created image in temp from memory:" << id;
        else
            qCCritical(lcAnnotationManager).noquote()
                << "Failed to handle snip image deletion:" << loggedReason(written.error());
    }
}

// Mirrors parkFiles, but looks at the board first: a file already there wins, and the parked one
// is used only when the board has none.
void restoreFiles(const QUuid& boardId, const std::vector<SnipPicture>& pictures)
{
    const QString folder = boardImagesFolderPath(boardId);
    for (const SnipPicture& picture : pictures) {
        const QString& id = picture.imageId;
        qCDebug(lcAnnotationManager).noquote() << "Restoring snip image to board:" << id;
        // mkpath also succeeds when the folder already exists, so this fails only when the folder
        // cannot be had at all.
        if (!QDir().mkpath(folder)) {
            qCCritical(lcAnnotationManager).noquote()
                << "Failed to restore snip image: cannot create the Images folder of board"
                << boardIdText(boardId);
            continue;
        }
        const QString boardFile = StatePersistence::getImageFilePath(id, boardId);
        const QString parkedFile = ParkedImages::path(id);
        // Both places are checked afresh for each picture. When two returning snips share id A,
        // the first brings the file back and the second finds it on the board and leaves it alone.
        const bool isParked = QFileInfo::exists(parkedFile);
        const bool isOnBoard = QFileInfo::exists(boardFile);
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "Image " << id << " location - temp: " << (isParked ? "true" : "false")
            << ", board: " << (isOnBoard ? "true" : "false");
        if (isOnBoard) {
            // The board has the picture; a parked copy stays for whoever else waits for it.
            continue;
        }
        const QString target = folder + QLatin1Char('/') + id + QStringLiteral(".png");
        if (isParked) {
            QFile file(parkedFile);
            if (file.rename(target))
                qCDebug(lcAnnotationManager).noquote() << "Moved image from temp to board:" << id;
            else
                qCCritical(lcAnnotationManager).noquote()
                    << "Failed to restore snip image:" << moveError(parkedFile, target, file);
            continue;
        }
        const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(*picture.picture);
        if (!png)
            continue;
        if (const Expected<void> written = writeFileAtomically(target, *png); written)
            qCDebug(lcAnnotationManager).noquote() << "Recreated image in board folder:" << id;
        else
            qCCritical(lcAnnotationManager).noquote()
                << "Failed to restore snip image:" << loggedReason(written.error());
    }
}

} // namespace

SnipImageFiles::SnipImageFiles(const AnnotationManager& store)
    : store_(store)
{
}

// Gives the same result whether the leaving items are still in the store or already taken out,
// because they are left out of the search for other users. If snips 1 and 2 share a picture,
// removing snip 1 alone keeps the file on the board, while removing both together parks it.
void SnipImageFiles::handleSnipImagesForDeletion(const std::vector<Annotation>& annotations) const
{
    const std::optional<QUuid> currentBoardId = store_.currentBoardId();
    if (!currentBoardId) {
        qCCritical(lcAnnotationManager) << "No current board ID when handling snip deletion";
        return;
    }
    QSet<QUuid> leaving;
    for (const Annotation& annotation : annotations)
        leaving.insert(annotation.id);
    QSet<QString> usedByOthers;
    for (const Annotation& annotation : store_.annotations()) {
        if (!leaving.contains(annotation.id) && annotation.backgroundImageId)
            usedByOthers.insert(*annotation.backgroundImageId);
    }
    std::vector<SnipPicture> pictures = picturesOf(annotations);
    std::erase_if(pictures, [&usedByOthers](const SnipPicture& picture) {
        if (!usedByOthers.contains(picture.imageId))
            return false;
        qCDebug(lcAnnotationManager).noquote()
            << "Keeping image on board, another annotation still uses it:" << picture.imageId;
        return true;
    });
    if (pictures.empty())
        return;
    // The job captures the id and the pictures by value, so it never reads the store from the
    // queue's thread.
    const QUuid boardId = *currentBoardId;
    auto work = [boardId, pictures = std::move(pictures)] { parkFiles(boardId, pictures); };
    if (SerialQueue* queue = store_.imageFileQueue())
        queue->sync(std::move(work));
    else
        work();
}

// Needs no search for other users, unlike deletion: restoreFiles skips a picture whose file the
// board still has.
void SnipImageFiles::handleSnipImagesForRestoration(
    const std::vector<Annotation>& annotations) const
{
    const std::optional<QUuid> currentBoardId = store_.currentBoardId();
    if (!currentBoardId) {
        qCCritical(lcAnnotationManager) << "No current board ID when handling snip restoration";
        return;
    }
    std::vector<SnipPicture> pictures = picturesOf(annotations);
    if (pictures.empty())
        return;
    const QUuid boardId = *currentBoardId;
    auto work = [boardId, pictures = std::move(pictures)] { restoreFiles(boardId, pictures); };
    if (SerialQueue* queue = store_.imageFileQueue())
        queue->sync(std::move(work));
    else
        work();
}

void SnipImageFiles::ensureImagesStored(
    const QUuid& boardId, const std::vector<Annotation>& annotations)
{
    // A board deleted meanwhile is not given a folder again.
    if (!QFileInfo(boardFolderPath(boardId)).isDir())
        return;
    const QString folder = boardImagesFolderPath(boardId);
    QSet<QString> stored;
    // The folder is listed once instead of asking for each item; chopped(4) takes off the ending,
    // so "abc.png" is kept as the id "abc".
    for (const QString& name : QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files))
        stored.insert(name.chopped(4));
    for (const Annotation& item : annotations) {
        if (!traitsOf(item.type).holdsPicture || !item.backgroundImage)
            continue;
        // The item's own id is what its saved state names; a recomputed one would be parked.
        const QString id = item.backgroundImageId && !item.backgroundImageId->isEmpty()
            ? *item.backgroundImageId
            : ImageCache::shared().getImageId(*item.backgroundImage);
        if (stored.contains(id) || !ImageHandler::isValidImageId(id))
            continue;
        qCDebug(lcAnnotationManager).noquote()
            << QStringLiteral("Storing missing image %1 for board %2")
                   .arg(id, boardIdText(boardId));
        const Expected<QByteArray> png
            = ImageHandler::convertToPreferredFormat(*item.backgroundImage);
        // A failed encoding is carried on as the error of the write, so both kinds of failure
        // reach the one log message below.
        const Expected<void> written = png
            ? writeFileAtomically(
                folder + QLatin1Char('/') + id + QStringLiteral(".png"), png.value())
            : Expected<void>(png.error());
        // A written id joins the set, so a later item with the same picture is skipped; after a
        // failure the id stays out and such an item tries again.
        if (!written)
            qCCritical(lcAnnotationManager).noquote()
                << QStringLiteral("Failed to save image %1: %2")
                       .arg(id, loggedReason(written.error()));
        else
            stored.insert(id);
    }
}
