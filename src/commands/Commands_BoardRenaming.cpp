/*
 * Opens, ends and commits the in-place rename of a board, and renames folders while carrying their
 * expansion over. The UI manager's renamingState is the shared switch: the second delayed step
 * sets it, and a further plain run or a successful board rename clears it. A folder rename notes
 * the expanded paths first, lets the store rename, and rewrites the paths only after that
 * succeeds.
 */
#include "commands/Commands_BoardRenaming.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "models/Folder.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRenameBoardCommand, "app.lumivo.RenameBoardCommand")

namespace {

constexpr double layoutDelay = 0.1; // seconds for the sidebar to lay out

} // namespace

RenameBoardCommand::RenameBoardCommand(BoardManager& boardManager, UIManager& uiManager,
    CommandPalettePages* commandPaletteManager, const Clock& clock)
    : DescribedCommand(describeWithIcon(CommandId::renameBoard, "Rename Board",
        "Rename current board", "pencil.and.outline", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , commandPaletteManager_(commandPaletteManager)
    , steps_(clock)
{
}

void RenameBoardCommand::execute()
{
    if (uiManager_.renamingState()) {
        qCDebug(lcRenameBoardCommand) << "Already in renaming state, existing rename mode";
        uiManager_.setRenamingState(std::nullopt);
        return;
    }
    qCDebug(lcRenameBoardCommand) << "Command palette hiding...";
    if (commandPaletteManager_)
        commandPaletteManager_->hide();
    // Opened before the delay starts, so the wait covers its layout.
    if (!uiManager_.isLeftToolbarExpanded()) {
        qCDebug(lcRenameBoardCommand) << "Showing left toolbar";
        uiManager_.setIsLeftToolbarExpanded(true);
    }
    // The board is chosen when the delay ends, so the selection of that moment counts.
    steps_.after(layoutDelay, [this] { chooseBoardToRename(); });
}

void RenameBoardCommand::chooseBoardToRename()
{
    std::optional<Board> chosen;
    // A selected id without a board leaves chosen empty, and the search goes on to the cursor.
    if (const std::optional<QUuid> selected = boardManager_.selectedBoardId())
        chosen = boardManager_.getBoard(*selected);
    if (chosen) {
        qCDebug(lcRenameBoardCommand).noquote()
            << "Selected board found: " + uuidString(chosen->id);
        uiManager_.setFocusedElement(FocusedElement::boardExplorer);
        uiManager_.setNavigationFocus(ExplorerItem::board(*chosen));
        qCDebug(lcRenameBoardCommand) << "Starting rename for selected board";
    } else {
        qCDebug(lcRenameBoardCommand) << "No selected board found";
        const std::optional<ExplorerItem>& cursor = uiManager_.navigationFocus();
        // A cursor on a folder does not count and leads on to the first board.
        if (cursor && cursor->isBoard())
            chosen = boardManager_.getBoard(cursor->asBoard().id);
        if (chosen) {
            qCDebug(lcRenameBoardCommand).noquote()
                << "Focused board found: " + uuidString(chosen->id);
            uiManager_.setFocusedElement(FocusedElement::boardExplorer);
            qCDebug(lcRenameBoardCommand) << "Starting rename for focused board";
            uiManager_.setNavigationFocus(ExplorerItem::board(*chosen));
        } else {
            qCDebug(lcRenameBoardCommand) << "No focused board found";
            // The call to front() below needs a board in the list.
            if (boardManager_.boards().empty()) {
                qCDebug(lcRenameBoardCommand) << "No boards available";
                return;
            }
            chosen = boardManager_.boards().front();
            qCDebug(lcRenameBoardCommand).noquote()
                << "Using first available board: " + uuidString(chosen->id);
            uiManager_.setNavigationFocus(ExplorerItem::board(*chosen));
            boardManager_.setSelectedBoardId(chosen->id);
            qCDebug(lcRenameBoardCommand) << "Starting rename for first board";
        }
    }
    // Each branch that gets here has filled chosen. The id is captured by value because chosen is
    // gone when the step runs.
    const QUuid boardId = chosen->id;
    steps_.after(layoutDelay, [this, boardId] {
        uiManager_.setRenamingState(RenamingState { RenamableItem::board(boardId) });
    });
}

bool RenameBoardCommand::execute(const QUuid& boardId, const QString& newName)
{
    qCDebug(lcRenameBoardCommand).noquote() << "Executing rename of board " + uuidString(boardId);
    const std::optional<Board> board = boardManager_.getBoard(boardId);
    // The null test guards board->path. Passing boardId exempts the board itself, so "Plan" can
    // become "plan".
    if (!board || !boardManager_.isNameAvailable(newName, board->path, NameType::board, boardId)) {
        qCDebug(lcRenameBoardCommand) << "Rename validation failed";
        return false;
    }
    const bool renamed = bool(boardManager_.renameBoard(boardId, newName));
    qCDebug(lcRenameBoardCommand).noquote()
        << QStringLiteral("Rename result: ") + (renamed ? "true" : "false");
    // The store can still refuse after the check above; the rename then stays open.
    if (renamed)
        uiManager_.setRenamingState(std::nullopt);
    return renamed;
}

RenameFolderCommand::RenameFolderCommand(BoardManager& boardManager, UIManager& uiManager)
    : CommandWithoutPlainRun(describeWithIcon(CommandId::renameFolder, "Rename Folder",
        "Rename a folder and update all boards within it", nullptr,
        CommandGroup::BoardManagement | CommandGroup::InvisibleToUser))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
{
}

void RenameFolderCommand::execute(const QString& path, const QString& newName)
{
    const std::set<QString>& expanded = uiManager_.expandedFolders();
    const bool wasExpanded = expanded.contains(path);
    // The slash keeps siblings out: for "Work", "Work/Plans" matches and "Workshop" does not.
    const QString prefix = path + QLatin1Char('/');
    // Holds copies, since expanded refers to the UI manager's own set, which can change during the
    // rename.
    QSet<QString> expandedPaths;
    for (const QString& member : expanded) {
        if (member == path || member.startsWith(prefix))
            expandedPaths.insert(member);
    }
    // "Home/Work" renamed to "Job" gives "Home/Job"; "Work" has no slash, so its parent is the
    // root and the result is "Job".
    const qsizetype parentEnd = path.lastIndexOf(QLatin1Char('/'));
    const QString newPath = joinedPath(parentEnd < 0 ? QString() : path.left(parentEnd), newName);

    // The store builds the new path from the name itself.
    if (!boardManager_.renameFolderPath(path, newName, expandedPaths, wasExpanded))
        return;

    // Read again after the store's call, so that anything it changed in the set is kept.
    std::set<QString> folders = uiManager_.expandedFolders();
    for (const QString& member : expandedPaths)
        folders.erase(member);
    // The part after the old path is kept: for "Home/Work/Plans", mid(9) is "/Plans", giving
    // "Home/Job/Plans". The folder's own entry leaves nothing and becomes newPath.
    for (const QString& member : expandedPaths)
        folders.insert(newPath + member.mid(path.size()));
    uiManager_.setExpandedFolders(std::move(folders));
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    uiManager_.setNavigationFocus(ExplorerItem::folder(newPath, newName, wasExpanded));
    // Has to follow setExpandedFolders(), which replaces the whole set and would drop folders
    // opened here earlier.
    uiManager_.expandAllParentFolders(newPath);
}
