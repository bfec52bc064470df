#pragma once

#include "models/Keybinding.h"

#include <QStringList>

// The shortcut of a command row as key chips.
struct KeybindingView {
    // The chip texts in display order: the held keys in shortcutKeyCaps' names and order (Ctrl,
    // Super, Alt, Shift, Fn), then the text of the key code when there is one. A binding with
    // neither gives no chips.
    static QStringList keybindingComponents(const Keybinding& keybinding);
};
