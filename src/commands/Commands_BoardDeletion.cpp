/*
 * Removes a board or a folder through the board store, then settles the explorer on a row that
 * remains. The commands delete first and pass one row to focusLater(), which opens the row's board
 * at once and posts the cursor move to the event loop. Rows are copies that can outlive what they
 * name, so stillListed() tests them against the store before they are opened or focused.
 */
#include "commands/Commands_BoardDeletion.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QMetaObject>

#include <utility>

namespace {

// Whether the row is still one of the explorer's: its board is listed, or its folder exists.
bool stillListed(BoardManager& boardManager, const ExplorerItem& row)
{
    if (row.isBoard())
        return boardManager.getBoard(row.asBoard().id).has_value();
    // A folder is looked up by name under its parent: "Work/Plans/Old" has its last slash at 10,
    // so "Old" is sought in "Work/Plans". "Work" has no slash, which gives -1 and the empty path
    // of the root.
    const QString& path = row.asFolder().path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash < 0 ? QString() : path.left(slash);
    return boardManager.getSubfolders(parent).contains(row.asFolder().name);
}

} // namespace

ExplorerFocusAfterDeletion::ExplorerFocusAfterDeletion(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
{
}

void ExplorerFocusAfterDeletion::focusLater(const ExplorerItem& row)
{
    open(row);
    // A set pending_ means a call is already posted. It has to be read before the assignment
    // below, after which it is set in any case and no call would be posted.
    const bool queued = pending_.has_value();
    pending_ = row;
    if (queued)
        return;
    // Tied to context_, a member, so Qt drops the posted call when this object is destroyed and
    // the captured this stays valid.
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            // Emptied before focus() runs, so that a row set from then on posts a call of its own.
            if (const std::optional<ExplorerItem> next = std::exchange(pending_, std::nullopt))
                focus(*next);
        },
        Qt::QueuedConnection);
}

void ExplorerFocusAfterDeletion::open(const ExplorerItem& row)
{
    // In the deletion's event, so that the switch joins its undo step.
    if (!row.isBoard() || !stillListed(boardManager_, row))
        return;
    if (boardManager_.selectedBoardId() != row.asBoard().id)
        annotationManager_.switchBoard(row.asBoard().id);
}

void ExplorerFocusAfterDeletion::focus(const ExplorerItem& row)
{
    // A later deletion of the same event may have taken it.
    if (!stillListed(boardManager_, row))
        return;
    if (row.isFolder()) {
        uiManager_.setFocusedElement(FocusedElement::boardExplorer);
        uiManager_.setNavigationFocus(row);
        uiManager_.expandAllParentFolders(row.asFolder().path);
        return;
    }
    // Dereferenced without a test because stillListed() has just found this id. Reading the board
    // again gives its present state, not the one kept in the row.
    const Board board = *boardManager_.getBoard(row.asBoard().id);
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    uiManager_.expandAllParentFolders(board.fullPath());
    uiManager_.setNavigationFocus(ExplorerItem::board(board));
}

DeleteBoardCommand::DeleteBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : DescribedCommand(describeWithIcon(CommandId::deleteActiveBoard, "Delete Active Board",
        "Delete the currently active board", "trash", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , focusAfter_(boardManager, annotationManager, uiManager)
{
}

void DeleteBoardCommand::execute()
{
    if (const std::optional<QUuid> open = annotationManager_.currentBoardId())
        execute(*open);
}

void DeleteBoardCommand::execute(const QUuid& boardId)
{
    const std::optional<QUuid> neighbour = boardManager_.deleteBoard(boardId);
    if (!neighbour)
        return;
    if (const std::optional<Board> board = boardManager_.getBoard(*neighbour))
        focusAfter_.focusLater(ExplorerItem::board(*board));
}

DeleteFolderCommand::DeleteFolderCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : CommandWithoutPlainRun(describeWithIcon(CommandId::deleteFolder, "Delete Folder",
        "Delete a folder and all boards within it", nullptr,
        CommandGroup::BoardManagement | CommandGroup::InvisibleToUser))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , focusAfter_(boardManager, annotationManager, uiManager)
{
}

void DeleteFolderCommand::execute(const QString& path)
{
    // The rows as the explorer shows them before the deletion.
    const QList<ExplorerItem> rows = uiManager_.getVisibleItems(boardManager_);
    // A copy, so it keeps the row from before the deletion whatever happens to the UI state.
    const std::optional<ExplorerItem> cursor = uiManager_.navigationFocus();
    boardManager_.deleteFolderWithBoards(path);
    if (!cursor)
        return;
    // A plain test on the path as passed: a row in "Archive/Work" moves too when "Work" goes.
    if (!cursor->path().contains(path) && stillListed(boardManager_, *cursor)) {
        focusAfter_.focusLater(*cursor);
        return;
    }
    // Position in the list from before the deletion; -1 when the cursor is on no visible row, and
    // then nothing moves.
    const qsizetype at = rows.indexOf(*cursor);
    if (at < 0)
        return;
    // The nearest row that remains: the following ones first, then those above.
    for (qsizetype i = at + 1; i < rows.size(); ++i) {
        // With rows Home, Work, Work/Plans, Zoo and the cursor on Work, deleting Work makes index
        // 2 fail and index 3, Zoo, the choice.
        if (stillListed(boardManager_, rows[i])) {
            focusAfter_.focusLater(rows[i]);
            return;
        }
    }
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (stillListed(boardManager_, rows[i])) {
            focusAfter_.focusLater(rows[i]);
            return;
        }
    }
}
