#include "main/UIManagerKeyDispatchPanels.h"

#include "managers/UIManager.h"
#include "ui/explorer/BoardExplorerController.h"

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

void UIManagerKeyDispatchPanels::clearExplorerFocus()
{
    uiManager_.setFocusedElement(FocusedElement::none);
}
