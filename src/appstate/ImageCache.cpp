/*
 * Finds, stores and converts item pictures around three maps: pictures by id, older ids to content
 * ids, and the ids each board holds. Storing enters a picture in the maps and writes its PNG file,
 * waiting for the file or leaving it to a given queue. Retrieval checks the id, then tries memory,
 * the board's own files, the parked copy and other boards, and last hashes the PNG files in the
 * board's folder. The maps are touched only in blocks on queue_, and helpers that queue a block
 * are called outside any other, since a nested sync would wait for itself.
 */
#include "appstate/ImageCache.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "appstate/ParkedImages.h"
#include "appstate/PictureFileCopy.h"
#include "appstate/PreparedPicture.h"
#include "appstate/StoredFileLogging.h"
#include "platform/AtomicFile.h"
#include "platform/FileReading.h"
#include "platform/Paths.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <set>

Q_LOGGING_CATEGORY(lcImageCache, "app.lumivo.ImageCache")

namespace {

using Picture = ImageCache::Picture;

// A parked picture is read whole to be copied; no picture within the pixel limits needs more.
constexpr qint64 maxPictureFileSize = qint64(512) * 1024 * 1024;

// The id is joined into the path unchecked; retrieve() and storeHeld() validate the ids they are
// given before one gets here.
QString pngPath(const QString& folder, const QString& id)
{
    return folder + '/' + id + QStringLiteral(".png");
}

QString tiffPath(const QString& folder, const QString& id)
{
    return folder + '/' + id + QStringLiteral(".tiff");
}

// A picture file; nothing when it is missing, does not decode or is refused as too large.
Picture loadPicture(const QString& path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    Expected<QImage> image = ImageHandler::loadImageFile(path);
    if (!image) {
        // Only a refusal for size is logged. A file that does not decode gives the same null
        // without a message, and the caller goes on to its next source.
        if (image.error().code == int(ImageError::imageTooLarge))
            qCWarning(lcImageCache).noquote() << loggedReason(image.error());
        return nullptr;
    }
    return std::make_shared<const QImage>(std::move(image).value());
}

// Writes the PNG form under every given id, then removes the TIFF file. Items keep naming the
// picture by the TIFF's id, so the PNG must exist under that id too: otherwise the next save
// would set it aside as unused and it would be lost after a restart.
Expected<void> replaceTiff(
    const QByteArray& png, const QString& folder, const std::set<QString>& ids, const QString& tiff)
{
    // The ids form a set, so a picture whose older id equals its content id is written once. The
    // first failed write returns with the TIFF still in place, so the source is not lost halfway.
    for (const QString& id : ids) {
        if (Expected<void> written = writeFileAtomically(pngPath(folder, id), png); !written)
            return written.error();
    }
    QFile file(tiff);
    // The TIFF goes last, once every PNG is on disk. A failed removal counts as a failed
    // replacement, although the PNG files are there by then.
    if (!file.remove()) {
        return Error { QStringLiteral("ImageCache"), 1,
            QStringLiteral("Cannot remove \"%1\": %2").arg(tiff, file.errorString()) };
    }
    return {};
}

// The PNG file of that id in the Images folder of another board, as it is; for a content id only
// when its bytes hash to it.
Expected<QByteArray> heldPictureFile(const QString& id, const QUuid& boardId)
{
    // Sorted by name, so when several boards have the file, the same one is tried first each time.
    const QFileInfoList folders
        = QDir(Paths::boardsDir())
              .entryInfoList(
                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo& folder : folders) {
        const QUuid otherId = QUuid::fromString(folder.fileName());
        // QUuid also parses lower-case and braced text, so the name is compared with the exact
        // text a board folder carries. The board being filled is passed over as well.
        if (otherId.isNull() || otherId == boardId || boardIdText(otherId) != folder.fileName())
            continue;
        const QString from = pngPath(boardImagesFolderPath(otherId), id);
        // isFile() follows links, so a link to a file needs its own test to be passed over.
        if (!QFileInfo(from).isFile() || QFileInfo(from).isSymLink())
            continue;
        Expected<QByteArray> bytes = readWholeFile(from, maxPictureFileSize);
        // A content id is a SHA-256 in hexadecimal, 32 bytes as 64 characters, so the bytes can be
        // checked against it; on a mismatch the search goes on with the next board. A UUID is
        // shorter and says nothing about the content, so its file is taken as found.
        if (bytes && (id.size() != 64 || ImageHasher::hash(*bytes) == id))
            return bytes;
    }
    return makeImageError(ImageError::fileNotFound);
}

QString fallbackId()
{
    return uuidString(QUuid::createUuid());
}

} // namespace

