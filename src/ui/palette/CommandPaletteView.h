#pragma once

#include "models/Keybinding.h"

#include <QStringList>

// What the palette shows of a shortcut in its own chips (the search field's hint).
struct CommandPaletteView {
    // The chip texts in display order: the held keys in the order Super, Alt, Shift, Ctrl (the
    // function modifier is not shown), then the display character upper-cased, with key words
    // as their symbols ("Return" is "↩"); an empty character gives no key chip.
    static QStringList keybindingComponents(const Keybinding& keybinding);
};
