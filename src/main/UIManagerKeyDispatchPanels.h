#pragma once

#include "main/KeyDispatcher.h"

class CommandPaletteManager;
class UIManager;

// The panels beside the canvas as the key dispatcher asks about them, answered from the UI
// state and the palette manager. The explorers answer for themselves.
class UIManagerKeyDispatchPanels final : public KeyDispatchPanels {
public:
    // Both managers must outlive this object.
    UIManagerKeyDispatchPanels(UIManager& uiManager, CommandPaletteManager& palette);

    bool isBoardExplorerFocused() const override;
    bool boardExplorerReserves(const Keybinding& keybinding) const override;
    bool isLayersExplorerFocused() const override;
    bool layersExplorerReserves(const Keybinding& keybinding) const override;
    // Takes the keyboard focus from whichever panel has it.
    void clearExplorerFocus() override;

    bool isCommandPaletteShown() const override;
    // The keyboard focus is in the palette on screen: its search field or a page's field.
    bool isCommandPaletteFocused() const override;

private:
    UIManager& uiManager_;
    CommandPaletteManager& palette_;
};