ImageCache& ImageCache::shared()
{
    // Kept for the life of the process: never destroyed, so no exit-time ordering can reach a
    // cache whose worker has already stopped.
    static ImageCache* const instance = new ImageCache();
    return *instance;
}

ImageCache::ImageCache()
    : queue_(QStringLiteral("app.lumivo.ImageCache"))
{
}

QString ImageCache::getImageId(const QImage& image) const
{
    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image);
    // The hash covers the encoded bytes, not the pixels, so a picture keeps its id only as long as
    // the encoder gives the same bytes. When encoding fails the id is random and differs from call
    // to call, so it cannot be used to compare pictures.
    if (!png) {
        qCWarning(lcImageCache) << "Failed to generate PNG hash";
        return fallbackId();
    }
    return ImageHasher::hash(*png);
}

QString ImageCache::store(const Picture& image, const QUuid& boardId)
{
    // The PNG form is made once: its hash is the id and its bytes are the file.
    const Expected<QByteArray> png = image
        ? ImageHandler::convertToPreferredFormat(*image)
        : Expected<QByteArray>(makeImageError(ImageError::conversionFailed));
    // A null picture is treated like a failed conversion: it gets a random id, and keepAndWrite()
    // logs the error and writes no file.
    const QString id = png ? ImageHasher::hash(*png) : fallbackId();
    if (!png)
        qCWarning(lcImageCache) << "Failed to generate PNG hash";
    keepAndWrite(image, id, png, boardId);
    return id;
}

QString ImageCache::storePng(const Picture& image, const QByteArray& png, const QUuid& boardId)
{
    // The hash is taken from the bytes that are written, so the file and its id agree without
    // encoding the picture.
    const QString id = ImageHasher::hash(png);
    keepAndWrite(image, id, png, boardId);
    return id;
}

QString ImageCache::storePrepared(const PreparedPicture& prepared, const QUuid& boardId,
    SerialQueue* files, std::function<void(const QString& reason)> failed)
{
    const QString& id = prepared.id;
    // Without a queue for the file, or without PNG bytes, the waiting path is taken. Empty bytes
    // are passed on as an error, so that no empty file is written while the picture is still kept
    // in memory.
    if (!files || prepared.png.isEmpty()) {
        keepAndWrite(prepared.picture, id,
            prepared.png.isEmpty()
                ? Expected<QByteArray>(makeImageError(ImageError::conversionFailed))
                : Expected<QByteArray>(prepared.png),
            boardId);
        return id;
    }
    qCDebug(lcImageCache).noquote() << "Storing new image with ID" << id;
    // The maps are filled before the write is queued, so a retrieval right after this call finds
    // the picture in memory and does not depend on the file.
    queue_.sync([&] {
        if (prepared.picture)
            cache_.insert(id, prepared.picture);
        boardImages_[boardId][id] = id;
    });
    // The work owns its id, bytes, path and callback and does not touch the cache, so it can run
    // after this call has returned. Copying the QByteArray shares its data rather than duplicating
    // the PNG.
    files->async([id, png = prepared.png, path = pngPath(boardImagesFolderPath(boardId), id),
                     failed = std::move(failed)] {
        const Expected<void> written = writeFileAtomically(path, png);
        if (written) {
            qCDebug(lcImageCache).noquote() << "Stored PNG image" << id;
            return;
        }
        qCCritical(lcImageCache).noquote()
            << QStringLiteral("Failed to save image %1: %2").arg(id, loggedReason(written.error()));
        // The callback is optional, and calling an empty std::function would throw.
        if (failed)
            failed(written.error().message);
    });
    return id;
}

