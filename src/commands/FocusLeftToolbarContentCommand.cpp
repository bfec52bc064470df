/*
 * Brings the boards or the layers explorer of the left sidebar forward and gives it the keyboard
 * focus by changing state in the shared managers. The constructors hand the base class their
 * explorer and its order, 1 for boards and 2 for layers, and otherwise keep only references and
 * one optional pointer, so each run reads the managers' state afresh.
 */
#include "commands/FocusLeftToolbarContentCommand.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

FocusBoardExplorerCommand::FocusBoardExplorerCommand(AnnotationManager& annotationManager,
    UIManager& uiManager, BoardManager& boardManager, CommandPalettePages* commandPaletteManager,
    LeftToolbarManager& leftToolbarManager)
    : FocusLeftToolbarContentCommand(
        describeWithIcon(CommandId::focusBoardExplorer, "Focus Board Explorer",
            "Focus the board explorer for keyboard navigation", "sidebar.left",
            CommandGroup::Views),
        LeftToolbarContent::boards, 1)
    , uiManager_(uiManager)
    , boardManager_(boardManager)
    , annotationManager_(annotationManager)
    , commandPaletteManager_(commandPaletteManager)
    , leftToolbarManager_(leftToolbarManager)
{
}

void FocusBoardExplorerCommand::execute()
{
    // The pointer may be null, so it is tested before the palette's content is read; a palette
    // that is already hidden gets no second hide().
    if (commandPaletteManager_
        && commandPaletteManager_->content() != CommandPaletteContent::hidden)
        commandPaletteManager_->hide();
    // Either flag alone is enough to leave the sidebar as it is: a pinned one that is not expanded
    // stays unexpanded.
    if (!uiManager_.isLeftToolbarExpanded() && !uiManager_.isLeftToolbarPinned())
        uiManager_.setIsLeftToolbarExpanded(true);
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    leftToolbarManager_.show(LeftToolbarContent::boards);
    if (!uiManager_.navigationFocus()) {
        std::optional<Board> board;
        // The selected id can be absent or can find no board. Both cases leave `board` empty and
        // lead to the first board in the list; with no boards at all, no cursor is set.
        if (const std::optional<QUuid> selected = boardManager_.selectedBoardId())
            board = boardManager_.getBoard(*selected);
        if (!board && !boardManager_.boards().empty())
            board = boardManager_.boards().front();
        if (board) {
            uiManager_.expandAllParentFolders(board->fullPath());
            uiManager_.setNavigationFocus(ExplorerItem::board(*board));
        }
    }
    annotationManager_.clearSelection();
}

FocusLayersExplorerCommand::FocusLayersExplorerCommand(
    LeftToolbarManager& leftToolbarManager, UIManager& uiManager)
    : FocusLeftToolbarContentCommand(
        describeWithIcon(CommandId::focusLayersExplorer, "Focus Layers Explorer",
            "Show or hide the elements panel in the left toolbar", "square.on.square",
            CommandGroup::Views),
        LeftToolbarContent::layers, 2)
    , leftToolbarManager_(leftToolbarManager)
    , uiManager_(uiManager)
{
}

void FocusLayersExplorerCommand::execute()
{
    if (!uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    leftToolbarManager_.show(LeftToolbarContent::layers);
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
}
