#pragma once

#include "commands/CommandRegistry.h"

#include <QString>

#include <vector>

class KeybindingsManager;

// One box of the keyboard-shortcuts page: a group's title and its commands, never empty.
struct ShortcutGroup {
    QString title;
    std::vector<CommandRegistry::CommandPointer> commands;
};

// Which commands the keyboard-shortcuts page lists, and under which group.
namespace ShortcutGroups {

// Every command the user may see, by the whole value of its group in the page's fixed order of
// groups, by name inside a group ("Bring to Front" first in "Move Annotations"). Hidden commands
// and commands of a combined or unknown group are not listed.
std::vector<ShortcutGroup> groupCommands(const CommandRegistry& commandRegistry);

// The groups keeping only the commands in conflict (when asked), then only those whose name,
// group title or shortcut holds the search text, ignoring case: the shortcut's symbols
// (displayString, "⌘⇧Z") or the key caps its row shows joined by "+" ("Ctrl+Shift+Z"). The text
// is not trimmed. Groups left empty are dropped.
std::vector<ShortcutGroup> filteredGroups(std::vector<ShortcutGroup> groups,
    const KeybindingsManager& keybindingsManager, const QString& searchText,
    bool showOnlyConflicts);

} // namespace ShortcutGroups
