#pragma once

#include "models/Keybinding.h"

#include <QHash>
#include <QString>

// The built-in shortcuts, read from the commands' declarations (CommandDeclarations): one row per
// command id that has one (190 rows). A user's override wins over a row; a command with neither
// has no shortcut. No two rows are pressed alike (Keybinding::asPressed), and every row equals the
// binding of its key code and modifiers.
namespace DefaultKeybindings {

// Built once, on first use from any thread; never changed.
const QHash<QString, Keybinding>& keybindings();

// The shortcut a command starts with: its row, else the empty binding.
Keybinding builtInKeybinding(const QString& commandId);

} // namespace DefaultKeybindings
