/*
 * Turns a shortcut and its character mapping into JSON objects and back. Both types share the two
 * modifier helpers, so a missing list and an empty set of modifiers mean the same. The key code
 * itself is not written: encode stores a text, and decode looks the code up from it again.
 */
#include "appstate/KeybindingJson.h"

#include "platform/KeyCodes.h"

#include <vector>

namespace jsoncodec {

namespace {

void putModifiers(Json& object, ModifierFlags modifiers)
{
    if (modifiers.isEmpty())
        return;
    const QStringList names = modifiers.stringArray();
    put(object, "modifiers", std::vector<QString>(names.begin(), names.end()));
}

ModifierFlags readModifiers(const Json& object)
{
    const std::optional<std::vector<QString>> names
        = optionalMember<std::vector<QString>>(object, "modifiers");
    if (!names)
        return {};
    return ModifierFlags::fromStringArray(QStringList(names->begin(), names->end()));
}

} // namespace

Json JsonCodec<Keybinding>::encode(const Keybinding& keybinding)
{
    // Empty without a key code or when the code has no stored name; the mapping's character is
    // then written.
    const std::optional<QString> storedName
        = keybinding.keyCode() ? KeyCode::storedNameOfKeyCode(*keybinding.keyCode()) : std::nullopt;
    Json object = Json::object();
    put(object, "key", storedName.value_or(keybinding.mapping().character));
    putModifiers(object, keybinding.mapping().modifiers);
    return object;
}

Keybinding JsonCodec<Keybinding>::decode(const Json& json)
{
    expectObject(json);
    QString key = require<QString>(json, "key");
    const ModifierFlags modifiers = readModifiers(json);
    std::optional<quint16> keyCode = KeyCode::stringToKeyCode(key);
    // Tried second, so a text that is already a key name keeps the code of that name.
    if (!keyCode)
        keyCode = KeyCode::keyCodeOfUnnamedText(key);
    // Must follow both lookups: "PAGEUP" gets its key-cap text back for display, while encode
    // still finds the name through the code.
    if (keyCode && KeyCode::storedNameOfKeyCode(*keyCode))
        key = KeyCode::keyCodeToString(*keyCode);
    return Keybinding(keyCode, modifiers, { key, modifiers });
}

Json JsonCodec<KeyCharacterMapping>::encode(const KeyCharacterMapping& mapping)
{
    Json object = Json::object();
    put(object, "character", mapping.character);
    putModifiers(object, mapping.modifiers);
    return object;
}

KeyCharacterMapping JsonCodec<KeyCharacterMapping>::decode(const Json& json)
{
    expectObject(json);
    return { require<QString>(json, "character"), readModifiers(json) };
}

} // namespace jsoncodec
