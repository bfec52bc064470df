/*
 * Deletes single boards and whole folders of boards, and registers an undo step for each deletion.
 * A deletion flushes the open board if it is among those going, drops the records from the
 * in-memory lists, queues the boards' data for parking and opens a successor when the open or
 * selected board is lost. When no board would be left, a temporary one is added, and undo takes it
 * away again if it is still listed. Undo and redo work from copies kept at deletion time, not from
 * a new look at the lists.
 */
#include "store/BoardManager.h"

#include "appstate/BoardPaths.h"
#include "appstate/StoredFileLogging.h"
#include "platform/Clock.h"
#include "store/BoardListStorage.h"
#include "store/BoardManagerLogging.h"
#include "store/UndoStep.h"

#include <algorithm>
#include <memory>

namespace {

const QString temporaryBoardName = QStringLiteral("Main Board.blue");

// Both arguments must already be lower-cased. The added slash keeps siblings with a common prefix
// apart: for the folder "work", the paths "work" and "work/plans" match, but "workshop" does not.
bool isUnder(const QString& lowerPath, const QString& lowerFolder)
{
    return lowerPath == lowerFolder || lowerPath.startsWith(lowerFolder + QLatin1Char('/'));
}

} // namespace

// The undo record of one board deletion. The temporary board changes when a redo has to add
// one again, so the steps share one record.
struct BoardManager::BoardDeletionState {
    // Filled when the deleted board was the only one, by the deletion or by a redo.
    std::optional<Board> temporaryMainBoard;
    Board board;
    // True if the board was selected or open at deletion. The two ids can differ, and either one
    // makes undo open the board again.
    bool wasSelected = false;
    std::optional<QUuid> previousSelectedId; // the successor opened in its place
};

// The undo record of one folder deletion.
struct BoardManager::DeletedFolderState {
    QString path;
    // The folder itself and everything below it, copied whole so that undo can append the records
    // unchanged.
    std::vector<Folder> folders;
    std::vector<Board> boards;
    // Empty when neither the open nor the selected board lay in the folder; undo then leaves the
    // selection alone.
    std::optional<QUuid> boardToRestoreTo;
    QHash<QString, QString> canonicalCases;
    std::optional<Board> temporaryMainBoard;
};

void BoardManager::parkBoardDataAfterWriting(const QUuid& boardId)
{
    // Only queues the id in the pending changes; this call touches nothing on disk.
    pending_.boardsToPark.push_back(boardId);
}

// The stored state is created before the record is added, so a failure returns nullopt with the
// board list unchanged. Each call makes a new id, so callers keep the returned board to find it
// again.
std::optional<Board> BoardManager::addTemporaryMainBoard()
{
    qCDebug(lcBoardManager) << "Creating temporary Main Board as we're deleting the last board";
    Board board;
    board.id = QUuid::createUuid();
    board.name = temporaryBoardName;
    // An empty path puts the board at the root, outside every folder.
    board.path = QString();
    board.createdAt = clock_.now();
    if (const Expected<void> created = storage_->createBoardState(board.id); !created) {
        qCWarning(lcBoardManager).noquote()
            << "Failed to create the temporary board:" << loggedReason(created.error());
        return std::nullopt;
    }
    appendBoard(board);
    return board;
}

// Without an id nothing happens: the current selection stays as it is rather than being cleared.
void BoardManager::openDirectly(const std::optional<QUuid>& boardId)
{
    if (!boardId)
        return;
    setSelectedBoardId(boardId);
    if (openBoard_)
        openBoard_->openBoardDirectly(*boardId);
}

// Flushes only when the open board is one of the given ids, so removing other boards leaves the
// one being edited alone.
void BoardManager::flushOpenBoardIfAmong(const QSet<QUuid>& ids)
{
    if (!openBoard_)
        return;
    if (const std::optional<QUuid> open = openBoard_->openBoardId(); open && ids.contains(*open))
        openBoard_->flushOpenBoard();
}

