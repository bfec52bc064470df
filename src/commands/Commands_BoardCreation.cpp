/*
 * Creates boards and folders and then leads the user to the new record. The runs without arguments
 * pick a folder and a free name in it; the runs with arguments take both as given. Some window
 * changes wait in delayed steps, because a row must be laid out before the cursor or a rename can
 * land on it. A board is itself created in such a step, whereas a folder is created at once.
 */
#include "commands/Commands_BoardCreation.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "models/Folder.h"
#include "platform/Clock.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/ExplorerUtils.h"
#include "store/UIManager.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCreateFolderCommand, "app.lumivo.CreateFolderCommand")

namespace {

constexpr double unfoldDelay = 0.01; // seconds for the explorer to lay out its rows
constexpr double folderRowDelay = 0.05; // seconds for a new folder's row to appear
constexpr double folderRenameDelay = 0.1; // seconds for the cursor to reach that row

void hideShownPalette(CommandPalettePages* palette)
{
    if (palette && palette->content() != CommandPaletteContent::hidden)
        palette->hide();
}

} // namespace

CreateBoardCommand::CreateBoardCommand(BoardManager& boardManager, UIManager& uiManager,
    AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager,
    const Clock& clock)
    : DescribedCommand(describeWithIcon(CommandId::createBoard, "Create New Board",
        "Create a new board", "doc.badge.plus", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
    , commandPaletteManager_(commandPaletteManager)
    , steps_(clock)
{
}

QString CreateBoardCommand::determineCurrentFolder() const
{
    // Just a board under the cursor counts here, whatever has the focus; with the cursor on a
    // folder, or on a board the store no longer finds, the selected board decides. An empty result
    // stands for the root.
    const std::optional<ExplorerItem>& cursor = uiManager_.navigationFocus();
    if (cursor && cursor->isBoard()) {
        if (const std::optional<Board> board = boardManager_.getBoard(cursor->asBoard().id))
            return board->path;
    }
    if (const std::optional<QUuid> selected = boardManager_.selectedBoardId()) {
        if (const std::optional<Board> board = boardManager_.getBoard(*selected))
            return board->path;
    }
    return QString();
}

void CreateBoardCommand::execute()
{
    if (commandPaletteManager_)
        commandPaletteManager_->hide();
    const QString folder = determineCurrentFolder();
    const QString untitled = boardManager_.defaultBoardName();
    QString name = untitled;
    for (int counter = 2; !boardManager_.isNameAvailable(name, folder); ++counter)
        name = QStringLiteral("%1 (%2)").arg(untitled).arg(counter);
    execute(joinedPath(folder, name), false, true);
}

void CreateBoardCommand::execute(const QString& fullPath, bool startRenaming, bool switchToBoard)
{
    hideShownPalette(commandPaletteManager_);
    if (startRenaming && !uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    // The arguments are captured by value, since the step runs after this call has returned and
    // its references may be gone.
    steps_.after(unfoldDelay, [this, fullPath, startRenaming, switchToBoard] {
        create(fullPath, startRenaming, switchToBoard);
    });
}

void CreateBoardCommand::create(const QString& fullPath, bool startRenaming, bool switchToBoard)
{
    // A sidebar that is already open or pinned is left alone, and then neither the focus nor the
    // unfolded folders change here.
    if (startRenaming && !uiManager_.isLeftToolbarExpanded() && !uiManager_.isLeftToolbarPinned()) {
        uiManager_.setIsLeftToolbarExpanded(true);
        uiManager_.setFocusedElement(FocusedElement::boardExplorer);
        uiManager_.expandAllParentFolders(fullPath);
    }
    // When no board comes back, the step ends without a rename, a switch or a cursor move, though
    // the sidebar may already have been opened.
    const std::optional<Board> board = boardManager_.createBoard(fullPath);
    if (!board)
        return;
    if (startRenaming) {
        const QUuid boardId = board->id;
        // Queued before the switch and the cursor move below but run after them, 0.01 + 0.01 =
        // 0.02 s after execute().
        steps_.after(unfoldDelay, [this, boardId] {
            uiManager_.setRenamingState(RenamingState { RenamableItem::board(boardId) });
        });
    }
    if (switchToBoard)
        annotationManager_.switchBoard(board->id);
    if (startRenaming)
        uiManager_.setNavigationFocus(ExplorerItem::board(*board));
}

CreateFolderCommand::CreateFolderCommand(BoardManager& boardManager, UIManager& uiManager,
    AnnotationManager&, CommandPalettePages* commandPaletteManager, const Clock& clock)
    : DescribedCommand(describeWithIcon(CommandId::createFolder, "Create New Folder",
        "Create a new empty folder", "folder.badge.plus", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , commandPaletteManager_(commandPaletteManager)
    , steps_(clock)
{
}

QString CreateFolderCommand::determineCurrentFolder() const
{
    const std::optional<ExplorerItem>& cursor = uiManager_.navigationFocus();
    // Unlike for a new board, the cursor counts only while the explorer has the focus, and a
    // folder under it is used too.
    if (uiManager_.focusedElement() == FocusedElement::boardExplorer && cursor)
        return cursor->path();
    if (const std::optional<QUuid> selected = boardManager_.selectedBoardId()) {
        if (const std::optional<Board> board = boardManager_.getBoard(*selected))
            return board->path;
    }
    return QString();
}

void CreateFolderCommand::execute()
{
    hideShownPalette(commandPaletteManager_);
    const QString folder = determineCurrentFolder();
    qCDebug(lcCreateFolderCommand) << "Creating new folder in the current folder";
    const QStringList siblings = boardManager_.getSubfolders(folder);
    const QString name = ExplorerUtils::firstFreeName(
        QStringLiteral("New Folder"), [&siblings](const QString& candidate) {
            // True means the name is taken. Both sides are lowered, so a sub-folder "new folder"
            // blocks the candidate "New Folder"; the candidate is lowered once, in the capture.
            return std::any_of(siblings.cbegin(), siblings.cend(),
                [lower = candidate.toLower()](
                    const QString& sibling) { return sibling.toLower() == lower; });
        });
    const QString fullPath = joinedPath(folder, name);
    qCDebug(lcCreateFolderCommand).noquote() << "Generated unique folder name: " + name;
    // Comes before the sidebar, focus and cursor changes, so that a refusal leaves them as they
    // were; the palette is already closed by then.
    if (const Expected<void> created = boardManager_.createFolder(name, folder); !created) {
        qCWarning(lcCreateFolderCommand).noquote()
            << "Failed to create folder: error" << created.error().code;
        return;
    }
    qCDebug(lcCreateFolderCommand) << "Created the folder";

    if (!uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    if (!uiManager_.isLeftToolbarExpanded() && !uiManager_.isLeftToolbarPinned())
        uiManager_.setIsLeftToolbarExpanded(true);
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    // Parents are unfolded before the cursor moves, so that the new row can be shown when it
    // arrives. The rename is timed from inside this step and so opens 0.05 + 0.1 = 0.15 s after
    // the folder was made.
    steps_.after(folderRowDelay, [this, fullPath, name] {
        uiManager_.expandAllParentFolders(fullPath);
        uiManager_.setNavigationFocus(ExplorerItem::folder(fullPath, name, false));
        steps_.after(folderRenameDelay, [this, fullPath] {
            uiManager_.setRenamingState(RenamingState { RenamableItem::folder(fullPath) });
        });
    });
}

void CreateFolderCommand::execute(const QString& path, const QString& name)
{
    const QString fullPath = joinedPath(path, name);
    if (const Expected<void> created = boardManager_.createFolder(name, path); !created) {
        qCWarning(lcCreateFolderCommand).noquote()
            << "Failed to create folder: error" << created.error().code;
        return;
    }
    // These changes happen at once, and unlike the plain run this one does not unfold the sidebar
    // or make the window's controls visible.
    uiManager_.expandAllParentFolders(fullPath);
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    uiManager_.setNavigationFocus(ExplorerItem::folder(fullPath, name, false));
}
