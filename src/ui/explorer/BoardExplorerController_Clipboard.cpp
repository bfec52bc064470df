// Cut, copy and paste of boards and folders inside the explorer: the single-item clipboard of
// the UI state, the several-item one in the user defaults, and the cut marks.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardPlacement.h"
#include "commands/CopyExplorerItemCommand.h"
#include "models/CommandIds.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

namespace {

// A folder is never moved into itself or below itself.
bool isInside(const QString& target, const QString& folder)
{
    // The slash keeps siblings with a common prefix apart: for the folder "a/b" the targets "a/b"
    // and "a/b/c" are inside, while "a/bc" is not.
    return target == folder || target.startsWith(folder + QLatin1Char('/'));
}

} // namespace

void BoardExplorerController::handleCut()
{
    cutOrCopy(true);
}
void BoardExplorerController::handleCopy()
{
    cutOrCopy(false);
}
void BoardExplorerController::cutMultipleItems()
{
    cutOrCopyMultiple(true);
}
void BoardExplorerController::copyMultipleItems()
{
    cutOrCopyMultiple(false);
}

// Does nothing unless the explorer has the focus and a cursor is set. The cursor decides what is
// taken: with three rows selected and the cursor on a fourth, only the fourth is cut or copied and
// the selection is ignored.
void BoardExplorerController::cutOrCopy(bool isCut)
{
    const std::optional<ExplorerItem> focus = uiManager_.navigationFocus();
    if (uiManager_.focusedElement() != FocusedElement::boardExplorer || !focus)
        return;
    // Boards and folders count together, so one selected board and one selected folder already
    // make a multiple cut.
    const qsizetype count = selectedBoardIds_.size() + selectedFolderPaths_.size();
    const bool focusSelected = focus->isBoard()
        ? selectedBoardIds_.contains(focus->asBoard().id)
        : selectedFolderPaths_.contains(focus->asFolder().path);
    if (count >= 2 && focusSelected) {
        cutOrCopyMultiple(isCut);
        return;
    }
    cutOrCopySingle(*focus, isCut);
}

// Replaces whatever was on either clipboard with this one item. A cut also dims the row, under the
// same key that unmark() will later look for.
void BoardExplorerController::cutOrCopySingle(const ExplorerItem& item, bool isCut)
{
    uiManager_.setClipboardState(ClipboardState { item, isCut });
    if (isCut)
        mark({ item.isBoard() ? uuidString(item.asBoard().id) : item.asFolder().path });
    // handlePaste() looks at the several-item clipboard first, so a fresh list left there would be
    // pasted instead of this item.
    clearMultiItemClipboard();
}

// Adds to the marks that are already set instead of replacing them, so rows dimmed by an earlier
// cut or drag stay dimmed until their own key is removed.
void BoardExplorerController::mark(const QStringList& keys)
{
    std::set<QString> marks = uiManager_.globalDragState();
    marks.insert(keys.cbegin(), keys.cend());
    uiManager_.setGlobalDragState(std::move(marks));
}

// Writes the state back only when the key was really in it; an item that was never marked causes
// no change. Board keys must be spelled as uuidString() gives them, or the mark is not found.
void BoardExplorerController::unmark(const QString& key)
{
    std::set<QString> marks = uiManager_.globalDragState();
    if (marks.erase(key))
        uiManager_.setGlobalDragState(std::move(marks));
}

void BoardExplorerController::cutOrCopyMultiple(bool isCut)
{
    const std::vector<QUuid> ids = orderedSelectedBoardIds();
    const QStringList paths = orderedSelectedFolderPaths();
    std::vector<Board> boards;
    for (const QUuid& id : ids) {
        // An id whose board can no longer be found is left out of both clipboards.
        if (std::optional<Board> board = boardManager_.getBoard(id))
            boards.push_back(std::move(*board));
    }
    QList<ExplorerFolder> folders;
    for (const QString& path : paths)
        folders.append(folderOfPath(path));

    // The first board in row order represents the list; a folder does so only when no board was
    // found. With boards B1 and B2 and folder "a" selected, the single-item clipboard gets B1.
    if (!boards.empty()) {
        uiManager_.setClipboardState(ClipboardState { ExplorerItem::board(boards.front()), isCut });
    } else if (!folders.isEmpty()) {
        const ExplorerFolder& first = folders.front();
        uiManager_.setClipboardState(ClipboardState {
            ExplorerItem::folder(first.path, first.name, first.isExpanded), isCut });
    }
    storeMultipleItemsForPaste(boards, folders, isCut);
    if (isCut) {
        QStringList keys;
        for (const QUuid& id : ids)
            keys.append(uuidString(id));
        mark(keys + paths);
    }
}

