#pragma once

#include "platform/ModifierFlags.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <optional>

class QKeyEvent;

// What a shortcut shows for its key: the key-cap text (an upper-case letter or digit, a
// punctuation character, a word such as "Space", or a symbol such as "↩"), with its modifiers.
struct KeyCharacterMapping {
    QString character;
    ModifierFlags modifiers;

    bool operator==(const KeyCharacterMapping&) const = default;
};

size_t qHash(const KeyCharacterMapping& mapping, size_t seed = 0);

// One keyboard shortcut: a virtual key code (platform/KeyCodes; absent when there is no key),
// the modifiers to hold, and the mapping shown for it. Only the five named modifiers are ever
// kept: flags of one key event (caps lock, the numeric pad) never make two presses of the same
// shortcut differ.
//
// Equality and hashing cover all four values: key code (absent equals only absent), modifiers,
// display character and display modifiers. A shortcut with the text "A" and one with "a" are
// different shortcuts. The empty binding (default-constructed) stands for no shortcut.
class Keybinding {
public:
    Keybinding() = default;
    // Stores the values as given, the modifiers reduced to the named ones.
    Keybinding(
        std::optional<quint16> keyCode, ModifierFlags modifiers, KeyCharacterMapping mapping);
    // From a key name: the code of the name (none when it is not a key name), and the mapping
    // (the name upper-cased, the same modifiers). The empty name gives the empty binding.
    Keybinding(const QString& key, ModifierFlags modifiers);
    // From a key code: the mapping shows the code's key-cap text with the same modifiers. This
    // is the binding of a key press, equal to a default shortcut of the same key.
    static Keybinding fromKeyCode(quint16 keyCode, ModifierFlags modifiers);
    // The binding of a Linux key press; nothing when its key has no code or when its modifiers
    // press no shortcut (KeyCode::isShortcutPress).
    static std::optional<Keybinding> fromKeyEvent(const QKeyEvent& event);

    std::optional<quint16> keyCode() const { return keyCode_; }
    void setKeyCode(std::optional<quint16> keyCode) { keyCode_ = keyCode; }
    ModifierFlags modifiers() const { return modifiers_; }
    void setModifiers(ModifierFlags modifiers) { modifiers_ = modifiers.namedOnly(); }
    const KeyCharacterMapping& mapping() const { return mapping_; }
    void setMapping(KeyCharacterMapping mapping);

    // No key code, no modifiers, an empty character and no display modifiers.
    bool isEmpty() const;
    // The binding a key press of it gives: both sets of modifiers as a press reads them back
    // (KeyCode::pressedModifiers), so control+option+H and control+H give the same one. Two
    // shortcuts that one press runs are equal in this form.
    Keybinding asPressed() const;
    // The modifier symbols of modifiers() in the order ⌃ ⌥ ⇧ ⌘ (function shows nothing), then
    // displayedKeyText() of the character: control, shift and "r" give "⌃⇧R".
    QString displayString() const;

    bool operator==(const Keybinding&) const = default;

private:
    std::optional<quint16> keyCode_;
    ModifierFlags modifiers_;
    KeyCharacterMapping mapping_;
};

size_t qHash(const Keybinding& keybinding, size_t seed = 0);

// A key's display character as a shortcut shows it: upper-cased, with the words RETURN, DELETE,
// ESC, ESCAPE, SPACE, TAB, UP, DOWN, LEFT and RIGHT as their symbols ("Return" gives "↩").
QString displayedKeyText(const QString& character);
