/*
 * Gives a board or its copy a new place after finding a name that is free there. Both commands
 * hand firstFreeName() a test that answers true for a taken name, then let the store do the work.
 * A missing board, a failed copy or a refused rename ends the run before the steps that depend on
 * it.
 */
#include "commands/Commands_BoardPlacement.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "models/Folder.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/ExplorerUtils.h"
#include "store/UIManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDuplicateBoardCommand, "app.lumivo.DuplicateBoardCommand")

DuplicateBoardCommand::DuplicateBoardCommand(BoardManager& boardManager,
    AnnotationManager& annotationManager, UIManager& uiManager,
    CommandPalettePages* commandPaletteManager)
    : DescribedCommand(describeWithIcon(CommandId::duplicateBoard, "Duplicate Board",
        "Create a copy of the current board", "plus.rectangle.on.rectangle",
        CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
    , commandPaletteManager_(commandPaletteManager)
{
}

void DuplicateBoardCommand::execute()
{
    // Hidden before the selection is tested, so the palette closes even when there is nothing to
    // copy.
    if (commandPaletteManager_)
        commandPaletteManager_->hide();
    const std::optional<QUuid> selected = boardManager_.selectedBoardId();
    // Empty both without a selection and for a selected id that has no board.
    const std::optional<Board> source = selected ? boardManager_.getBoard(*selected) : std::nullopt;
    if (!source) {
        qCWarning(lcDuplicateBoardCommand) << "No board selected to duplicate";
        return;
    }
    qCDebug(lcDuplicateBoardCommand) << "Starting board duplication:";
    qCDebug(lcDuplicateBoardCommand).noquote() << "  Source board ID:" << uuidString(source->id);

    // The source itself holds its own name, so the copy's name is always numbered.
    const QString name
        = ExplorerUtils::firstFreeName(source->name, [this, &source](const QString& candidate) {
              return !boardManager_.isNameAvailable(candidate, source->path);
          });
    const QString fullPath = joinedPath(source->path, name);

    const std::optional<QUuid> copy = ExplorerUtils::copyBoard(source->id, fullPath, boardManager_);
    if (!copy) {
        qCCritical(lcDuplicateBoardCommand) << "Failed to create duplicate board";
        return;
    }
    qCDebug(lcDuplicateBoardCommand).noquote()
        << "Successfully created duplicate with ID: " + uuidString(*copy);
    annotationManager_.switchBoard(*copy);
    uiManager_.expandAllParentFolders(fullPath);
}

MoveBoardCommand::MoveBoardCommand(BoardManager& boardManager)
    : CommandWithoutPlainRun(
        describeWithIcon(CommandId::moveBoard, "Move Board", "Move a board to a different folder",
            nullptr, CommandGroup::BoardManagement | CommandGroup::InvisibleToUser))
    , boardManager_(boardManager)
{
}

void MoveBoardCommand::execute(const QUuid& boardId, const QString& newPath)
{
    const std::optional<Board> board = boardManager_.getBoard(boardId);
    // Folder paths are one folder whatever their letter case; counted against itself there,
    // the board would be renamed for nothing.
    if (!board || board->path.toLower() == newPath.toLower())
        return;
    // A name has to be free in both folders. When "Plan" moves from A to B, B holds "Plan" and A
    // holds "1. Plan", then "1. Plan" is refused too and the search goes on. Passing boardId keeps
    // the board's own name from counting as taken in its old folder.
    const QString name = ExplorerUtils::firstFreeName(board->name, [&](const QString& candidate) {
        return !boardManager_.isNameAvailable(candidate, newPath)
            || !boardManager_.isNameAvailable(candidate, board->path, NameType::board, boardId);
    });
    // The local board is a copy from before the rename, so this compares with the old name.
    // Renaming comes before the move because the old name may be taken in the new folder; a
    // refused rename leaves the board where it is.
    if (name != board->name && !boardManager_.renameBoard(boardId, name))
        return;
    boardManager_.moveBoard(boardId, newPath);
}