void ImageCache::storeHeld(
    const Picture& image, const QString& id, const QUuid& boardId, SerialQueue* files)
{
    // An id that is not valid is dropped before it can enter the maps or become part of a path.
    if (!ImageHandler::isValidImageId(id))
        return;
    queue_.sync([&] {
        if (image)
            cache_.insert(id, image);
        boardImages_[boardId][id] = id;
    });
    // The captured shared pointer keeps the pixels alive until the work has run, even if the cache
    // has dropped the picture by then.
    auto write = [image, id, boardId] {
        const QString target = pngPath(boardImagesFolderPath(boardId), id);
        // Looked up when the work runs, not when it is queued, so a file written by earlier work
        // on the same queue counts and is left as it is.
        if (QFileInfo::exists(target))
            return;
        const Expected<QByteArray> bytes = heldPictureFile(id, boardId);
        // Another board's file comes first because its bytes are kept unchanged, whereas encoding
        // the picture again may give bytes that no longer hash to the id. With neither a file nor
        // a picture, the error goes on to the log below.
        const Expected<QByteArray> png = bytes ? bytes
            : image                            ? ImageHandler::convertToPreferredFormat(*image)
                    : Expected<QByteArray>(makeImageError(ImageError::conversionFailed));
        const Expected<void> written
            = png ? writeFileAtomically(target, *png) : Expected<void>(png.error());
        if (!written)
            qCCritical(lcImageCache).noquote() << QStringLiteral("Failed to save image %1: %2")
                                                      .arg(id, loggedReason(written.error()));
    };
    if (files)
        files->async(std::move(write));
    else
        write();
}

void ImageCache::keepAndWrite(
    const Picture& image, const QString& id, const Expected<QByteArray>& png, const QUuid& boardId)
{
    qCDebug(lcImageCache).noquote() << "Storing new image with ID" << id;
    queue_.sync([&] {
        // The picture and the board's hold on it are recorded before the PNG is checked, so a
        // picture that could not be converted can still be shown during this run. A null picture
        // leaves the cache entry alone.
        if (image)
            cache_.insert(id, image);
        boardImages_[boardId][id] = id;
        if (!png) {
            qCCritical(lcImageCache).noquote()
                << QStringLiteral("Failed to save image %1: %2").arg(id, loggedReason(png.error()));
            return;
        }
        // Inside the block, so that a retrieval of this id waits until the file is on disk.
        const Expected<void> written
            = writeFileAtomically(pngPath(boardImagesFolderPath(boardId), id), *png);
        if (written)
            qCDebug(lcImageCache).noquote() << "Stored PNG image" << id;
        else
            qCCritical(lcImageCache).noquote() << QStringLiteral("Failed to save image %1: %2")
                                                      .arg(id, loggedReason(written.error()));
    });
}

ImageCache::Picture ImageCache::retrieve(const QString& id, const QUuid& boardId)
{
    if (!ImageHandler::isValidImageId(id)) {
        // Ids come from files; one that is not a content id or a UUID could name a path
        // outside the board's folder, so no file is looked at.
        qCWarning(lcImageCache).noquote()
            << QStringLiteral("Refused image id \"%1\": not a valid image id").arg(id);
        return nullptr;
    }
    if (Picture picture = normalRetrieve(id, boardId))
        return picture;
    qCWarning(lcImageCache).noquote()
        << QStringLiteral("Standard retrieval failed for image %1, trying fallback...").arg(id);
    // The last resort because of its cost: it may decode, encode and hash every PNG file in the
    // folder.
    return scanFolder(id, boardId);
}

ImageCache::Picture ImageCache::held(const QString& id, const QUuid& boardId)
{
    if (!ImageHandler::isValidImageId(id))
        return nullptr;
    QString mappedId;
    // The mapping is copied out in a block of its own, because cached() below queues another one.
    queue_.sync([&] {
        if (const auto it = idMappings_.find(id); it != idMappings_.end())
            mappedId = it->second;
    });
    // The id itself is tried first, then the content id it was converted to. With A mapped to B, a
    // picture cached only as B is still found for A.
    if (Picture picture = cached(id, boardId))
        return picture;
    return mappedId.isEmpty() ? nullptr : cached(mappedId, boardId);
}

