#include "commands/Commands_PaletteToggles.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"

#include <algorithm>

namespace {

DescribedCommand::Description pageToggle(
    const char* id, const char* name, const char* description, const char* icon)
{
    return DescribedCommand::describeWithIcon(id, name, description, icon, CommandGroup::Views);
}

} // namespace

ToggleBoardSearchCommand::ToggleBoardSearchCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_board_search", "Show/Hide Board Search",
                            "Show or hide the board search", "magnifyingglass"),
        CommandPaletteContent::boardSelection, 1, commandPaletteManager)
{
}

ToggleCommandPaletteCommand::ToggleCommandPaletteCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_command_palette", "Show/Hide Command Palette",
                            "Show or hide the command palette", "greaterthan.square"),
        CommandPaletteContent::commands, 2, commandPaletteManager)
{
}

ToggleLayerSearchCommand::ToggleLayerSearchCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_layer_search", "Show/Hide Layer Search",
                            "Show or hide the layer search", "square.stack.3d.up"),
        CommandPaletteContent::layerSearch, 2.5, commandPaletteManager)
{
}

ToggleFontFamilyCommand::ToggleFontFamilyCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_font_family", "Show/Hide Font Selector",
                            "Show or hide the font family selector palette", "textformat"),
        CommandPaletteContent::fontFamily, 3, commandPaletteManager)
{
}

ToggleCornerRadiusEditorCommand::ToggleCornerRadiusEditorCommand(
    CommandPalettePages* commandPaletteManager, AnnotationManager& annotationManager)
    : ToggleViewCommand(pageToggle("toggle_corner_radius_editor", "Show/Hide Corner Radius Editor",
                            "Show or hide the corner radius editor to set individual corner "
                            "radiuses",
                            "viewfinder"),
        CommandPaletteContent::cornerRadius, 5, commandPaletteManager)
    , annotationManager_(annotationManager)
{
}

void ToggleCornerRadiusEditorCommand::execute()
{
    const AnnotationManager& store = annotationManager_;
    const bool hasRoundableSelection = std::any_of(
        store.annotations().begin(), store.annotations().end(), [&store](const Annotation& item) {
            return store.selectedAnnotations().contains(item.id)
                && traitsOf(item.type).takesCornerRadius;
        });
    if (!hasRoundableSelection)
        annotationManager_.selectAnnotationsByType(
            kindsWith(&AnnotationKindTraits::takesCornerRadius));
    togglePage();
}

ToggleCombosCommand::ToggleCombosCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_combos", "Show/Hide Combos",
                            "Show or hide the combo management view", "command.square.fill"),
        CommandPaletteContent::combos, 6, commandPaletteManager)
{
}

ToggleSettingsCommand::ToggleSettingsCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(
        pageToggle("toggle_settings", "Show/Hide Settings", "Show or hide settings", "gear"),
        CommandPaletteContent::settings, 8, commandPaletteManager)
{
}

CheckForUpdatesCommand::CheckForUpdatesCommand(CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(
        pageToggle("check_for_updates", "Check for Updates",
            "Check if there's a new version of Lumivo available", "arrow.triangle.2.circlepath"),
        CommandPaletteContent::updates, 8, commandPaletteManager)
{
}

ToggleKeyboardShortcutsCommand::ToggleKeyboardShortcutsCommand(
    CommandPalettePages* commandPaletteManager)
    : ToggleViewCommand(pageToggle("toggle_keyboard_shortcuts", "Show/Hide Keyboard Shortcuts",
                            "Show or hide the keyboard shortcuts", "keyboard"),
        CommandPaletteContent::keyboardShortcuts, 9, commandPaletteManager)
{
}
