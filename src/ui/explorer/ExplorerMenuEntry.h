#pragma once

#include "models/Keybinding.h"

#include <QString>

#include <functional>
#include <optional>

// One line of an explorer row's context menu, built afresh each time the menu opens: a divider
// or an item. An item that is not present is left out of the menu; one that is not enabled is
// shown greyed. A destructive item is drawn in red.
struct ExplorerMenuEntry {
    bool isDivider = false;
    QString label;
    std::optional<Keybinding> keyEquivalent;
    bool isPresent = true;
    bool isEnabled = true;
    bool isDestructive = false;
    std::function<void()> action;

    static ExplorerMenuEntry divider(bool present = true)
    {
        ExplorerMenuEntry entry;
        entry.isDivider = true;
        entry.isPresent = present;
        return entry;
    }
};

// One of the explorer's side buttons: the command it stands for, whether it is drawn active, and
// what a click does. `startsGroup` draws a divider above it.
struct ExplorerSideButton {
    QString commandId;
    bool isActive = false;
    bool startsGroup = false;
    std::function<void()> action;
};