// Returns the neighbour in visual order even when the deleted board was not selected, or the
// temporary board when it was the only one. An unknown board, or a replacement that could not be
// created, gives nullopt and leaves the records as they were.
std::optional<QUuid> BoardManager::deleteBoard(QUuid boardId)
{
    qCDebug(lcBoardManager).noquote()
        << "Starting board deletion for board" << boardIdText(boardId);
    const std::optional<Board> board = getBoard(boardId);
    if (!board)
        return std::nullopt;
    if (boards_.size() == 1 && boards_.front().id != boardId) {
        qCDebug(lcBoardManager) << "Cannot delete the only remaining board";
        return std::nullopt;
    }

    // The neighbour has to be found while the board is still listed. The next board is preferred
    // and the previous one serves at the end: with A, B, C, deleting B gives C and deleting C
    // gives B.
    const QList<Board> visual = getBoardsInVisualOrder();
    std::optional<QUuid> neighbour;
    const auto at = std::find_if(
        visual.cbegin(), visual.cend(), [&](const Board& b) { return b.id == boardId; });
    if (at != visual.cend()) {
        const qsizetype i = at - visual.cbegin();
        if (i + 1 < visual.size())
            neighbour = visual[i + 1].id;
        else if (i >= 1)
            neighbour = visual[i - 1].id;
    }

    // Without openBoard_, the selected id stands in for the open one.
    const std::optional<QUuid> open = openBoard_ ? openBoard_->openBoardId() : selectedBoardId_;
    auto state = std::make_shared<BoardDeletionState>();
    state->board = *board;
    state->wasSelected = selectedBoardId_ == boardId || open == boardId;
    // The deleted board's unsaved changes are on disk before its folder is parked.
    flushOpenBoardIfAmong({ boardId });

    const Change change(*this);
    // The replacement is added before the old board is removed, so the list does not run empty,
    // and a failure returns while the board is still listed.
    if (boards_.size() == 1) {
        state->temporaryMainBoard = addTemporaryMainBoard();
        if (!state->temporaryMainBoard) {
            qCWarning(lcBoardManager)
                << "The only board was not deleted: no board could replace it";
            return std::nullopt;
        }
        neighbour = state->temporaryMainBoard->id;
    }
    if (state->wasSelected) {
        state->previousSelectedId = neighbour;
        // The visual order gave no neighbour, so the first other board in list order is taken.
        if (!state->previousSelectedId) {
            const auto other = std::find_if(
                boards_.cbegin(), boards_.cend(), [&](const Board& b) { return b.id != boardId; });
            if (other != boards_.cend())
                state->previousSelectedId = other->id;
        }
    } else {
        // Recorded but not opened: deleting a board that was neither open nor selected does not
        // move the selection.
        state->previousSelectedId = selectedBoardId_;
    }

    // A folder may be listed only because this board lies in it, since updateFolderStructure
    // builds the tree from board paths as well as folder records. Without a record of its own it
    // would vanish with its last board.
    preserveFolderPath(*board);
    qCDebug(lcBoardManager).noquote() << "Removing board" << boardIdText(boardId);
    removeBoardRecords({ boardId });
    parkBoardDataAfterWriting(boardId);
    if (state->wasSelected)
        openDirectly(state->previousSelectedId);
    sortBoards();
    updateFolderStructure();
    // The lambdas own the state through the shared pointer, so it outlives this call.
    registerUndoStep(undoManager_, this,
        { [this, state] { return undoDeleteBoard(*state); },
            [this, state] { return redoDeleteBoard(*state); } });
    invalidateCaches();
    return neighbour;
}

// Creates a folder record for each level of the board's path that lacks one, from the top down.
// For "a/b/c" it looks for "a" at the root, "b" under "a" and "c" under "a/b".
void BoardManager::preserveFolderPath(const Board& board)
{
    if (board.path.isEmpty())
        return;
    QString parent;
    for (const QString& component : board.path.split(QLatin1Char('/'))) {
        const bool recorded = std::any_of(folders_.cbegin(), folders_.cend(),
            [&](const Folder& f) { return f.path == parent && f.name == component; });
        // A blank component gets no record but still lengthens the parent path for the levels
        // after it.
        if (!recorded && !component.trimmed().isEmpty())
            createFolder(component, parent);
        parent = parent.isEmpty() ? component : parent + QLatin1Char('/') + component;
    }
}

