/*
 * Builds a toolbar button from a command. The glyph, width and shortcut are settled first, then
 * the command's run is wrapped between the two optional callbacks of the options. The button
 * carries the command's id as its object name.
 */
#include "ui/widgets/CommandButton.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/KeybindingsSource.h"
#include "models/BaseCommand.h"
#include "ui/widgets/ToolbarButton.h"


namespace CommandButton {

double widthFor(const VisualAid& visualAid)
{
    return visualAid.kind() == VisualAid::Kind::text ? 55 : 24;
}

VisualAid visualAidOf(const BaseCommand& command)
{
    return command.visualAid().value_or(VisualAid::icon(QStringLiteral("command")));
}

std::optional<Keybinding> shortcutOf(
    const BaseCommand& command, const KeybindingsSource* keybindings)
{
    // A given source has the last word: when it has no shortcut for the id, the built-in one is
    // not used instead.
    if (keybindings)
        return keybindings->getKeybinding(command.id());
    const Keybinding builtIn = command.keybinding();
    return builtIn.isEmpty() ? std::nullopt : std::optional<Keybinding>(builtIn);
}

ToolbarButton* make(const BaseCommand& command, const CommandButtonPeers& peers,
    CommandButtonOptions options, QWidget* parent)
{
    const VisualAid aid = options.visualAid.value_or(visualAidOf(command));
    ToolbarButton::Style style;
    // The width follows the glyph shown, so a text override widens the button even if the
    // command's own is an icon.
    style.buttonWidth = widthFor(aid);
    const QString id = command.id();
    auto* button = new ToolbarButton(
        [run = CommandHelper::whileStoreLives(id, peers.annotationManager, peers.commandRegistry),
            before = std::move(options.before), after = std::move(options.after)] {
            if (before)
                before();
            run();
            if (after)
                after();
        },
        command.name(), shortcutOf(command, peers.keybindings), options.isActive, aid, style,
        parent);
    button->setObjectName(id);
    return button;
}

} // namespace CommandButton
