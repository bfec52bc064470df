/*
 * Builds the list the keyboard-shortcuts page shows in two stages that keep no state between
 * calls. groupCommands buckets the registry's commands by group value, then emits the buckets in
 * the order of a fixed table. filteredGroups takes such a list, erases the commands that fail the
 * conflict or search test, and drops the groups this empties. A caller can therefore group once
 * and filter again for each new search.
 */
#include "ui/shortcuts/ShortcutGroups.h"

#include "models/BaseCommand.h"
#include "services/KeybindingsManager.h"
#include "models/ShortcutText.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// A group value missing from this table keeps its commands off the page, with no message. Adding a
// group means raising the array size as well.
constexpr std::array<qint64, 19> groupOrder {
    CommandGroup::ApplicationControl,
    CommandGroup::DrawingToolsAndShapes,
    CommandGroup::ColorManagement,
    CommandGroup::TransformationAndAlignment,
    CommandGroup::Combos,
    CommandGroup::MoveAnnotations,
    CommandGroup::SelectionAndEditing,
    CommandGroup::CanvasManagement,
    CommandGroup::UndoAndRedo,
    CommandGroup::Views,
    CommandGroup::Text,
    CommandGroup::BoardManagement,
    CommandGroup::OtherCommands,
    CommandGroup::Opacity,
    CommandGroup::Size,
    CommandGroup::CornerRadius,
    CommandGroup::Scale,
    CommandGroup::WindowManagement,
    CommandGroup::Images,
};

bool matches(const BaseCommand& command, const QString& groupTitle,
    const KeybindingsManager& keybindingsManager, const QString& searchText)
{
    if (command.name().contains(searchText, Qt::CaseInsensitive)
        || groupTitle.contains(searchText, Qt::CaseInsensitive))
        return true;
    const std::optional<Keybinding> binding = keybindingsManager.getKeybinding(command.id());
    // A command without a binding can match by its name or group title alone.
    if (!binding)
        return false;
    // The symbols of the shortcut's text, and the key caps the row shows ("Ctrl+Shift+Z").
    return binding->displayString().contains(searchText, Qt::CaseInsensitive)
        || shortcutText(*binding).contains(searchText, Qt::CaseInsensitive);
}

} // namespace

namespace ShortcutGroups {

std::vector<ShortcutGroup> groupCommands(const CommandRegistry& commandRegistry)
{
    // The key is the whole raw value, so a command carrying two group flags lands under a combined
    // key that the table lookup below does not ask for.
    QHash<qint64, std::vector<CommandRegistry::CommandPointer>> byGroup;
    for (const CommandRegistry::CommandPointer& command : commandRegistry.getAllCommands()) {
        const CommandGroup group = command->commandGroup();
        if (!group.contains(CommandGroup::InvisibleToUser))
            byGroup[group.rawValue()].push_back(command);
    }
    std::vector<ShortcutGroup> groups;
    for (const qint64 value : groupOrder) {
        auto found = byGroup.find(value);
        if (found == byGroup.end())
            continue;
        std::vector<CommandRegistry::CommandPointer>& commands = *found;
        if (value == CommandGroup::MoveAnnotations) {
            const auto front = std::find_if(commands.begin(), commands.end(),
                [](const auto& command) { return command->name().contains(u"Bring to Front"); });
            // Moves the found command to the front and keeps the others in order: A, B, Front, C
            // becomes Front, A, B, C. With no match the rotation has an empty tail and changes
            // nothing.
            std::rotate(commands.begin(), front, front == commands.end() ? front : front + 1);
        }
        groups.push_back({ CommandGroup(value).description(), std::move(commands) });
    }
    return groups;
}

std::vector<ShortcutGroup> filteredGroups(std::vector<ShortcutGroup> groups,
    const KeybindingsManager& keybindingsManager, const QString& searchText, bool showOnlyConflicts)
{
    const QSet<QString>& conflicts = keybindingsManager.conflictingKeybindings();
    for (ShortcutGroup& group : groups) {
        std::erase_if(group.commands, [&](const CommandRegistry::CommandPointer& command) {
            if (showOnlyConflicts && !conflicts.contains(command->id()))
                return true;
            return !searchText.isEmpty()
                && !matches(*command, group.title, keybindingsManager, searchText);
        });
    }
    // Runs after the commands are erased, since a group may lose its last one there.
    std::erase_if(groups, [](const ShortcutGroup& group) { return group.commands.empty(); });
    return groups;
}

} // namespace ShortcutGroups
