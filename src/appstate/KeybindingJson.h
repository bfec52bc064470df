#pragma once

// JSON forms of a shortcut. A Keybinding (a record of "keybindings.json") is written as
// {"key": <text>, "modifiers": [<names>]}: "modifiers" lists "command", "function", "option",
// "control", "shift" in that order and is left out when there are none. "key" is the display
// character, except for the five keys whose text is not a key name (Page Up and Down, the volume
// keys, keypad Enter), which are written by name ("PAGEUP") so that they read back as their key.
//
// Reading needs "key" as text; "modifiers", when present and not null, must be an array of
// texts, of which names other than the five are skipped. The key code is the code of the "key"
// text; the text is kept exactly as read ("a" stays lower-case), except that the five keys above,
// read by name or by the text older files stored, show their key-cap text again.

#include "appstate/JsonConventions.h"
#include "models/Keybinding.h"

namespace jsoncodec {

template <> struct JsonCodec<Keybinding> {
    static Json encode(const Keybinding& keybinding);
    static Keybinding decode(const Json& json);
};

// {"character": <text>, "modifiers": [<names>]}, "modifiers" left out when there are none.
template <> struct JsonCodec<KeyCharacterMapping> {
    static Json encode(const KeyCharacterMapping& mapping);
    static KeyCharacterMapping decode(const Json& json);
};

} // namespace jsoncodec
