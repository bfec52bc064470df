#include "commands/Commands_BoardCreation.h"

#include "commands/ToggleViewCommand.h"
#include "managers/AnnotationManager.h"
#include "managers/BoardManager.h"
#include "managers/UIManager.h"
#include "models/Folder.h"
#include "platform/Clock.h"

#include <QLocale>

namespace {

constexpr double unfoldDelay = 0.01; // seconds for the explorer to lay out its rows

void hideShownPalette(CommandPalettePages* palette)
{
    if (palette && palette->content() != CommandPaletteContent::hidden)
        palette->hide();
}

} // namespace

CreateBoardCommand::CreateBoardCommand(BoardManager& boardManager, UIManager& uiManager,
    AnnotationManager& annotationManager, CommandPalettePages* commandPaletteManager,
    const Clock& clock)
    : DescribedCommand(describeWithIcon("create_board", "Create New Board", "Create a new board",
        "doc.badge.plus", CommandGroup::BoardManagement))
    , boardManager_(boardManager)
    , uiManager_(uiManager)
    , annotationManager_(annotationManager)
    , commandPaletteManager_(commandPaletteManager)
    , clock_(clock)
    , steps_(clock)
{
}

QString CreateBoardCommand::determineCurrentFolder() const
{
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
    const QString stamp
        = QLocale().toString(clock_.now().toLocalTime(), QStringLiteral("MM-dd HH:mm"));
    QString name = QStringLiteral("Untitled ") + stamp;
    for (int counter = 2; !boardManager_.isNameAvailable(name, folder); ++counter)
        name = QStringLiteral("Untitled %1 (%2)").arg(stamp).arg(counter);
    execute(joinedPath(folder, name), false, true);
}

void CreateBoardCommand::execute(const QString& fullPath, bool startRenaming, bool switchToBoard)
{
    hideShownPalette(commandPaletteManager_);
    if (startRenaming && !uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    steps_.after(unfoldDelay, [this, fullPath, startRenaming, switchToBoard] {
        create(fullPath, startRenaming, switchToBoard);
    });
}

void CreateBoardCommand::create(const QString& fullPath, bool startRenaming, bool switchToBoard)
{
    if (startRenaming && !uiManager_.isLeftToolbarExpanded() && !uiManager_.isLeftToolbarPinned()) {
        uiManager_.setIsLeftToolbarExpanded(true);
        uiManager_.setFocusedElement(FocusedElement::boardExplorer);
        uiManager_.expandAllParentFolders(fullPath);
    }
    const std::optional<Board> board = boardManager_.createBoard(fullPath);
    if (!board)
        return;
    if (startRenaming) {
        const QUuid boardId = board->id;
        steps_.after(unfoldDelay, [this, boardId] {
            uiManager_.setRenamingState(RenamingState { RenamableItem::board(boardId) });
        });
    }
    if (switchToBoard)
        annotationManager_.switchBoard(board->id);
    if (startRenaming)
        uiManager_.setNavigationFocus(ExplorerItem::board(*board));
}