// Keeps only ids and paths, not the items themselves, so each paste has to look the boards and
// folders up again and deal with those that have gone since.
void BoardExplorerController::storeMultipleItemsForPaste(
    const std::vector<Board>& boards, const QList<ExplorerFolder>& folders, bool isCut)
{
    std::vector<QUuid> ids;
    for (const Board& board : boards)
        ids.push_back(board.id);
    QStringList paths;
    for (const ExplorerFolder& folder : folders)
        paths.append(folder.path);
    multiItemClipboard_.store(ids, paths, isCut);
}

void BoardExplorerController::clearMultiItemClipboard()
{
    multiItemClipboard_.clear();
}

// Without a cursor the result is the empty path, which stands for the root of the tree.
QString BoardExplorerController::pasteTarget() const
{
    const std::optional<ExplorerItem>& focus = uiManager_.navigationFocus();
    return focus ? focus->path() : QString();
}

void BoardExplorerController::copyItem(const ExplorerItem& item, const QString& target)
{
    commandRegistry_.runner().run(CopyExplorerItem { item, target });
}

// The cut mark is removed only after the command reports success; when the move is refused the row
// stays dimmed.
void BoardExplorerController::moveBoard(const QUuid& boardId, const QString& target)
{
    if (!commandRegistry_.runner().run(MoveBoard { boardId, target }))
        return;
    unmark(uuidString(boardId));
}

// Tests the target before anything is moved: "a" pasted into "a/b" returns false, is not moved and
// keeps its mark.
bool BoardExplorerController::moveFolderUnlessInside(const QString& path, const QString& target)
{
    if (isInside(target, path))
        return false;
    boardManager_.moveFolder(path, target);
    unmark(path);
    return true;
}

// Prefers the several-item clipboard and falls back to the single item when that list is not fresh
// or none of its items exist any more. A partly outdated list is still used: of three boards with
// one deleted, the other two are pasted.
void BoardExplorerController::handlePaste()
{
    if (uiManager_.focusedElement() != FocusedElement::boardExplorer)
        return;
    // Read once before the first item is placed, so that all of them go to the same folder even if
    // the cursor changes meanwhile.
    const QString target = pasteTarget();
    if (const std::optional<ExplorerMultiItemClipboard::Contents> stored
        = multiItemClipboard_.fresh()) {
        std::vector<Board> boards;
        for (const QUuid& id : stored->boardIds) {
            if (std::optional<Board> board = boardManager_.getBoard(id))
                boards.push_back(std::move(*board));
        }
        QStringList paths;
        for (const QString& path : stored->folderPaths) {
            if (folderExists(path))
                paths.append(path);
        }
        if (!boards.empty() || !paths.isEmpty()) {
            if (!stored->isCut) {
                for (const Board& board : boards)
                    copyItem(ExplorerItem::board(board), target);
                for (const QString& path : paths) {
                    const ExplorerFolder folder = folderOfPath(path);
                    copyItem(
                        ExplorerItem::folder(folder.path, folder.name, folder.isExpanded), target);
                }
                // A copy leaves both clipboards filled, so the same items can be pasted again
                // elsewhere.
                return;
            }
            for (const Board& board : boards)
                moveBoard(board.id, target);
            for (const QString& path : paths)
                moveFolderUnlessInside(path, target);
            // A cut is used up by its paste, so both clipboards are emptied; otherwise the next
            // paste would find the single item that represented the list.
            uiManager_.setClipboardState(std::nullopt);
            clearMultiItemClipboard();
            return;
        }
    }
    pasteSingleItem(target, false);
}

// The last step of the keyboard paste and of both row pastes. A copied item stays on the clipboard
// for further pastes, while a cut one is taken off it at the end.
void BoardExplorerController::pasteSingleItem(const QString& target, bool isRow)
{
    const std::optional<ClipboardState> clipboard = uiManager_.clipboardState();
    if (!clipboard)
        return;
    if (!clipboard->isCut) {
        copyItem(clipboard->item, target);
        return;
    }
    if (clipboard->item.isFolder()) {
        const QString path = clipboard->item.asFolder().path;
        if (!isInside(target, path)) {
            // A paste from a row's menu can come while something else has the focus, so the
            // explorer takes it before the folder moves. handlePaste() has already checked the
            // focus and passes false.
            if (isRow)
                uiManager_.setFocusedElement(FocusedElement::boardExplorer);
            moveFolderUnlessInside(path, target);
        }
    } else {
        moveBoard(clipboard->item.asBoard().id, target);
    }
    uiManager_.setClipboardState(std::nullopt);
}

