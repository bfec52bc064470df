/*
 * Builds shortcuts from key names, key codes and key events, and gives their hash and their shown
 * text. The ways of building one end in the three-argument constructor, which reduces both sets of
 * modifiers to the named ones. A key event is filtered first and then takes the path of a plain
 * key code, so its binding can be compared with a stored one by equality.
 */
#include "models/Keybinding.h"

#include "platform/KeyCodes.h"

#include <QKeyEvent>
#include <QLatin1StringView>

#include <array>
#include <utility>

namespace {

// A hash value no 16-bit key code has.
constexpr quint32 noKeyCodeHash = 0x10000;

} // namespace

size_t qHash(const KeyCharacterMapping& mapping, size_t seed)
{
    return qHashMulti(seed, mapping.character, mapping.modifiers.rawValue());
}

Keybinding::Keybinding(
    std::optional<quint16> keyCode, ModifierFlags modifiers, KeyCharacterMapping mapping)
    : keyCode_(keyCode)
    , modifiers_(modifiers.namedOnly())
{
    // Goes through the setter so that the mapping's own modifiers are reduced as well; equality
    // covers them too.
    setMapping(std::move(mapping));
}

// The name "r" with control is shown as "R" with control, while the key code is looked up from the
// name as given.
Keybinding::Keybinding(const QString& key, ModifierFlags modifiers)
    : Keybinding(KeyCode::stringToKeyCode(key), modifiers, { key.toUpper(), modifiers })
{
}

Keybinding Keybinding::fromKeyCode(quint16 keyCode, ModifierFlags modifiers)
{
    return Keybinding(keyCode, modifiers, { KeyCode::keyCodeToString(keyCode), modifiers });
}

std::optional<Keybinding> Keybinding::fromKeyEvent(const QKeyEvent& event)
{
    const std::optional<quint16> keyCode = KeyCode::fromKeyEvent(event);
    // The key code is tested first because it is dereferenced below.
    if (!keyCode || !KeyCode::isShortcutPress(event.modifiers()))
        return std::nullopt;
    return fromKeyCode(*keyCode, KeyCode::modifierFlags(event.modifiers()));
}

void Keybinding::setMapping(KeyCharacterMapping mapping)
{
    mapping.modifiers = mapping.modifiers.namedOnly();
    mapping_ = std::move(mapping);
}

bool Keybinding::isEmpty() const
{
    // Modifiers alone, without a key, already make a binding that is not empty.
    return !keyCode_ && modifiers_.isEmpty() && mapping_.character.isEmpty()
        && mapping_.modifiers.isEmpty();
}

Keybinding Keybinding::asPressed() const
{
    // Key code and character stay as they are; two shortcuts whose characters differ therefore
    // still differ in this form.
    return Keybinding(keyCode_, KeyCode::pressedModifiers(modifiers_),
        { mapping_.character, KeyCode::pressedModifiers(mapping_.modifiers) });
}

QString Keybinding::displayString() const
{
    // The order of the rows is the order in which the symbols are shown.
    static const std::array<std::pair<quint64, QChar>, 4> symbols { {
        { ModifierFlags::control, QChar(0x2303) }, // ⌃
        { ModifierFlags::option, QChar(0x2325) }, // ⌥
        { ModifierFlags::shift, QChar(0x21E7) }, // ⇧
        { ModifierFlags::command, QChar(0x2318) }, // ⌘
    } };
    QString text;
    for (const auto& [flag, symbol] : symbols) {
        if (modifiers_.contains(flag))
            text += symbol;
    }
    return text + displayedKeyText(mapping_.character);
}

size_t qHash(const Keybinding& keybinding, size_t seed)
{
    // An absent code is hashed as 65536, one above the largest 16-bit code, so that it is not
    // mixed up with key code 0.
    const quint32 keyCode = keybinding.keyCode() ? *keybinding.keyCode() : noKeyCodeHash;
    return qHashMulti(seed, keyCode, keybinding.modifiers().rawValue(), keybinding.mapping());
}

QString displayedKeyText(const QString& character)
{
    static const std::array<std::pair<QLatin1StringView, QString>, 10> symbols { {
        { QLatin1StringView("RETURN"), QStringLiteral("↩") },
        { QLatin1StringView("DELETE"), QStringLiteral("⌫") },
        { QLatin1StringView("ESC"), QStringLiteral("⎋") },
        { QLatin1StringView("ESCAPE"), QStringLiteral("⎋") },
        { QLatin1StringView("SPACE"), QStringLiteral("␣") },
        { QLatin1StringView("TAB"), QStringLiteral("⇥") },
        { QLatin1StringView("UP"), QStringLiteral("↑") },
        { QLatin1StringView("DOWN"), QStringLiteral("↓") },
        { QLatin1StringView("LEFT"), QStringLiteral("←") },
        { QLatin1StringView("RIGHT"), QStringLiteral("→") },
    } };
    // The whole text is compared, whatever its case; "a" matches no word and comes back as "A".
    const QString upper = character.toUpper();
    for (const auto& [word, symbol] : symbols) {
        if (upper == word)
            return symbol;
    }
    return upper;
}