ImageCache::Picture ImageCache::normalRetrieve(const QString& id, const QUuid& boardId)
{
    qCDebug(lcImageCache).noquote()
        << QStringLiteral("Attempting to retrieve image %1 for board %2")
               .arg(id, boardIdText(boardId));

    QString mappedId;
    queue_.sync([&] {
        if (const auto it = idMappings_.find(id); it != idMappings_.end())
            mappedId = it->second;
    });
    // Mappings are shared by all boards, so one made while converting for one board also serves an
    // item of another that uses the same older id.
    if (!mappedId.isEmpty()) {
        if (Picture picture = retrieveMapped(id, mappedId, boardId))
            return picture;
    }

    if (Picture picture = cached(id, boardId))
        return picture;
    const QString folder = boardImagesFolderPath(boardId);
    // The board's PNG is tried before its TIFF, so a picture converted in an earlier run is loaded
    // without converting anything.
    if (Picture picture = loadPicture(pngPath(folder, id))) {
        remember(picture, boardId, { id });
        return picture;
    }
    if (Picture picture = convertTiff(id, boardId))
        return picture;
    // From here on the board's own files have given nothing, and a picture found is copied into
    // its folder.
    if (Picture picture = restoreParked(id, boardId))
        return picture;
    if (Picture picture = restoreFromOtherBoard(id, boardId))
        return picture;
    qCWarning(lcImageCache).noquote()
        << QStringLiteral("Failed to find image %1 in any location").arg(id);
    return nullptr;
}

ImageCache::Picture ImageCache::retrieveMapped(
    const QString& id, const QString& mappedId, const QUuid& boardId)
{
    qCDebug(lcImageCache).noquote()
        << QStringLiteral("Found new ID mapping: %1 -> %2").arg(id, mappedId);
    const QString folder = boardImagesFolderPath(boardId);
    const QString tiff = tiffPath(folder, id);
    // The mapping may come from another board's conversion, so this board's folder can still hold
    // its TIFF. It is looked for before memory, since a cache hit would return early and leave the
    // file unconverted.
    if (QFileInfo::exists(tiff)) {
        qCInfo(lcImageCache).noquote()
            << "Found TIFF that needs conversion for board" << boardIdText(boardId);
        if (Picture picture = loadPicture(tiff)) {
            const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(*picture);
            const Expected<void> replaced
                = png ? replaceTiff(*png, folder, { mappedId, id }, tiff) : png.error();
            if (replaced) {
                // Plain assignment is meant here: an earlier entry of the id pointing to itself
                // must now point to the content id.
                queue_.sync([&] {
                    cache_.insert(id, picture);
                    cache_.insert(mappedId, picture);
                    auto& board = boardImages_[boardId];
                    board[id] = mappedId;
                    board[mappedId] = mappedId;
                });
                qCInfo(lcImageCache).noquote()
                    << "Successfully converted TIFF to PNG for board" << boardIdText(boardId);
                return picture;
            }
            // Not the end of the search: the content id may still be in memory or on disk as a
            // PNG.
            qCCritical(lcImageCache).noquote()
                << "Failed to convert TIFF:" << loggedReason(replaced.error());
        }
    }
    if (Picture picture = cached(mappedId, boardId))
        return picture;
    if (Picture picture = loadPicture(pngPath(folder, mappedId))) {
        // Kept under the content id alone; a later call for the older id gets here again through
        // the mapping and then finds it in memory.
        remember(picture, boardId, { mappedId });
        return picture;
    }
    return nullptr;
}

ImageCache::Picture ImageCache::convertTiff(const QString& id, const QUuid& boardId)
{
    const QString folder = boardImagesFolderPath(boardId);
    const QString tiff = tiffPath(folder, id);
    const Picture picture = loadPicture(tiff);
    if (!picture)
        return nullptr;
    qCInfo(lcImageCache) << "Found new TIFF image, converting to PNG";

    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(*picture);
    // Empty when encoding failed, but then it is not used: the error branch below returns first.
    const QString newId = png ? ImageHasher::hash(*png) : QString();
    const Expected<void> replaced
        = png ? replaceTiff(*png, folder, { newId, id }, tiff) : png.error();
    if (!replaced) {
        // The picture did decode, so it is still handed out. It is held under its own id, and no
        // mapping is made to a content id whose files may be incomplete.
        qCCritical(lcImageCache).noquote()
            << "Failed to convert TIFF:" << loggedReason(replaced.error());
        remember(picture, boardId, { id });
        return picture;
    }
    // One block, so that no other thread sees the mapping without the pictures and board entries
    // that belong to it.
    queue_.sync([&] {
        cache_.insert(id, picture);
        cache_.insert(newId, picture);
        idMappings_[id] = newId;
        auto& board = boardImages_[boardId];
        board[id] = newId;
        board[newId] = newId;
    });
    qCInfo(lcImageCache).noquote()
        << QStringLiteral("Successfully converted TIFF to PNG, mapped %1 -> %2").arg(id, newId);
    return picture;
}

