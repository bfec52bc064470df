#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"

#include <QString>
#include <QUuid>

class AnnotationManager;
class BoardManager;
class CommandPalettePages;
class UIManager;

// The commands that put a board in a new place: a copy beside it, or the board itself in
// another folder. A name taken there (any letter case) is numbered by the explorer's naming
// rule ("Plan" → "1. Plan", "1.2. Plan" → "1.3. Plan", a colour word kept at the end). The board
// store does the stored work and registers the undo steps. Main thread; the managers outlive
// the commands.

// "duplicate_board": copies the selected board (its stored state, written first when it is the
// open board, and its pictures) beside it under the next free numbered name, opens the copy
// and unfolds its folders. Nothing, with a warning, without a selected board.
class DuplicateBoardCommand final : public DescribedCommand {
public:
    DuplicateBoardCommand(BoardManager& boardManager, AnnotationManager& annotationManager,
        UIManager& uiManager, CommandPalettePages* commandPaletteManager);
    void execute() override;

private:
    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
    CommandPalettePages* commandPaletteManager_;
};

// "move_board": execute(boardId, newPath) moves the board into the folder (its full path, ""
// for the root), numbering its name when the name is taken there; the rename and the move are
// one undo step. The name chosen is also free in the board's own folder, so the rename before
// the move is never refused. A board moved into the folder that holds it, or an unknown id,
// changes nothing. Run by id it does nothing; the MoveBoard call carries both.
class MoveBoardCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                               public CommandTaking<MoveBoard> {
public:
    explicit MoveBoardCommand(BoardManager& boardManager);
    using CommandWithoutPlainRun::execute;
    void execute(const MoveBoard& call) override { execute(call.boardId, call.newPath); }
    void execute(const QUuid& boardId, const QString& newPath);

private:
    BoardManager& boardManager_;
};
