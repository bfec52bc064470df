// The explorer's own operations: a dated new board, deleting the cursor's item or the
// selection, exporting the workspace, and the side buttons.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandHelper.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/Commands_BoardDeletion.h"
#include "commands/Commands_Documents.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "platform/Clock.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QLocale>

#include <algorithm>

// Turns explorer actions into typed calls on the command runner and keeps focus and selection in
// step with the result. Creating a board runs in two stages: the command first, then a delayed
// step that finds the new board in the store and moves the cursor to it. Deleting picks between
// the cursor's item and the whole selection, and the side buttons reach the same methods or run
// registered commands by id. The navigation focus in uiManager_ decides where a board is created
// and what is deleted.
void BoardExplorerController::createNewBoard()
{
    const std::optional<ExplorerItem>& focus = uiManager_.navigationFocus();
    const QString folder = focus ? focus->path() : QString();
    const QString stamp
        = QLocale().toString(clock_.now().toLocalTime(), QStringLiteral("MM-dd HH:mm"));
    const QString base = QStringLiteral("Untitled ") + stamp;
    QString name = base;
    // Counting starts at 2 because the bare name is tried first: if "Untitled 03-07 14:05" is
    // taken, the next try is "Untitled 03-07 14:05 (2)".
    for (int counter = 2; !boardManager_.isNameAvailable(name, folder); ++counter)
        name = QStringLiteral("%1 (%2)").arg(base).arg(counter);
    const QString fullPath = joinedPath(folder, name);

    if (!commandRegistry_.runner().run(CreateBoardAt { fullPath, true, true }))
        return;
    // The run reports only success, not the new board, so the follow-up looks it up by full path.
    // A board that is gone or not yet listed by then leaves focus and selection as they were.
    steps_.after(newBoardFollowUpDelay, [this, fullPath] {
        const std::vector<Board>& boards = boardManager_.boards();
        const auto found = std::find_if(boards.cbegin(), boards.cend(),
            [&](const Board& board) { return board.fullPath() == fullPath; });
        if (found == boards.cend())
            return;
        uiManager_.setFocusedElement(FocusedElement::boardExplorer);
        uiManager_.setNavigationFocus(ExplorerItem::board(*found));
        clearSelection();
    });
}

void BoardExplorerController::deleteCurrentItem()
{
    // A copy rather than a reference, so the item stays the same while the commands below change
    // the focus.
    const std::optional<ExplorerItem> focus = uiManager_.navigationFocus();
    if (!focus)
        return;
    const qsizetype count = selectedBoardIds_.size() + selectedFolderPaths_.size();
    const bool focusSelected = focus->isBoard()
        ? selectedBoardIds_.contains(focus->asBoard().id)
        : selectedFolderPaths_.contains(focus->asFolder().path);
    CommandRunner& runner = commandRegistry_.runner();

    // The selection is deleted only when the cursor is part of it. With A and B selected and the
    // cursor on C, only C goes and the selection stays.
    if (count >= 2 && focusSelected) {
        const std::vector<QUuid> boardIds = orderedSelectedBoardIds();
        const QStringList folderPaths = orderedSelectedFolderPaths();
        for (const QUuid& id : boardIds)
            runner.run(DeleteBoard { id });
        for (const QString& path : folderPaths)
            runner.run(DeleteFolder { path });
        clearSelection();
        return;
    }
    if (focus->isFolder())
        runner.run(DeleteFolder { focus->asFolder().path });
    else
        runner.run(DeleteBoard { focus->asBoard().id });
}

void BoardExplorerController::saveWorkspace()
{
    commandRegistry_.runner().run(SaveWorkspace {});
}

std::vector<ExplorerSideButton> BoardExplorerController::sideButtons()
{
    auto runById = [this](const QString& id) {
        return [this, id] { CommandHelper::execute(id, commandRegistry_); };
    };
    // Without a palette the button counts as not shown, and a palette with other content does too.
    const bool boardSearchShown
        = commandPalette_ && commandPalette_->content() == CommandPaletteContent::boardSelection;
    const std::vector<ExplorerSideButton> all {
        { QString(CommandId::toggleBoardSearch), boardSearchShown, false,
            runById(QString(CommandId::toggleBoardSearch)) },
        { QString(CommandId::toggleFolders), false, false,
            runById(QString(CommandId::toggleFolders)) },
        { QString(CommandId::createFolder), false, true,
            [this] {
                commandRegistry_.runner().runRegistered(CommandId::createFolder);
                uiManager_.setFocusedElement(FocusedElement::boardExplorer);
            } },
        { QString(CommandId::createBoard), false, false,
            [this] {
                createNewBoard();
                // createNewBoard moves the focus only in its delayed step, so the explorer is
                // focused here at once, even when no board was created.
                uiManager_.setFocusedElement(FocusedElement::boardExplorer);
            } },
        { QString(CommandId::saveWorkspaceAs), false, true, [this] { saveWorkspace(); } },
        { QString(CommandId::openBoardOrFolder), false, false,
            runById(QString(CommandId::openBoardOrFolder)) },
    };
    std::vector<ExplorerSideButton> shown;
    for (const ExplorerSideButton& button : all) {
        // A button whose command is not registered is left out, so the caller gets only buttons
        // with a command behind them.
        if (commandRegistry_.getCommand(button.commandId))
            shown.push_back(button);
    }
    return shown;
}
