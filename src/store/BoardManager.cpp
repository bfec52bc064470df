/*
 * Holds the boards, folders and selection in memory and turns each operation into one round of
 * writes and signals. The list setters only replace a list and record in pending_ what is owed. A
 * Change object marks the operation, and when the outermost one ends, finishChange() writes the
 * lists, parks deleted boards and then emits the signals. The lookup indexes hold positions in the
 * lists, so replacing a list invalidates its index, which is rebuilt when next needed.
 */
#include "store/BoardManager.h"

#include "appstate/BoardPaths.h"
#include "store/BoardListStorage.h"
#include "store/BoardManagerLogging.h"

#include <QMetaObject>

#include <map>
#include <utility>

Q_LOGGING_CATEGORY(lcBoardManager, "app.lumivo.BoardManager")

BoardManager::BoardManager(UndoManager& undoManager, std::shared_ptr<BoardListStorage> storage,
    Defaults& defaults, const Clock& clock, QObject* parent)
    : QObject(parent)
    , undoManager_(undoManager)
    , storage_(std::move(storage))
    , defaults_(defaults)
    , clock_(clock)
{
    {
        // Start-up is one operation: each list is written once, when it is done.
        const Change change(*this);
        qCDebug(lcBoardManager) << "Starting BoardManager initialization";
        loadRecentBoards();
        qCDebug(lcBoardManager).noquote()
            << QStringLiteral("Loaded %1 recent boards").arg(recentBoards_.size());
        loadFolders();
        loadBoards();
        updateFolderStructure();
    }
    // Cleared only after the block has closed, so a warning raised during the first writes is
    // still queued as a start-up one.
    constructing_ = false;
    qCDebug(lcBoardManager).noquote()
        << "BoardManager initialization complete. Selected board ID:"
        << (selectedBoardId_ ? boardIdText(*selectedBoardId_) : QStringLiteral("none"));
}

BoardManager::~BoardManager() = default;

// ---- Operations ----

BoardManager::Change::Change(BoardManager& manager)
    : manager_(manager)
{
    ++manager_.changeDepth_;
}

BoardManager::Change::~Change()
{
    // Changes nest: with one opened inside another the depth falls from 2 to 1 to 0, and only the
    // step to 0 writes and emits.
    if (--manager_.changeDepth_ == 0)
        manager_.finishChange();
}

void BoardManager::finishChange()
{
    // Taken out before anything is written or emitted, so an operation started by an observer
    // records into an empty pending_ and nothing here is handled twice.
    Pending done = std::exchange(pending_, Pending {});
    // Held by a batch, the lists wait for its end; a board to park needs them written first.
    if (listWritesHeld_ > 0 && done.boardsToPark.empty()) {
        // Only the write flags go back, for a later finishChange(); the signals below still go out
        // now.
        pending_.writeBoards = std::exchange(done.writeBoards, false);
        pending_.writeFolders = std::exchange(done.writeFolders, false);
    }
    if (done.writeBoards)
        storage_->saveBoards(boards_);
    if (done.writeFolders) {
        FolderData data;
        data.folders = folders_;
        for (auto it = canonicalCases_.cbegin(); it != canonicalCases_.cend(); ++it)
            data.canonicalCases.emplace(it.key(), it.value());
        storage_->saveFolders(std::move(data));
    }
    if (done.saveRecents)
        saveRecentBoards();
    // Queued after the list writes: a listed board's folder is never parked, even by a crash.
    for (const QUuid& boardId : done.boardsToPark)
        storage_->deleteBoardData(boardId);

    // Observers may start operations of their own; those are written and told of by themselves.
    if (done.boardsChanged)
        emit boardsChanged();
    if (done.foldersChanged)
        emit foldersChanged();
    if (done.recentsChanged)
        emit recentBoardsChanged();
    if (done.selectionChanged)
        emit selectedBoardIdChanged(selectedBoardId_);
    if (done.counterChanged)
        emit folderUpdateCounterChanged(folderUpdateCounter_);
}

void BoardManager::setBoards(std::vector<Board> boards)
{
    boards_ = std::move(boards);
    boardIndexesValid_ = false;
    searchIndex_.reset();
    pending_.boardsChanged = true;
}

void BoardManager::setFolders(std::vector<Folder> folders)
{
    folders_ = std::move(folders);
    folderIndexValid_ = false;
    pending_.foldersChanged = true;
}

void BoardManager::markBoardsForWriting()
{
    pending_.writeBoards = true;
}

void BoardManager::markFoldersForWriting()
{
    pending_.writeFolders = true;
}

void BoardManager::raiseFolderUpdateCounter()
{
    // A change of the recents alone goes through the other method and leaves this version as it
    // is.
    ++listsVersion_;
    raiseFolderUpdateCounterForRecents();
}

void BoardManager::raiseFolderUpdateCounterForRecents()
{
    ++folderUpdateCounter_;
    pending_.counterChanged = true;
}

void BoardManager::setSelectedBoardId(const std::optional<QUuid>& boardId)
{
    const Change change(*this);
    // The old id is not compared, so selecting the same board again still emits. Clearing the
    // selection leaves the recents alone.
    selectedBoardId_ = boardId;
    pending_.selectionChanged = true;
    if (boardId)
        addToRecentBoards(*boardId);
}

void BoardManager::warnUser(const QString& message)
{
    qCWarning(lcBoardManager).noquote() << message;
    if (!constructing_) {
        emit userWarning(message);
        return;
    }
    // Nobody can listen yet: keep it, and send it once the event loop runs.
    startupWarnings_.append(message);
    // The message is captured by value, and with this as the context Qt drops the call if the
    // manager is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, message] { emit userWarning(message); }, Qt::QueuedConnection);
}

// ---- Indexes ----

void BoardManager::ensureBoardIndexes() const
{
    if (boardIndexesValid_)
        return;
    boardIndexById_.clear();
    boardIndexesByFolder_.clear();
    boardIndexById_.reserve(qsizetype(boards_.size()));
    for (qsizetype i = 0; i < qsizetype(boards_.size()); ++i) {
        const Board& board = boards_[std::size_t(i)];
        // With a duplicated id the first board wins, while the folder lists below take both.
        if (!boardIndexById_.contains(board.id))
            boardIndexById_.insert(board.id, i);
        boardIndexesByFolder_[board.path.toLower()].push_back(i);
    }
    boardIndexesValid_ = true;
}

void BoardManager::ensureFolderIndex() const
{
    if (folderIndexValid_)
        return;
    folderIndexByPath_.clear();
    for (qsizetype i = 0; i < qsizetype(folders_.size()); ++i) {
        // Keys are lower case, so "Work" and "work" share one entry, held by the first of them; a
        // lookup must lower its path too.
        const QString key = folders_[std::size_t(i)].fullPath().toLower();
        if (!folderIndexByPath_.contains(key))
            folderIndexByPath_.insert(key, i);
    }
    folderIndexValid_ = true;
}
