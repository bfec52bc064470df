#pragma once

#include "appstate/BoardState.h"
#include "appstate/FolderData.h"
#include "appstate/GlobalState.h"
#include "appstate/LoadResult.h"
#include "models/Board.h"
#include "platform/Error.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class Clock;

// What became of a save that did not fail.
enum class SaveOutcome {
    written,
    // A newer snapshot of the same file is on disk already: this older one was dropped.
    superseded,
};

// The one reader and writer of the stored state in the configuration directory:
// "boards.json", "folders.json", "global_state.json", "boards/<BOARD ID>/state.json" and the
// start-up clean-up of "temp" and of board folders that no board owns.
//
// Every file is written through the atomic writer, and every folder is made by createFolders(),
// so that what an operation reports done survives a power cut. All file work runs on one serial
// queue (writeQueue()), so that writes never overlap, happen in the order asked, and a read sees
// every write asked for before it. The synchronous operations run their work on that queue and wait
// for it (from work already on the queue they run at once).
//
// A stored file that exists but cannot be read is never written over: it is renamed to
// "NAME.unreadable-<UTC time>" before anything else happens, the error is logged and
// userWarning() tells the user. Should the rename fail, or the read fail for a reason that says
// nothing of the file (memory ran out, the work failed on the queue), the file stays where it is
// and every later write to it is refused for the rest of the run. Every operation gives an
// explicit outcome, whatever failed on the queue.
//
// One size limit (maxStoredFileSize, given when it is made) holds for both sides: a larger file is
// not read, and a save whose bytes exceed it is refused, keeping the earlier file. A save that
// fails is logged and told to the user once per file, until a save of that file succeeds; a board
// or folder list whose write failed is kept to be written again (writeFailedListsAgain()).
//
// Snapshots of a board (and of the global state) carry a sequence number taken when they were
// captured (nextSnapshotSequence()): the writer drops a snapshot only when a newer one of the same
// file was written already, so a late older save can never replace a newer state.
//
// Once a board's state is written, its picture files that the state does not name are parked in
// "temp/images" (older TIFF files as PNG) by work queued behind the write, and so are the other
// PNG files of its Images folder that it does not name, under their own names: only files of
// that board's Images folder, and never one whose picture the image cache holds for the board
// (what the board's items, the undo history or the clipboard of this run may still show), nor one
// that a state set aside beside its "state.json" names (should the user put that state back).
// When a set-aside state cannot be read, every picture of the board stays.
class StatePersistence : public QObject {
    Q_OBJECT
public:
    // The program's own, on the system clock; created on first use.
    static StatePersistence& shared();

    // The largest stored file read or written: 512 MiB.
    static constexpr qint64 defaultMaxStoredFileSize = qint64(512) * 1024 * 1024;

    // A persistence object of its own (tests); the clock names set-aside files. maxStoredFileSize
    // bounds both what is read and what is written.
    explicit StatePersistence(const Clock& clock,
        qint64 maxStoredFileSize = defaultMaxStoredFileSize, QObject* parent = nullptr);
    // Runs everything still queued first.
    ~StatePersistence() override;
    StatePersistence(const StatePersistence&) = delete;
    StatePersistence& operator=(const StatePersistence&) = delete;

    // The serial queue all file work of the stored state runs on.
    SerialQueue& writeQueue() { return queue_; }
    // Waits until every write queued so far has run, with the picture clean-ups they queued
    // (quit).
    void flush();

    // A number larger than every one handed out before; thread-safe.
    quint64 nextSnapshotSequence();

    // Runs on the queue before a stored file that was read is decoded, and before one is
    // written; tests make it throw to stand for a failure of the machine.
    void setFileHookForTesting(std::function<void(const QString& path)> hook);

    // ---- Board and global state ----

