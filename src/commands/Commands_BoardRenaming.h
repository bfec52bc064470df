#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DelayedSteps.h"
#include "commands/DescribedCommand.h"

#include <QString>
#include <QUuid>

class BoardManager;
class Clock;
class CommandPalettePages;
class UIManager;

// The commands that rename boards and folders of the explorer. The board store renames, writes
// the lists and registers the undo step; these commands choose the board, carry the explorer's
// expansion, focus and cursor over, and open or end the in-place rename (the UI state's
// renamingState). Main thread; the managers outlive the commands.

// "rename_board": execute() opens the in-place rename of a board (the selected one, else the
// explorer's cursor, else the first board) 0.2 s later, in two steps of 0.1 s while the sidebar
// lays out; while a rename is in progress it only ends it. execute(boardId, newName) commits a
// typed name: false, leaving the rename open, for an unknown board or a name another board of
// its folder carries in any letter case (a change of letter case alone is allowed).
class RenameBoardCommand final : public DescribedCommand, public CommandTaking<RenameBoard> {
public:
    RenameBoardCommand(BoardManager& boardManager, UIManager& uiManager,
        CommandPalettePages* commandPaletteManager, const Clock& clock);
    bool execute(const RenameBoard& call) override { return execute(call.boardId, call.newName); }
    void execute() override;
    bool execute(const QUuid& boardId, const QString& newName);

    // The steps still to come; tests run them after moving the clock.
    DelayedSteps& delayedSteps() { return steps_; }

private:
    void chooseBoardToRename();

    BoardManager& boardManager_;
    UIManager& uiManager_;
    CommandPalettePages* commandPaletteManager_;
    DelayedSteps steps_;
};

// "rename_folder": reached through the RenameFolder call from the explorer's rename field; run
// by id it does nothing. The folder at `path` (its full path) takes the name; its expanded
// sub-folders stay expanded under the new path, and the explorer gets the focus with its cursor
// on the folder. When the store refuses (a sibling has the name, no such folder) the expansion,
// focus and cursor stay as they were.
class RenameFolderCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                  public CommandTaking<RenameFolder> {
public:
    RenameFolderCommand(BoardManager& boardManager, UIManager& uiManager);
    using CommandWithoutPlainRun::execute;
    void execute(const RenameFolder& call) override { execute(call.path, call.newName); }
    void execute(const QString& path, const QString& newName);

private:
    BoardManager& boardManager_;
    UIManager& uiManager_;
};
