#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"
#include "store/ExplorerItem.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class AnnotationManager;
class BoardManager;
class UIManager;

// The commands that delete boards and folders. The board store removes the records, keeps the
// deleted boards' files for undo, opens a neighbour in place of a deleted open board and, when
// the last board goes, leaves a new "Main Board.blue"; it registers the undo step. A board on the
// row that takes the deleted one's place, when it is not open, is opened at once by an ordinary
// board switch, which joins the deletion's undo step: one undo brings back what was deleted and
// the board that was open. Once the deletion's event has ended, the board explorer takes the
// keyboard with its cursor on that row (its folders opened). Main thread; the managers outlive
// the commands.

// The explorer's step after deletions: set for a row, it opens the row's board now and moves the
// cursor once control is back in the event loop, for the row set last, when that row still
// exists.
class ExplorerFocusAfterDeletion {
public:
    ExplorerFocusAfterDeletion(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
    void focusLater(const ExplorerItem& row);

private:
    void open(const ExplorerItem& row);
    void focus(const ExplorerItem& row);

    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
    std::optional<ExplorerItem> pending_;
    QObject context_;
};

// "delete_active_board": execute() deletes the open board (nothing without one);
// execute(boardId) deletes the given board (the explorer's delete key and menu). The explorer
// then moves to the board after it in the visual order (before it when it was the last).
class DeleteBoardCommand final : public DescribedCommand, public CommandTaking<DeleteBoard> {
public:
    DeleteBoardCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
    void execute(const DeleteBoard& call) override { execute(call.boardId); }
    void execute() override;
    void execute(const QUuid& boardId);

private:
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    ExplorerFocusAfterDeletion focusAfter_;
};

// "delete_folder": execute(path), or the DeleteFolder call, deletes the folder (its full path), its
// sub-folders and all their boards; run by id it does nothing. The explorer's cursor stays on its
// row unless that row is gone or its path holds the deleted path; then it moves to the nearest row
// that remains, the following rows first.
class DeleteFolderCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                  public CommandTaking<DeleteFolder> {
public:
    DeleteFolderCommand(
        BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager);
    using CommandWithoutPlainRun::execute;
    void execute(const DeleteFolder& call) override { execute(call.path); }
    void execute(const QString& path);

private:
    BoardManager& boardManager_;
    UIManager& uiManager_;
    ExplorerFocusAfterDeletion focusAfter_;
};
