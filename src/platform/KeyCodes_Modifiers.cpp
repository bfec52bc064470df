// The Linux keys of the shortcut modifiers.

#include "platform/KeyCodes.h"

namespace {

// Super is only ever pressed together with Alt, as the control modifier.
constexpr Qt::KeyboardModifiers controlKeys = Qt::MetaModifier | Qt::AltModifier;

} // namespace

namespace KeyCode {

// Meta and Alt are tested as a pair first, so Alt counts as option only when Meta is up:
// Ctrl+Meta+Alt gives command and control, without option. Meta alone sets no flag.
ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlags::command;
    if ((modifiers & controlKeys) == controlKeys)
        flags |= ModifierFlags::control;
    else if (modifiers & Qt::AltModifier)
        flags |= ModifierFlags::option;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlags::shift;
    return ModifierFlags(flags);
}

bool isShortcutPress(Qt::KeyboardModifiers modifiers)
{
    // Meta without Alt is refused because modifierFlags() drops it: Meta+C would pass for a bare
    // C.
    return !(modifiers & Qt::MetaModifier) || (modifiers & Qt::AltModifier);
}

Qt::KeyboardModifiers qtModifiers(ModifierFlags modifiers)
{
    Qt::KeyboardModifiers keys;
    if (modifiers.contains(ModifierFlags::command))
        keys |= Qt::ControlModifier;
    if (modifiers.contains(ModifierFlags::control))
        keys |= controlKeys;
    if (modifiers.contains(ModifierFlags::option))
        keys |= Qt::AltModifier;
    if (modifiers.contains(ModifierFlags::shift))
        keys |= Qt::ShiftModifier;
    return keys;
}

ModifierFlags pressedModifiers(ModifierFlags modifiers)
{
    // Qt's set has no place for function, so that bit is carried around the round trip. The trip
    // itself merges what shares a key: control with option comes back as control alone.
    const quint64 function = modifiers.rawValue() & ModifierFlags::function;
    return modifierFlags(qtModifiers(modifiers)) | ModifierFlags(function);
}

} // namespace KeyCode
