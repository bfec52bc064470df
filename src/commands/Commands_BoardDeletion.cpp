#include "commands/Commands_BoardDeletion.h"

#include "managers/AnnotationManager.h"
#include "managers/BoardManager.h"

DeleteBoardCommand::DeleteBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager)
    : DescribedCommand(describeWithIcon("delete_active_board", "Delete Active Board",
        "Delete the currently active board", "trash", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
{
}

void DeleteBoardCommand::execute()
{
    if (const std::optional<QUuid> open = annotationManager_.currentBoardId())
        execute(*open);
}

void DeleteBoardCommand::execute(const QUuid& boardId)
{
    boardManager_.deleteBoard(boardId);
}

DeleteFolderCommand::DeleteFolderCommand(BoardManager& boardManager, AnnotationManager&)
    : DescribedCommand(describeWithIcon("delete_folder", "Delete Folder",
        "Delete a folder and all boards within it", nullptr,
        CommandGroup::BoardManagement | CommandGroup::InvisibleToUser))
    , boardManager_(boardManager)
{
}

void DeleteFolderCommand::execute(const QString& path)
{
    boardManager_.deleteFolderWithBoards(path);
}
