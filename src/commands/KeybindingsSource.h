#pragma once

#include "models/Keybinding.h"

#include <QHash>
#include <QString>

#include <optional>

// The user's shortcuts as the command registry reads and changes them. The keybindings manager
// implements it; InMemoryKeybindingsSource keeps them in memory only. After its overrides change
// an implementation posts "KeybindingsChangedNotification" (NotificationCenter), so that what
// others derived from them is rebuilt. Main thread only.
class KeybindingsSource {
public:
    virtual ~KeybindingsSource() = default;

    // The user's overrides by command id, never the defaults. An override may be the empty
    // binding: a removed shortcut.
    virtual const QHash<QString, Keybinding>& keybindings() const = 0;
    // The command's shortcut now: its override (also the empty one), else its row of the
    // default table, else none.
    virtual std::optional<Keybinding> getKeybinding(const QString& commandId) const = 0;
    // Stores the binding as the command's override (the empty one removes its shortcut; one
    // equal to its default row drops the override) and keeps it.
    virtual void updateKeybinding(const QString& commandId, const Keybinding& keybinding) = 0;
};
