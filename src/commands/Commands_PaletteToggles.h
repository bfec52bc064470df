#pragma once

#include "commands/ToggleViewCommand.h"

class AnnotationManager;

// The page toggles of the command palette: each shows its page, or hides the palette when that
// page is shown. The colour selector's is with the colour commands. Without a palette they
// toggle nothing.

class ToggleBoardSearchCommand final : public ToggleViewCommand {
public:
    explicit ToggleBoardSearchCommand(CommandPalettePages* commandPaletteManager);
};

class ToggleCommandPaletteCommand final : public ToggleViewCommand {
public:
    explicit ToggleCommandPaletteCommand(CommandPalettePages* commandPaletteManager);
};

class ToggleLayerSearchCommand final : public ToggleViewCommand {
public:
    explicit ToggleLayerSearchCommand(CommandPalettePages* commandPaletteManager);
};

class ToggleFontFamilyCommand final : public ToggleViewCommand {
public:
    explicit ToggleFontFamilyCommand(CommandPalettePages* commandPaletteManager);
};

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

class ToggleCombosCommand final : public ToggleViewCommand {
public:
    explicit ToggleCombosCommand(CommandPalettePages* commandPaletteManager);
};

class ToggleSettingsCommand final : public ToggleViewCommand {
public:
    explicit ToggleSettingsCommand(CommandPalettePages* commandPaletteManager);
};

// Shows the updates page.
class CheckForUpdatesCommand final : public ToggleViewCommand {
public:
    explicit CheckForUpdatesCommand(CommandPalettePages* commandPaletteManager);
};

class ToggleKeyboardShortcutsCommand final : public ToggleViewCommand {
public:
    explicit ToggleKeyboardShortcutsCommand(CommandPalettePages* commandPaletteManager);
};
