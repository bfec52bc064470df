#pragma once

#include "models/Keybinding.h"
#include "platform/ModifierFlags.h"

#include <QString>
#include <QStringList>

// A shortcut as a Linux desktop names it: the keys to hold (KeyCode::qtModifiers: command is
// Ctrl, control is Super+Alt, option is Alt, shift is Shift; the function modifier, which has no
// key here, is "Fn"), in the order Ctrl, Super, Alt, Shift, Fn, then the key's own cap text
// ("Z", "Space", "Page ↑", "Keypad 5", "↩").

// One text per key cap: control, shift and "z" give {"Super", "Alt", "Shift", "Z"}; control and
// option together hold Alt once. The key is given by its name or cap text in any case ("z",
// "space", "RETURN", "page ↑"), and shows as its cap text; a text that names no key shows as it
// is. An empty key text gives the modifiers alone.
QStringList shortcutKeyCaps(ModifierFlags modifiers, const QString& keyText);
// The caps joined by "+": "Ctrl+Shift+Z"; empty for no modifiers and no key.
QString shortcutText(ModifierFlags modifiers, const QString& keyText);
// The one way a binding is shown, wherever a shortcut appears (the shortcuts page, the palette,
// tooltips, menus, the settings page): its modifiers as above, then the cap text of its key
// code. A binding without a key code (a stored key text no key has) shows its modifiers alone;
// the empty binding shows nothing.
QStringList shortcutKeyCaps(const Keybinding& keybinding);
QString shortcutText(const Keybinding& keybinding);

// The binding in a desktop's own notation, for keys named by one letter, a digit or F1 to F24:
// GNOME's accelerators ("<Super><Alt>f"), the desktop portal's triggers ("LOGO+ALT+f"), sway's
// bindings ("Mod4+Mod1+f") and labwc's ("W-A-f"). Empty for the empty binding, for other keys,
// and for bindings that hold the function modifier.
enum class DesktopNotation { gnome, portal, sway, labwc };
QString desktopShortcutText(const Keybinding& keybinding, DesktopNotation notation);
