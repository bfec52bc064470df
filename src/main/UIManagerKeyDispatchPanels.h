#pragma once

#include "main/KeyDispatcher.h"

class UIManager;

// The panels beside the canvas as the key dispatcher asks about them, answered from the UI
// state. The explorers answer for themselves; the palette does not exist yet, so it is never
// shown or focused.
class UIManagerKeyDispatchPanels final : public KeyDispatchPanels {
public:
    // The UI manager must outlive this object.
    explicit UIManagerKeyDispatchPanels(UIManager& uiManager);

    bool isBoardExplorerFocused() const override;
    bool boardExplorerReserves(const Keybinding& keybinding) const override;
    bool isLayersExplorerFocused() const override;
    bool layersExplorerReserves(const Keybinding& keybinding) const override;
    // Takes the keyboard focus from whichever panel has it.
    void clearExplorerFocus() override;

    // Stand-ins until the palette exists.
    bool isCommandPaletteShown() const override { return false; }
    bool isCommandPaletteFocused() const override { return false; }

private:
    UIManager& uiManager_;
};
