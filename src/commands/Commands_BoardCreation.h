#pragma once

#include "commands/CommandCalls.h"
#include "commands/CommandTaking.h"
#include "commands/DelayedSteps.h"
#include "commands/DescribedCommand.h"

#include <QString>

class AnnotationManager;
class BoardManager;
class Clock;
class CommandPalettePages;
class UIManager;

// The commands that create boards and folders. They choose the folder and the name and what
// the user sees afterwards (the board opened, the folders unfolded, the explorer's cursor, the
// in-place rename); the board store adds the records, writes the lists and registers the undo
// step. Main thread; the managers outlive the commands.

// "create_board": execute() creates "Untitled MM-dd HH:mm" (then "… (2)", "… (3)": never
// "(1)") in the folder of the board under the explorer's cursor, else of the selected board,
// else at the root, and opens it. execute(fullPath, …) is the explorer's: it creates the board
// 0.01 s later (while the sidebar unfolds), opens it when asked and, when asked, puts the
// cursor on it and opens its rename 0.01 s after that.
class CreateBoardCommand final : public DescribedCommand, public CommandTaking<CreateBoardAt> {
public:
    CreateBoardCommand(BoardManager& boardManager, UIManager& uiManager,
        AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager,
        const Clock& clock);
    void execute(const CreateBoardAt& call) override
    {
        execute(call.fullPath, call.startRenaming, call.switchToBoard);
    }
    void execute() override;
    void execute(const QString& fullPath, bool startRenaming, bool switchToBoard);

    DelayedSteps& delayedSteps() { return steps_; }

private:
    QString determineCurrentFolder() const;
    void create(const QString& fullPath, bool startRenaming, bool switchToBoard);

    BoardManager& boardManager_;
    UIManager& uiManager_;
    AnnotationManager& annotationManager_;
    CommandPalettePages* commandPaletteManager_;
    DelayedSteps steps_;
};

// "create_folder": execute() creates "New Folder" (then "1. New Folder", "2. New Folder" while a
// sub-folder has the name in any letter case; boards do not count) inside the folder under the
// explorer's cursor when the explorer has the focus (beside the board under it), else in the
// selected board's folder, else at the root; the explorer gets the focus, the cursor moves to
// the folder 0.05 s later and its rename opens 0.1 s after that. execute(path, name) is the
// explorer's: the folder as named, with the cursor on it and no rename. A name the store refuses
// (one that exists, or holds "/") is logged and changes nothing. The annotation store is taken
// for the registration's uniform construction.
class CreateFolderCommand final : public DescribedCommand, public CommandTaking<CreateFolderIn> {
public:
    CreateFolderCommand(BoardManager& boardManager, UIManager& uiManager,
        AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager,
        const Clock& clock);
    void execute(const CreateFolderIn& call) override { execute(call.path, call.name); }
    void execute() override;
    void execute(const QString& path, const QString& name);

    DelayedSteps& delayedSteps() { return steps_; }

private:
    QString determineCurrentFolder() const;

    BoardManager& boardManager_;
    UIManager& uiManager_;
    CommandPalettePages* commandPaletteManager_;
    DelayedSteps steps_;
};
