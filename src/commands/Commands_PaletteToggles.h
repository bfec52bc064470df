#pragma once

#include "commands/ToggleViewCommand.h"

class AnnotationManager;

// The page toggles of the command palette: each shows its page, or hides the palette when that
// page is shown, and is described by its page's row (PalettePages). Without a palette they
// toggle nothing. The colour selector's is with the colour commands.

// The toggle of a page that does nothing but toggle: the registration table builds one from each
// such row.
class PageToggleCommand : public ToggleViewCommand {
public:
    PageToggleCommand(const PalettePage& page, CommandPalettePages* palette)
        : ToggleViewCommand(page, palette)
    {
    }
};

// One page's toggle under its own name, for code that makes that page's toggle alone; it is a
// PageToggleCommand of that page's row.
template <CommandPaletteContent page> class NamedPageToggle final : public PageToggleCommand {
public:
    explicit NamedPageToggle(CommandPalettePages* palette)
        : PageToggleCommand(*PalettePages::find(page), palette)
    {
    }
};

using ToggleBoardSearchCommand = NamedPageToggle<CommandPaletteContent::boardSelection>;
using ToggleCommandPaletteCommand = NamedPageToggle<CommandPaletteContent::commands>;
using ToggleLayerSearchCommand = NamedPageToggle<CommandPaletteContent::layerSearch>;
using ToggleFontFamilyCommand = NamedPageToggle<CommandPaletteContent::fontFamily>;
using ToggleCombosCommand = NamedPageToggle<CommandPaletteContent::combos>;
using ToggleSettingsCommand = NamedPageToggle<CommandPaletteContent::settings>;
// Shows the updates page.
using CheckForUpdatesCommand = NamedPageToggle<CommandPaletteContent::updates>;
using ToggleKeyboardShortcutsCommand = NamedPageToggle<CommandPaletteContent::keyboardShortcuts>;
// No default shortcut.
using ToggleAICommand = NamedPageToggle<CommandPaletteContent::ai>;

// First makes sure the editor has something to edit: unless a rectangle or a snip is selected,
// every rectangle and snip of the board becomes the selection (also when the toggle then hides
// the palette).
class ToggleCornerRadiusEditorCommand final : public ToggleViewCommand {
public:
    ToggleCornerRadiusEditorCommand(
        CommandPalettePages* commandPaletteManager, AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
