#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DescribedCommand.h"

#include <QString>

struct Board;
class BoardManager;
class ExplorerItem;
class UIManager;

// Copies a board or a folder of the board explorer into a folder path ("" for the root) under
// the first free name there (ExplorerUtils::firstFreeName: boards against the target's boards,
// folders against its sub-folders, letter case ignored). A folder copied onto itself goes next
// to it; a folder copy holds copies of the boards and sub-folders the source had when it
// began. The board store registers the undo steps. Invisible to the user: the explorer runs it.
class CopyExplorerItemCommand final : public CommandWithoutPlainRun<DescribedCommand>,
                                      public CommandTaking<CopyExplorerItem> {
public:
    CopyExplorerItemCommand(BoardManager& boardManager, UIManager& uiManager);
    using CommandWithoutPlainRun::execute;
    bool execute(const CopyExplorerItem& call) override
    {
        return execute(call.source, call.targetPath);
    }
    // False when the board store refuses the board copy, or when the target lies inside the
    // folder copied (compared without regard to letter case); nothing is created then.
    bool execute(const ExplorerItem& sourceItem, const QString& targetPath);

private:
    bool copyBoard(const Board& board, const QString& targetPath);
    bool copyFolder(const QString& path, const QString& name, const QString& targetPath);

    BoardManager& boardManager_;
};
