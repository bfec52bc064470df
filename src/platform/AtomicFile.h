#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// The one way the program writes a file: the data goes to a temporary file beside the target
// ("NAME.XXXXXX"), is synced to disk and renamed over the target, and then the folder is synced.
// Once it returns, a reader sees the new file even after a power cut, and at no moment the part
// of a file. Missing parent folders are created as createFolders() does; a link is followed and
// its target written, and an existing file keeps its permissions. A temporary file of the target
// left by a process killed mid-write is removed at the next write of it. On failure the old file
// is left whole and the Error (domain "AtomicFile") names the path and the reason; only when the
// last step, syncing the folder, fails (cannotSync) is the new file in place but not yet safe.
// A large file written over is freed on another thread afterwards, as its disk space may take
// long to give back.
Expected<void> writeFileAtomically(const QString& path, const QByteArray& data);

// The same write, for data that comes in pieces while it is being made: each piece goes to the
// temporary file as it comes, and the disk starts on it at once (a large file is synced in the
// background as it grows, a failure there failing the commit). Nothing is in place until
// commit() succeeds; destroyed before that, the writer removes its temporary file and the target
// stays as it was. Each step fails as writeFileAtomically() would, with the same errors.
//
//   AtomicFileWriter file(path);
//   Expected<void> done = file.open();
//   for (QByteArrayView piece : pieces)
//       done = done ? file.append(piece) : done;
//   done = done ? file.commit() : done;
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the missing folders and the temporary file.
    Expected<void> open();
    Expected<void> append(QByteArrayView data);
    // Syncs the data, renames it over the target and syncs the folder.
    Expected<void> commit();

private:
    struct Temporary;
    // Closes the temporary file and renames it over the target, unsynced.
    Expected<void> placeTemporary();
    // commit() for a write whose syncs wait for the open batch.
    Expected<void> commitDeferred();

    QString path_;
    QString folder_;
    QByteArray finalName_;
    std::unique_ptr<Temporary> temporary_;
    qint64 written_ = 0;
    bool replacesFile_ = false; // the target existed when the write began
    int replaced_ = -1; // the large file renamed over, held until the writer is done
};

// Many new files written at once, synced in one pass at the end instead of one at a time. While
// a batch is open (on any thread), a write that makes a new file, or writes again a file made
// since the batch opened, and the folders made meanwhile are in place when their calls return,
// but their syncs wait for finish(): files first, then folders. A write over a file that was
// there before the batch is synced at once, as always, so that no old file can be lost; a crash
// before finish() can only lose files of the batch. Batches may overlap: finishing one syncs
// everything written so far.
//
//   SyncBatch batch;
//   ... many writes ...
//   Expected<void> done = batch.finish(); // everything on disk, or the first failure
class SyncBatch {
public:
    SyncBatch();
    // Finishes the batch if finish() was not called; a failure is logged.
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;

    Expected<void> finish();

private:
    bool open_ = true;
};

// Creates the folder and every missing parent. After each folder is made its parent is synced,
// so that it survives a power cut. An existing folder is no error.
Expected<void> createFolders(const QString& path);

// Syncs a folder's entries to disk: what was just created, renamed or removed in it.
Expected<void> syncFolder(const QString& path);

namespace AtomicFileError {
inline constexpr const char* domain = "AtomicFile";
enum Code : int {
    invalidPath = 1,
    cannotCreateFolder = 2,
    cannotOpen = 3,
    cannotWrite = 4,
    cannotCommit = 5,
    cannotSync = 6,
};
} // namespace AtomicFileError