    // Writes "boards/<BOARD ID>/state.json", then queues the clean-up of the board's pictures.
    // Fails, creating nothing, when the board's folder does not exist (a board deleted meanwhile
    // is not brought back by a late save).
    Expected<SaveOutcome> saveBoardState(
        const BoardState& state, const QUuid& boardId, quint64 sequence);
    Expected<SaveOutcome> saveGlobalState(const GlobalState& state, quint64 sequence);
    // Also reads the older single-record form, whose application-wide members are ignored.
    LoadResult<BoardState> loadBoardState(const QUuid& boardId);
    LoadResult<GlobalState> loadGlobalState();
    // The global state of a first start: tool "pen", yellow, thickness 9, "System Font", the
    // toolbars pinned, the interface and indicator visible.
    static GlobalState defaultGlobalState();
    // Keeps the board's stored file as it is now in a copy beside it,
    // "state.json.original-<UTC time>", before a state that was repaired on reading is saved over
    // it, and tells the user `reason` and where the copy is. Returns the copy's path. When no
    // copy can be made the result is empty, the user is told, and the file is not written over
    // for the rest of the run.
    QString keepOriginalBoardState(const QUuid& boardId, const QString& reason);
    // Creates the board's folder and its Images folder, and writes the empty initial state.
    Expected<void> createBoardState(const QUuid& boardId);

    // ---- Parking deleted boards (StatePersistence_BoardData.cpp) ----

    // Queued; returns at once. Moves the board's folder to "temp/<BOARD ID>" (replacing an older
    // parked copy) in one rename, so that the folder is whole in one place or the other at every
    // moment; where a rename cannot do it, a copy is made under a ".partial" name and renamed
    // when complete before the folder is removed. A board without a folder changes nothing.
    // Failures are logged; the folder then stays in place.
    void deleteBoardData(const QUuid& boardId);
    // Moves the parked folder back, after everything queued before, and waits for it; its older
    // TIFF pictures are then read into the image cache (which stores each as PNG beside it). A
    // folder of the board that exists is replaced. Fails, changing nothing, when there is no
    // parked copy or it cannot be moved.
    Expected<void> restoreBoardData(const QUuid& boardId);
    // Whether "boards/<BOARD ID>" exists, after everything queued before.
    bool boardDataExists(const QUuid& boardId);

    // ---- Board pictures ----

    // "boards/<BOARD ID>/Images/<id>.png", or the ".tiff" file when only that exists; empty for
    // an id that is not a valid image id.
    static QString getImageFilePath(const QString& imageId, const QUuid& boardId);
    // The picture from the board's Images folder; nothing (logged) when none can be read.
    std::optional<QImage> loadImage(const QString& imageId, const QUuid& boardId) const;

    // ---- Board and folder lists ----

    LoadResult<std::vector<Board>> loadBoards();
    // Queued: returns at once; a failure is logged and reported through userWarning().
    void saveBoards(std::vector<Board> boards);
    LoadResult<FolderData> loadFolders();
    void saveFolders(FolderData data);
    // Writes again the newest board list and folder list whose writes failed (a later write of
    // the same list that succeeds makes that unneeded); the first failure, or success when
    // nothing is left unwritten. Waits for the queue, or runs at once on it.
    Expected<void> writeFailedListsAgain();
    // Forgets the list writes that failed: the user chose to end without them.
    void discardFailedWrites();
    // Whether the error says that a board's folder is gone, so that its state has nowhere to go.
    static bool isBoardFolderMissing(const Error& error);

    // ---- Start-up ----

    // Queues the clean-up and returns at once: puts every parked picture that a stored board
    // state still lists back into that board's Images folder (the clean-up stops, keeping
    // "temp", when one cannot be put back), empties "temp" and creates "temp/images" afresh;
    // then deletes the folders under "boards" named with a board id that no board owns. A folder
    // counts as owned unless all of these hold: the given list was read successfully, the board
    // list read again when the clean-up runs lists it neither, no unreadable board list has been
    // set aside, and this run has not created or saved that board. Loads queued after it wait
    // for it, so the first board is loaded only once it is done.
    void performStartupCleanup(const LoadResult<std::vector<Board>>& boardsRead);