ImageCache::Picture ImageCache::restoreParked(const QString& id, const QUuid& boardId)
{
    const QString parked = ParkedImages::path(id);
    if (!QFileInfo::exists(parked))
        return nullptr;
    // Read once: the same bytes are decoded and then written, so what lands in the board's folder
    // is exactly what was found to decode.
    const Expected<QByteArray> bytes = readWholeFile(parked, maxPictureFileSize);
    if (!bytes) {
        qCWarning(lcImageCache).noquote() << loggedReason(bytes.error());
        return nullptr;
    }
    Expected<QImage> image = ImageHandler::decodeImage(*bytes);
    if (!image) {
        if (image.error().code == int(ImageError::imageTooLarge))
            qCWarning(lcImageCache).noquote() << loggedReason(image.error());
        return nullptr;
    }
    const Picture picture = std::make_shared<const QImage>(std::move(image).value());
    qCInfo(lcImageCache).noquote()
        << QStringLiteral("Found image %1 in temp directory - restoring").arg(id);

    // A copy: the parked file stays, and an existing file of the board is never replaced.
    const QString target = pngPath(boardImagesFolderPath(boardId), id);
    // The target can exist at this point, for example when the board's own PNG is there but did
    // not decode.
    Expected<void> copied = QFileInfo::exists(target)
        ? Expected<void>(Error {
            QStringLiteral("ImageCache"), 2, QStringLiteral("\"%1\" already exists").arg(target) })
        : writeFileAtomically(target, *bytes);
    // The picture is returned without being entered in the maps, so a later retrieval searches
    // again.
    if (!copied) {
        qCCritical(lcImageCache).noquote()
            << "Failed to restore image from temp:" << loggedReason(copied.error());
        return picture;
    }
    queue_.sync([&] {
        cache_.insert(id, picture);
        boardImages_[boardId][id] = id;
    });
    qCInfo(lcImageCache).noquote()
        << QStringLiteral("Successfully restored image %1 from temp directory").arg(id);
    return picture;
}

