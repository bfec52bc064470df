#pragma once

#include "main/KeyDispatcher.h"

class UIManager;

// The panels beside the canvas as the key dispatcher asks about them, answered from the UI
// state. The board explorer answers for itself; the palette and the layers explorer do not
// exist yet, so they are never shown or focused and reserve no key.
class UIManagerKeyDispatchPanels final : public KeyDispatchPanels {
public:
    // The UI manager must outlive this object.
    explicit UIManagerKeyDispatchPanels(UIManager& uiManager);

    bool isBoardExplorerFocused() const override;
    bool boardExplorerReserves(const Keybinding& keybinding) const override;
    // Takes the keyboard focus from whichever panel has it.
    void clearExplorerFocus() override;

    // Stand-ins until the palette and the layers explorer exist.
    bool isCommandPaletteShown() const override { return false; }
    bool isCommandPaletteFocused() const override { return false; }
    bool isLayersExplorerFocused() const override { return false; }
    bool layersExplorerReserves(const Keybinding&) const override { return false; }

private:
    UIManager& uiManager_;
};