bool BoardManager::undoDeleteBoard(BoardDeletionState& state)
{
    qCDebug(lcBoardManager).noquote()
        << "Starting to undo board deletion for board" << boardIdText(state.board.id);
    const Change change(*this);
    // Back on disk before it is listed again.
    if (const Expected<void> restored = storage_->restoreBoardData(state.board.id); !restored)
        qCWarning(lcBoardManager).noquote()
            << "The deleted board's folder could not be brought back:" << restored.error().message;
    qCDebug(lcBoardManager).noquote() << "Restoring board" << boardIdText(state.board.id);
    appendBoard(state.board);
    if (state.wasSelected)
        openDirectly(state.board.id);
    // The temporary board may have been deleted since, so it is looked up first. It goes only
    // after the deleted board is listed again, which keeps the list from running empty in between.
    if (state.temporaryMainBoard && getBoard(state.temporaryMainBoard->id)) {
        qCDebug(lcBoardManager).noquote()
            << "Removing temporary Main Board" << boardIdText(state.temporaryMainBoard->id);
        flushOpenBoardIfAmong({ state.temporaryMainBoard->id });
        removeBoardRecords({ state.temporaryMainBoard->id });
        parkBoardDataAfterWriting(state.temporaryMainBoard->id);
    }
    sortBoards();
    updateFolderStructure();
    return true;
}

// Returns false, with the records unchanged, if the board is no longer listed or a needed
// temporary board cannot be created.
bool BoardManager::redoDeleteBoard(BoardDeletionState& state)
{
    qCDebug(lcBoardManager).noquote()
        << "Starting to redo board deletion for board" << boardIdText(state.board.id);
    if (!getBoard(state.board.id))
        return false;
    flushOpenBoardIfAmong({ state.board.id });
    const Change change(*this);
    // Never an empty list: the temporary board comes back as the deletion made it.
    if (boards_.size() == 1) {
        // This board has a new id, so it replaces the earlier one in the shared state; the next
        // undo then removes the right board.
        state.temporaryMainBoard = addTemporaryMainBoard();
        if (!state.temporaryMainBoard)
            return false;
        state.previousSelectedId = state.temporaryMainBoard->id;
    }
    removeBoardRecords({ state.board.id });
    parkBoardDataAfterWriting(state.board.id);
    if (state.wasSelected) {
        // The recorded successor may be gone by now, in which case the first board left is used.
        // front() is valid here because the step above made sure that a second board existed
        // before the removal.
        if (!state.previousSelectedId || !getBoard(*state.previousSelectedId))
            state.previousSelectedId = boards_.front().id;
        openDirectly(state.previousSelectedId);
    }
    sortBoards();
    updateFolderStructure();
    return true;
}

// Removes the folder, its subfolders and the boards in them as one undoable step. Membership is
// decided on lower-cased canonical paths, so a board in "Work/Plans" goes with the folder "work".
void BoardManager::deleteFolderWithBoards(const QString& path)
{
    const Change change(*this);
    auto state = std::make_shared<DeletedFolderState>();
    state->path = getCanonicalPath(path);
    const QString lower = state->path.toLower();
    if (lower.isEmpty())
        return; // the root is no folder

    for (const Folder& folder : folders_) {
        if (isUnder(getCanonicalPath(folder.fullPath()).toLower(), lower))
            state->folders.push_back(folder);
    }
    QSet<QUuid> deletedIds;
    for (const Board& board : boards_) {
        if (isUnder(getCanonicalPath(board.path).toLower(), lower)) {
            state->boards.push_back(board);
            deletedIds.insert(board.id);
        }
    }
    const std::optional<QUuid> open = openBoard_ ? openBoard_->openBoardId() : selectedBoardId_;
    const bool selectedDeleted = (selectedBoardId_ && deletedIds.contains(*selectedBoardId_))
        || (open && deletedIds.contains(*open));
    std::optional<QUuid> remaining;
    if (selectedDeleted) {
        // If the open and the selected board differ and both are going, undo returns to the open
        // one.
        state->boardToRestoreTo = open && deletedIds.contains(*open) ? open : selectedBoardId_;
        // Chosen while boards_ is still complete. If every board lies in the folder, no successor
        // is found and a temporary board is made further down.
        const auto first = std::find_if(boards_.cbegin(), boards_.cend(),
            [&](const Board& b) { return !deletedIds.contains(b.id); });
        if (first != boards_.cend())
            remaining = first->id;
    }
    flushOpenBoardIfAmong(deletedIds);

    // A stored casing would otherwise be applied to a later folder of the same path: a new "work"
    // would be turned into the deleted "Work".
    for (const Folder& folder : state->folders)
        canonicalCases_.remove(folder.fullPath().toLower());
    QSet<QUuid> folderIds;
    for (const Folder& folder : state->folders)
        folderIds.insert(folder.id);
    std::vector<Folder> folders = folders_;
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                      [&](const Folder& f) { return folderIds.contains(f.id); }),
        folders.end());
    setFolders(std::move(folders));
    for (const Board& board : state->boards)
        parkBoardDataAfterWriting(board.id);
    removeBoardRecords(deletedIds);

    if (selectedDeleted) {
        if (!remaining) {
            state->temporaryMainBoard = addTemporaryMainBoard();
            if (state->temporaryMainBoard)
                remaining = state->temporaryMainBoard->id;
        }
        openDirectly(remaining);
    }
    state->canonicalCases = canonicalCases_;
    updateFolderStructure();
    registerUndoStep(undoManager_, this,
        { [this, state] {
             undoDeleteFolder(*state);
             return true;
         },
            [this, state] {
                redoDeleteFolder(*state);
                return true;
            } });
    invalidateCaches();
}