ImageCache::Picture ImageCache::restoreFromOtherBoard(const QString& id, const QUuid& boardId)
{
    // Board folders only: named by a board id in its upper-case text, and no link.
    const QFileInfoList folders
        = QDir(Paths::boardsDir())
              .entryInfoList(
                  QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    const QString ownFolder = boardImagesFolderPath(boardId);
    for (const QFileInfo& folder : folders) {
        const QUuid otherId = QUuid::fromString(folder.fileName());
        if (otherId.isNull() || otherId == boardId || boardIdText(otherId) != folder.fileName())
            continue;
        // In each folder the PNG is preferred; the TIFF is looked at when there is no PNG or
        // copying it failed.
        for (const QString& extension : { QStringLiteral(".png"), QStringLiteral(".tiff") }) {
            const QString file = id + extension;
            const QString from = boardImagesFolderPath(otherId) + QLatin1Char('/') + file;
            if (!QFileInfo(from).isFile())
                continue;
            qCInfo(lcImageCache).noquote()
                << QStringLiteral("Found image %1 in the folder of board %2 - copying")
                       .arg(id, boardIdText(otherId));
            // The copy keeps its file name, so the item's id finds it in this board's folder from
            // now on, and the decoded picture comes back with it.
            Expected<QImage> copied
                = PictureFileCopy::copy(from, ownFolder + QLatin1Char('/') + file);
            if (!copied) {
                qCCritical(lcImageCache).noquote()
                    << "Failed to copy image from another board:" << loggedReason(copied.error());
                // One unusable file does not end the search; the TIFF of the same board and then
                // the remaining boards are still tried.
                continue;
            }
            qCInfo(lcImageCache).noquote()
                << QStringLiteral("Successfully copied image %1 from board %2")
                       .arg(id, boardIdText(otherId));
            // A TIFF file goes the way of the board's own: converted, and kept under this id.
            if (extension == QLatin1String(".tiff")) {
                // If the copied TIFF yields nothing here, the picture already decoded during the
                // copy is used below.
                if (Picture picture = convertTiff(id, boardId))
                    return picture;
            }
            Picture picture = std::make_shared<const QImage>(std::move(copied).value());
            remember(picture, boardId, { id });
            return picture;
        }
    }
    return nullptr;
}

ImageCache::Picture ImageCache::scanFolder(const QString& id, const QUuid& boardId)
{
    const QString folder = boardImagesFolderPath(boardId);
    const QDir dir(folder);
    if (!dir.exists()) {
        qCCritical(lcImageCache).noquote()
            << QStringLiteral("Fallback retrieval failed: board %1 has no Images folder")
                   .arg(boardIdText(boardId));
        return nullptr;
    }
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Finds a picture whose file carries some other name, by computing each picture's content id
    // afresh. A UUID has no match here, since a computed id is a hash or a newly made UUID. The
    // first match in name order wins.
    for (const QString& name : names) {
        // The comparison is case-sensitive: "a.png" is looked at, "a.PNG" is not.
        if (QFileInfo(name).suffix() != QLatin1String("png"))
            continue;
        const Picture picture = loadPicture(dir.filePath(name));
        if (!picture || getImageId(*picture) != id)
            continue;
        // Held under the id asked for, not the file's name, so the next call is answered from
        // memory and skips the scan.
        remember(picture, boardId, { id });
        return picture;
    }
    return nullptr;
}

void ImageCache::clearCache(const QUuid& boardId)
{
    queue_.sync([&] {
        // Every id the board's pictures are held under: a converted picture is held under its
        // older id as well as its content id.
        std::set<QString> held;
        if (const auto it = boardImages_.find(boardId); it != boardImages_.end()) {
            for (const auto& [key, contentId] : it->second) {
                held.insert(key);
                held.insert(contentId);
            }
            // Removed before the other boards are gathered, or this board's own ids would count as
            // still held and nothing would be dropped.
            boardImages_.erase(it);
        }
        std::set<QString> stillHeld;
        for (const auto& [otherBoard, images] : boardImages_) {
            for (const auto& [key, contentId] : images) {
                stillHeld.insert(key);
                stillHeld.insert(contentId);
            }
        }
        // If this board holds A with content id B and another board holds only B, A leaves the
        // cache and B stays. The mapping from A to B is kept, so a later request for A can still
        // find B.
        for (const QString& id : held) {
            if (stillHeld.count(id))
                continue;
            cache_.remove(id);
            qCDebug(lcImageCache).noquote() << "Removed unused image content" << id << "from cache";
        }
        qCDebug(lcImageCache).noquote() << "Cleared cache for board" << boardIdText(boardId);
    });
}

QSet<QString> ImageCache::heldImageIds(const QUuid& boardId)
{
    QSet<QString> held;
    queue_.sync([&] {
        if (const auto it = boardImages_.find(boardId); it != boardImages_.end()) {
            // Both sides of each entry are returned, because after a conversion a PNG exists under
            // the older id as well as under the content id.
            for (const auto& [key, contentId] : it->second) {
                held.insert(key);
                held.insert(contentId);
            }
        }
    });
    return held;
}

void ImageCache::resetForTesting()
{
    queue_.sync([&] {
        // The maps are emptied in one block, so no other thread meets a half-cleared state. Files
        // on disk stay.
        idMappings_.clear();
        cache_.clear();
        boardImages_.clear();
    });
}

ImageCache::Picture ImageCache::cached(const QString& id, const QUuid& boardId)
{
    Picture picture;
    // Lookup and hold share one block, so clearCache() for another board cannot drop the entry
    // between the two.
    queue_.sync([&] {
        picture = cache_.value(id);
        // try_emplace keeps an existing entry: where A already points to content id B, overwriting
        // it with A would make the board lose its hold on B.
        if (picture)
            boardImages_[boardId].try_emplace(id, id);
    });
    return picture;
}

void ImageCache::remember(
    const Picture& picture, const QUuid& boardId, std::initializer_list<QString> ids)
{
    queue_.sync([&] {
        for (const QString& id : ids) {
            // The cached picture is replaced, whereas the board's existing entry for the id stays,
            // as in cached().
            cache_.insert(id, picture);
            boardImages_[boardId].try_emplace(id, id);
        }
    });
}
