/*
 * Answers the key dispatcher from live state and keeps none of its own. Explorer focus is one
 * value in the UI manager, so at most one explorer holds it at a time; palette focus is judged
 * separately, from the palette's content and the real keyboard focus.
 */
#include "main/UIManagerKeyDispatchPanels.h"

#include "services/CommandPaletteManager.h"
#include "store/UIManager.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/layers/LayersExplorerController.h"
#include "ui/palette/CommandPaletteView.h"

UIManagerKeyDispatchPanels::UIManagerKeyDispatchPanels(
    UIManager& uiManager, CommandPaletteManager& palette)
    : uiManager_(uiManager)
    , palette_(palette)
{
}

bool UIManagerKeyDispatchPanels::isCommandPaletteShown() const
{
    return palette_.content() != CommandPaletteContent::hidden;
}

bool UIManagerKeyDispatchPanels::isCommandPaletteFocused() const
{
    // The order matters: a hidden palette is never reported as focused, whatever the view would
    // say.
    return isCommandPaletteShown() && CommandPaletteView::hasKeyboardFocus();
}

bool UIManagerKeyDispatchPanels::isBoardExplorerFocused() const
{
    return uiManager_.focusedElement() == FocusedElement::boardExplorer;
}

bool UIManagerKeyDispatchPanels::boardExplorerReserves(const Keybinding& keybinding) const
{
    // Asked of the class, not an instance, so a yes does not mean the explorer is focused.
    return BoardExplorerController::reservedKeybindings().contains(keybinding);
}

bool UIManagerKeyDispatchPanels::isLayersExplorerFocused() const
{
    return uiManager_.focusedElement() == FocusedElement::layersExplorer;
}

bool UIManagerKeyDispatchPanels::layersExplorerReserves(const Keybinding& keybinding) const
{
    return LayersExplorerController::reservedKeybindings().contains(keybinding);
}

void UIManagerKeyDispatchPanels::clearExplorerFocus()
{
    uiManager_.setFocusedElement(FocusedElement::none);
}