// Lists the folders and boards again and opens the recorded board before the temporary one is
// removed.
void BoardManager::undoDeleteFolder(DeletedFolderState& state)
{
    const Change change(*this);
    for (auto it = state.canonicalCases.cbegin(); it != state.canonicalCases.cend(); ++it)
        canonicalCases_.insert(it.key(), it.value());
    std::vector<Folder> folders = folders_;
    folders.insert(folders.end(), state.folders.begin(), state.folders.end());
    setFolders(std::move(folders));
    std::vector<Board> boards = boards_;
    // Each board's data is brought back before the list that names it is set.
    for (const Board& board : state.boards) {
        if (const Expected<void> restored = storage_->restoreBoardData(board.id); !restored)
            qCWarning(lcBoardManager).noquote()
                << QStringLiteral("The folder of board %1 could not be brought back:")
                       .arg(boardIdText(board.id))
                << restored.error().message;
        boards.push_back(board);
    }
    setBoards(std::move(boards));
    markBoardsForWriting();
    if (state.boardToRestoreTo)
        openDirectly(state.boardToRestoreTo);
    if (state.temporaryMainBoard && getBoard(state.temporaryMainBoard->id)) {
        flushOpenBoardIfAmong({ state.temporaryMainBoard->id });
        removeBoardRecords({ state.temporaryMainBoard->id });
        parkBoardDataAfterWriting(state.temporaryMainBoard->id);
    }
    updateFolderStructure();
}

// Works from the folders and boards recorded at deletion. A board that came into the folder
// afterwards is not in that record and stays.
void BoardManager::redoDeleteFolder(DeletedFolderState& state)
{
    const Change change(*this);
    QSet<QUuid> boardIds;
    for (const Board& board : state.boards)
        boardIds.insert(board.id);
    QSet<QUuid> folderIds;
    for (const Folder& folder : state.folders) {
        folderIds.insert(folder.id);
        canonicalCases_.remove(folder.fullPath().toLower());
    }
    flushOpenBoardIfAmong(boardIds);
    // Worked out afresh, because a different board may be open now than at the first deletion.
    const std::optional<QUuid> open = openBoard_ ? openBoard_->openBoardId() : selectedBoardId_;
    const bool selectedDeleted = (open && boardIds.contains(*open))
        || (selectedBoardId_ && boardIds.contains(*selectedBoardId_));

    std::vector<Folder> folders = folders_;
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                      [&](const Folder& f) { return folderIds.contains(f.id); }),
        folders.end());
    setFolders(std::move(folders));
    // This has to come before removeBoardRecords, after which getBoard would find none of these
    // boards and nothing would be queued.
    for (const Board& board : state.boards) {
        if (getBoard(board.id))
            parkBoardDataAfterWriting(board.id);
    }
    removeBoardRecords(boardIds);
    // Cleared first, so that the next undo acts only on a temporary board made by this redo.
    state.temporaryMainBoard.reset();
    if (selectedDeleted) {
        std::optional<QUuid> next;
        // The assignment in the second condition both keeps the new board for undo and tests
        // whether it could be created.
        if (!boards_.empty())
            next = boards_.front().id;
        else if ((state.temporaryMainBoard = addTemporaryMainBoard()))
            next = state.temporaryMainBoard->id;
        openDirectly(next);
    }
    updateFolderStructure();
}
