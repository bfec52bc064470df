#pragma once

#include "platform/ModifierFlags.h"

#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

#include <optional>
#include <vector>

class QKeyEvent;

// Keys are known by virtual key codes: 16-bit numbers of physical key positions, independent of
// the active layout (A is 0, Return 36, the left arrow 123). They are the stored identity of a
// key in every file. This is the one place that converts between key names, key codes, the
// text shown on a key cap, and the keys of Linux key events.
//
// Names and texts are those of a US layout. Every function is pure and may run on any thread.
namespace KeyCode {

// The code of a key name, compared after full Unicode upper-casing ("a", "Return", "↩",
// "Keypad 5" and "KEYPAD5" are names); nothing for any other text, the empty one included.
// Nothing is trimmed: " A" is not a name.
std::optional<quint16> stringToKeyCode(const QString& name);

// The key-cap text of a code: the upper-case letter or digit, the punctuation character, a
// symbol ("↩", "⌫", "←"), or a word ("Space", "F1", "Keypad 1"); "Unknown" for a code that has
// none.
QString keyCodeToString(quint16 keyCode);

// Five keys show a text that is not one of their names: Page Up and Down ("Page ↑"), the
// volume keys ("Vol ↑") and keypad Enter ("Keypad ↩"). Their name, to store them by
// ("PAGEUP", "PAGEDOWN", "VOLUMEUP", "VOLUMEDOWN", "KEYPAD↩"); nothing for every other code.
std::optional<QString> storedNameOfKeyCode(quint16 keyCode);
// The way back for files that stored one of those five texts: the code whose key-cap text it
// is exactly; nothing for every other text.
std::optional<quint16> keyCodeOfUnnamedText(const QString& text);

// The code of a Linux input-event (evdev) key code; nothing for a key that has none.
std::optional<quint16> fromEvdev(quint32 evdevCode);
// The evdev codes of the keys that give the code, in ascending order (two for Help, which a PC
// keyboard calls Insert); empty for a code no key gives.
std::vector<quint32> evdevCodes(quint16 keyCode);
// The code of the key of a key event: X11 and Wayland report the XKB key code as the native
// scan code, which is the evdev code plus 8. Nothing for events without one (synthesised
// events) or for keys that have no code.
std::optional<quint16> fromKeyEvent(const QKeyEvent& event);

// How Linux keys press the shortcut modifiers: command is Ctrl, option is Alt, shift is Shift,
// and control is Super and Alt together, because the desktops keep many Super shortcuts for
// themselves (Super+L locks the screen) and leave Super+Alt nearly free. The function modifier
// has no key. These four functions are the only place that knows it; stored files keep the
// modifiers' own names.

// The shortcut modifiers that Qt's keyboard modifiers press: Super with Alt is control (not
// option); Super without Alt presses none; the keypad and group-switch states are no modifiers
// of a shortcut.
ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers);
// False when Super is held without Alt: no shortcut is pressed that way, so such a key press
// matches none (Super+R is not R).
bool isShortcutPress(Qt::KeyboardModifiers modifiers);
// The keys to hold for the modifiers; control+option needs no more than control.
Qt::KeyboardModifiers qtModifiers(ModifierFlags modifiers);
// The modifiers a press of them reads back: option is dropped where control holds Alt already,
// so control+option+H and control+H are one press. The function flag stays as it is.
ModifierFlags pressedModifiers(ModifierFlags modifiers);

} // namespace KeyCode