    // ---- Files ----

    static QString boardsFilePath();
    static QString foldersFilePath();
    static QString globalStateFilePath();
    static QString boardStateFilePath(const QUuid& boardId);

signals:
    // Something the user must hear of: a file set aside, a save that failed. Emitted on the
    // thread that found it; the message is for the user and is logged too.
    void userWarning(const QString& message);
    void boardStateSaved(const QUuid& boardId, quint64 sequence);
    void globalStateSaved(quint64 sequence);

private:
    template <typename Result, typename Work, typename Failed, typename LastResort>
    Result runQueued(Work work, Failed failed, LastResort lastResort);
    template <typename T> LoadResult<T> loadQueued(const QString& path);
    template <typename T> LoadResult<T> loadFile(const QString& path);
    std::optional<Expected<QByteArray>> readStoredFile(const QString& path) const;
    QString setAside(const QString& path, const Error& error);
    QString keepOriginal(const QString& path, const QString& reason);
    void keepInPlace(const QString& path, const Error& error);
    void protect(const QString& path) noexcept;
    Expected<SaveOutcome> writeBoardState(
        const BoardState& state, const QUuid& boardId, quint64 sequence);
    Expected<SaveOutcome> writeGlobalState(const GlobalState& state, quint64 sequence);
    Expected<void> makeBoardState(const QUuid& boardId);
    Expected<void> writeFile(const QString& path, const QByteArray& bytes);
    // Writes the file atomically from what `encode` gives its sink as it comes.
    using Encoder = std::function<Expected<void>(const std::function<void(QByteArrayView)>&)>;
    Expected<void> writeEncoded(const QString& path, const Encoder& encode);
    template <typename T> void queueListWrite(const QString& path, T value);
    Error saveFailed(const QString& path, const QString& what, const Error& error);
    void reportWriteFailure(const QString& path, const QString& reason);
    void runStartupCleanup(const std::optional<QSet<QUuid>>& listedIds);
    // Copies every parked picture that a stored board state lists back into that board's Images
    // folder, where it is missing; fails at the first picture that cannot be copied.
    Expected<void> restoreParkedImagesStillListed();
    Expected<void> parkBoardFolder(const QUuid& boardId);
    Expected<void> unparkBoardFolder(const QUuid& boardId);
    void reloadTiffPictures(const QUuid& boardId);
    // The picture clean-up (StatePersistence_ImageCleanup.cpp).
    static QSet<QString> usedImageIds(const BoardState& state);
    void scheduleDeferredImageCleanup(
        QSet<QString> usedImageIds, const QUuid& boardId, quint64 sequence);
    void cleanUpBoardImages(
        const QSet<QString>& usedImageIds, const QUuid& boardId, quint64 sequence);
    void warnUser(const QString& message);

    const Clock& clock_;
    const qint64 maxStoredFileSize_;
    std::atomic<quint64> lastSequence_ { 0 };
    // Set when a failed read could not even be recorded: then no stored file is written.
    std::atomic<bool> writesRefused_ { false };
    // Picture clean-ups queued and not yet run.
    std::atomic<int> pendingImageCleanups_ { 0 };

    // Touched only by work on queue_.
    std::function<void(const QString&)> fileHook_;
    std::map<QUuid, quint64> writtenBoardSequences_;
    std::optional<quint64> writtenGlobalSequence_;
    std::set<QString> protectedPaths_; // unreadable files that could not be set aside
    std::set<QString> failingPaths_; // writes that failed and were reported, until one succeeds
    std::map<QString, QByteArray> failedLists_; // the newest bytes of each list whose write failed
    QSet<QUuid> boardsWrittenThisRun_;

    // Last, so that it is destroyed first, while the state its work uses still exists.
    SerialQueue queue_;
};
