#pragma once

#include "commands/DescribedCommand.h"

#include <QString>
#include <QUuid>

class AnnotationManager;
class BoardManager;

// The commands that delete boards and folders. The board store removes the records, keeps the
// deleted boards' files for undo, opens a neighbour in place of a deleted open board and, when
// the last board goes, leaves a new "Main Board.blue"; it registers the one undo step. Main
// thread; the managers outlive the commands.

// "delete_active_board": execute() deletes the open board (nothing without one);
// execute(boardId) deletes the given board (the explorer's delete key and menu).
class DeleteBoardCommand final : public DescribedCommand {
public:
    DeleteBoardCommand(BoardManager& boardManager, AnnotationManager& annotationManager);
    void execute() override;
    void execute(const QUuid& boardId);

private:
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
};

// "delete_folder": execute(path) deletes the folder (its full path), its sub-folders and all
// their boards; run by id it does nothing. The board store reaches the open board itself: the
// annotation store is taken for the registration's uniform construction.
class DeleteFolderCommand final : public DescribedCommand {
public:
    DeleteFolderCommand(BoardManager& boardManager, AnnotationManager& annotationManager);
    void execute() override { }
    void execute(const QString& path);

private:
    BoardManager& boardManager_;
};
