/*
 * Turns a request for another board, by id, by position or by recency, into one switchBoard() call
 * on the annotation manager. The selection and the board lists are read from the board manager at
 * each run; the commands keep no memory of earlier boards, only the fixed step of the adjacent
 * pair. Focusing the active board opens nothing and changes just the palette and the UI state.
 */
#include "commands/Commands_BoardNavigation.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <algorithm>

namespace {

constexpr qint64 boardGroup = CommandGroup::BoardManagement;
constexpr qint64 hiddenBoardGroup = CommandGroup::BoardManagement | CommandGroup::InvisibleToUser;

void unfoldFoldersOf(UIManager& uiManager, const Board& board)
{
    uiManager.expandAllParentFolders(board.fullPath());
}

} // namespace

SelectBoardCommand::SelectBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : CommandWithoutPlainRun(describeWithIcon(
        CommandId::selectBoard, "Select Board", "Select a board", nullptr, hiddenBoardGroup))
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
{
}

void SelectBoardCommand::execute(const QUuid& boardId)
{
    annotationManager_.switchBoard(boardId);
    // Looked up after the switch; an unknown id gives no board, so no folder unfolds.
    if (const std::optional<Board> board = boardManager_.getBoard(boardId))
        unfoldFoldersOf(uiManager_, *board);
}

// The derived class gives its own description and step; execute() is shared.
SwitchToAdjacentBoardCommand::SwitchToAdjacentBoardCommand(Description description, int step,
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : DescribedCommand(std::move(description))
    , step_(step)
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
{
}

void SwitchToAdjacentBoardCommand::execute()
{
    const std::optional<QUuid> current = boardManager_.selectedBoardId();
    if (!current)
        return;
    // A local copy of the list, which keeps found and board valid through the switch below.
    const QList<Board> ordered = boardManager_.getBoardsInVisualOrder();
    const auto found = std::find_if(
        ordered.cbegin(), ordered.cend(), [&](const Board& board) { return board.id == *current; });
    if (found == ordered.cend())
        return;
    // With three boards and the last one selected, 2 + 1 gives 3, the size, and nothing opens;
    // from the first, 0 - 1 gives -1. The index is signed, so the test below sees the negative
    // value.
    const qsizetype target = (found - ordered.cbegin()) + step_;
    if (target < 0 || target >= ordered.size())
        return;
    const Board& board = ordered[target];
    unfoldFoldersOf(uiManager_, board);
    uiManager_.setNavigationFocus(ExplorerItem::board(board));
    annotationManager_.switchBoard(board.id);
}

SwitchToNextBoardCommand::SwitchToNextBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : SwitchToAdjacentBoardCommand(
        describeWithIcon(CommandId::switchToNextBoard, "Switch to Next Board",
            "Switch to the next board", "arrow.right.circle", boardGroup),
        +1, boardManager, annotationManager, uiManager)
{
}

SwitchToPreviousBoardCommand::SwitchToPreviousBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : SwitchToAdjacentBoardCommand(
        describeWithIcon(CommandId::switchToPreviousBoard, "Switch to Previous Board",
            "Switch to the previous board", "arrow.left.circle", boardGroup),
        -1, boardManager, annotationManager, uiManager)
{
}

SwitchToPreviouslyActiveBoardCommand::SwitchToPreviouslyActiveBoardCommand(
    BoardManager& boardManager, AnnotationManager& annotationManager, UIManager& uiManager)
    : DescribedCommand(describeWithIcon(CommandId::switchToPreviouslyActiveBoard,
        "Switch to Previously Active Board", "Switch to the previously active board",
        "arrow.uturn.backward.circle", boardGroup))
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
{
}

void SwitchToPreviouslyActiveBoardCommand::execute()
{
    const std::optional<QUuid> selected = boardManager_.selectedBoardId();
    const QList<SortedBoard> byRecency = boardManager_.getBoardsSortedByRecency();
    // Takes the first entry that is not selected: with Plan selected, the order Plan, Notes, Old
    // gives Notes. Without a selection the first entry is taken.
    const auto target = std::find_if(byRecency.cbegin(), byRecency.cend(),
        [&](const SortedBoard& entry) { return !selected || entry.board.id != *selected; });
    // Reached when there is no board, or none but the selected one.
    if (target == byRecency.cend())
        return;
    // Copied out first, so that the lookup after the switch reads the board as the store then has
    // it.
    const QUuid targetId = target->board.id;
    annotationManager_.switchBoard(targetId);
    if (const std::optional<Board> board = boardManager_.getBoard(targetId))
        unfoldFoldersOf(uiManager_, *board);
}

FocusActiveBoardCommand::FocusActiveBoardCommand(
    UIManager& uiManager, BoardManager&, CommandPalettePages* commandPaletteManager)
    : DescribedCommand(describeWithIcon(CommandId::focusActiveBoard, "Focus Active Board",
        "Focus the active board", "menubar.rectangle", CommandGroup::Views))
    , uiManager_(uiManager)
    , commandPaletteManager_(commandPaletteManager)
{
}

void FocusActiveBoardCommand::execute()
{
    // The null test has to come first; a palette already hidden is not hidden again.
    if (commandPaletteManager_
        && commandPaletteManager_->content() != CommandPaletteContent::hidden)
        commandPaletteManager_->hide();
    uiManager_.setFocusedElement(FocusedElement::none);
    uiManager_.setIsAnnotating(true);
    // Focus and drawing mode are set before this return, so they change with the interface hidden
    // too, while the toolbars are left alone.
    if (!uiManager_.isUIVisible())
        return;
    // Each toolbar is judged alone: with the left pinned and the right not, the right one folds
    // and the left stays.
    if (!uiManager_.isLeftToolbarPinned())
        uiManager_.setIsLeftToolbarExpanded(false);
    if (!uiManager_.isRightToolbarPinned())
        uiManager_.setIsRightToolbarExpanded(false);
    if (!uiManager_.isBottomToolbarPinned())
        uiManager_.setIsBottomToolbarExpanded(false);
}
