#pragma once

#include "platform/Error.h"
#include "platform/SerialQueue.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

// The one process-wide store of item pictures, keyed by image id: the lower-case hexadecimal
// SHA-256 of the picture's PNG form, or a random upper-case UUID for a picture that cannot be
// converted. Pictures live in memory and as "<id>.png" in each board's Images folder.
//
// Thread-safe: every read and write of the maps runs in a short block on the cache's own serial
// queue; decoding, hashing and file work of retrieval run on the caller's thread. Must not be
// called from work running on that queue. Ids that are not a content id or a UUID are refused
// ("not found") before any file is touched.
struct PreparedPicture;
class SerialQueue;

class ImageCache {
public:
    using Picture = std::shared_ptr<const QImage>;

    static ImageCache& shared();

    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The image id of a picture. Stores nothing; never fails.
    QString getImageId(const QImage& image) const;
    // Keeps the picture in memory for the board and writes "<id>.png" into the board's Images
    // folder; the caller waits until the file is written. Returns the id, also when writing fails.
    // Converting and hashing a large picture take seconds: not on the main thread.
    QString store(const Picture& image, const QUuid& boardId);
    // The same for a picture whose PNG form is in hand (decoded from exactly these bytes): the
    // bytes are written as they are and their SHA-256 is the id, which saves encoding again.
    QString storePng(const Picture& image, const QByteArray& png, const QUuid& boardId);
    // The same for a picture made ready off the main thread, without waiting for the file: the
    // picture is kept in memory for the board at once, and its file is written by work queued on
    // `files` (the serial queue of the stored state's writes, so that a save queued later finds
    // it), or here and now without one. A write that fails is logged and handed to `failed`, on
    // the queue's thread. Returns the picture's id.
    QString storePrepared(const PreparedPicture& prepared, const QUuid& boardId, SerialQueue* files,
        std::function<void(const QString& reason)> failed = {});
    // A picture an item holds already under its id (an item pasted from the internal copy, a
    // duplicate) kept for the board in memory at once. When the board's folder lacks its file,
    // work queued on `files` (or done here and now without one) copies the file from the folder
    // of a board that has it, as it is, else makes it from the picture. Nothing is converted on
    // the calling thread.
    void storeHeld(
        const Picture& image, const QString& id, const QUuid& boardId, SerialQueue* files);
    // The picture of that id for that board: from memory, the board's PNG or older TIFF file
    // (converted on the way), the parked pictures, a file of that id in another board's folder
    // (copied into this board's), or a scan of the board's folder. Nothing when it is found
    // nowhere or the id is not valid.
    Picture retrieve(const QString& id, const QUuid& boardId);
    // The picture of that id when it is held in memory, kept for the board; nothing else is
    // looked at, so that it answers at once.
    Picture held(const QString& id, const QUuid& boardId);
    // Forgets every picture the board holds (stored, loaded or converted for it), keeping those
    // another board still holds. Removes no file.
    void clearCache(const QUuid& boardId);
    // Every id under which the board holds a picture: each one stored, read or converted for it
    // in this run. Whatever may still show one of the board's pictures (its items, the undo
    // history, the clipboard) got it here, so these are the board's files to keep.
    QSet<QString> heldImageIds(const QUuid& boardId);

    // Empties every map, as at start-up (for tests).
    void resetForTesting();

private:
    ImageCache();

    void keepAndWrite(const Picture& image, const QString& id, const Expected<QByteArray>& png,
        const QUuid& boardId);
    Picture normalRetrieve(const QString& id, const QUuid& boardId);
    Picture retrieveMapped(const QString& id, const QString& mappedId, const QUuid& boardId);
    Picture convertTiff(const QString& id, const QUuid& boardId);
    Picture restoreParked(const QString& id, const QUuid& boardId);
    // A picture of that id in another board's Images folder, copied into this board's as it is
    // (the files of a board copied by an earlier version were named anew while its items kept
    // the source's ids). Only ever adds a file.
    Picture restoreFromOtherBoard(const QString& id, const QUuid& boardId);
    Picture scanFolder(const QString& id, const QUuid& boardId);

    // Map operations, each one block on the queue. A picture found or kept for a board is held
    // by that board until its cache is cleared.
    Picture cached(const QString& id, const QUuid& boardId);
    void remember(const Picture& picture, const QUuid& boardId, std::initializer_list<QString> ids);

    std::map<QString, QString> idMappings_; // older id → id of the converted content
    QHash<QString, Picture> cache_;
    std::map<QUuid, std::map<QString, QString>> boardImages_; // board → id → content id
    SerialQueue queue_;
};
