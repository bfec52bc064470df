#include "main/UIManagerKeyDispatchPanels.h"

#include "managers/UIManager.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/layers/LayersExplorerController.h"

UIManagerKeyDispatchPanels::UIManagerKeyDispatchPanels(UIManager& uiManager)
    : uiManager_(uiManager)
{
}

bool UIManagerKeyDispatchPanels::isBoardExplorerFocused() const
{
    return uiManager_.focusedElement() == FocusedElement::boardExplorer;
}

bool UIManagerKeyDispatchPanels::boardExplorerReserves(const Keybinding& keybinding) const
{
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