bool BoardExplorerController::allBoardsExist(const std::vector<QUuid>& boardIds) const
{
    // The test for an empty list is needed because all_of is true for an empty range, which would
    // send a list without boards down the several-item path.
    return !boardIds.empty()
        && std::all_of(boardIds.cbegin(), boardIds.cend(),
            [this](const QUuid& id) { return boardManager_.getBoard(id).has_value(); });
}

bool BoardExplorerController::canPasteOnBoardRow() const
{
    return uiManager_.clipboardState().has_value();
}

// A board may go into any folder, but a folder, cut or copied, may not go into itself or below
// itself. With "a" on the clipboard the rows "a" and "a/b" refuse it and "ab" accepts it.
bool BoardExplorerController::canPasteOnFolderRow(const QString& path) const
{
    const std::optional<ClipboardState>& clipboard = uiManager_.clipboardState();
    if (!clipboard)
        return false;
    return clipboard->item.isBoard() || !isInside(path, clipboard->item.asFolder().path);
}

void BoardExplorerController::pasteOnBoardRow(const Board& board)
{
    // Held by value because pasteSingleItem() empties the clipboard state after a cut, and isCut
    // is still read after that call.
    const std::optional<ClipboardState> clipboard = uiManager_.clipboardState();
    if (!clipboard)
        return;
    const QString target = board.path;
    const std::optional<ExplorerMultiItemClipboard::Contents> stored = multiItemClipboard_.fresh();
    // Stricter than handlePaste(): a single missing board rejects the whole list, and the
    // single-item clipboard is pasted instead.
    const bool everyIdHasBoard = stored && allBoardsExist(stored->boardIds);
    if (everyIdHasBoard) {
        if (!clipboard->isCut) {
            for (const QUuid& id : stored->boardIds)
                copyItem(ExplorerItem::board(*boardManager_.getBoard(id)), target);
            return;
        }
        for (const QUuid& id : stored->boardIds)
            moveBoard(id, target);
        uiManager_.setClipboardState(std::nullopt);
        multiItemClipboard_.clearBoardIdsAndTime();
        return;
    }
    pasteSingleItem(target, true);
    if (clipboard->isCut)
        multiItemClipboard_.clearBoardIdsAndTime();
}

// The stored list is used when either all its boards or all its folders still exist. With one of
// three boards gone but both stored folders present, the list is still pasted, without the missing
// board.
void BoardExplorerController::pasteOnFolderRow(const QString& path)
{
    if (!uiManager_.clipboardState())
        return;
    const std::optional<ExplorerMultiItemClipboard::Contents> stored = multiItemClipboard_.fresh();
    const bool everyIdHasBoard = stored && allBoardsExist(stored->boardIds);
    const bool everyPathExists = stored && !stored->folderPaths.isEmpty()
        && std::all_of(stored->folderPaths.cbegin(), stored->folderPaths.cend(),
            [this](const QString& folder) { return folderExists(folder); });
    // Either flag can be true only when the list was read, so below this return `stored` holds a
    // value and may be dereferenced.
    if (!everyIdHasBoard && !everyPathExists) {
        pasteSingleItem(path, true);
        return;
    }
    // Folders that are gone by now are skipped.
    QStringList paths;
    for (const QString& folder : stored->folderPaths) {
        if (folderExists(folder))
            paths.append(folder);
    }
    if (!stored->isCut) {
        for (const QUuid& id : stored->boardIds) {
            // Looked up again because the folders alone may have let the list through, in which
            // case some of the board ids can be without a board.
            if (const std::optional<Board> board = boardManager_.getBoard(id))
                copyItem(ExplorerItem::board(*board), path);
        }
        for (const QString& folderPath : paths) {
            const ExplorerFolder folder = folderOfPath(folderPath);
            copyItem(ExplorerItem::folder(folder.path, folder.name, folder.isExpanded), path);
        }
        return;
    }
    for (const QUuid& id : stored->boardIds)
        moveBoard(id, path);
    for (const QString& folderPath : paths)
        moveFolderUnlessInside(folderPath, path);
    uiManager_.setClipboardState(std::nullopt);
    clearMultiItemClipboard();
}
