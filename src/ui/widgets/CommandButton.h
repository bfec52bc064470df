#pragma once

#include "models/Keybinding.h"
#include "models/VisualAid.h"

#include <functional>
#include <optional>

class AnnotationManager;
class BaseCommand;
class CommandRegistry;
class KeybindingsSource;
class QWidget;
class ToolbarButton;

// What a panel's command button runs with. The registry must outlive the button; a click after
// the store is gone runs no command.
struct CommandButtonPeers {
    AnnotationManager& annotationManager;
    const CommandRegistry& commandRegistry;
    const KeybindingsSource* keybindings = nullptr; // none: the commands' built-in shortcuts
};

// How one command button differs from the plain one.
struct CommandButtonOptions {
    std::function<void()> before; // runs first on every click (e.g. focusing the panel)
    std::function<void()> after; // runs last on every click (e.g. leaving the panel's hover)
    std::optional<VisualAid> visualAid; // shown in place of the command's own
    bool isActive = false;
};

namespace CommandButton {

// 55 points for a text glyph, else 24.
double widthFor(const VisualAid& visualAid);
// The command's own glyph, or the generic command symbol when it has none.
VisualAid visualAidOf(const BaseCommand& command);
// The shortcut the user has now: the keybindings' when given, else the command's built-in one.
std::optional<Keybinding> shortcutOf(
    const BaseCommand& command, const KeybindingsSource* keybindings);

// A button that runs the command by id through CommandHelper (nothing once the store is gone or
// the id is no longer registered), named after it, with its shortcut, in the standard highlights.
ToolbarButton* make(const BaseCommand& command, const CommandButtonPeers& peers,
    CommandButtonOptions options, QWidget* parent);

} // namespace CommandButton
