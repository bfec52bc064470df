#include "models/ShortcutText.h"

#include "platform/KeyCodes.h"

#include <array>
#include <utility>

namespace {

// The cap text of a key given by a key name or cap text in any case.
QString keyCapText(const QString& keyText)
{
    if (const std::optional<quint16> code = KeyCode::stringToKeyCode(keyText))
        return KeyCode::keyCodeToString(*code);
    // The texts that are no key name ("Page ↑"), as a lower-cased menu key gives them; the codes
    // end below 128.
    for (quint16 code = 0; code < 128; ++code) {
        const QString text = KeyCode::keyCodeToString(code);
        if (text.compare(keyText, Qt::CaseInsensitive) == 0)
            return text;
    }
    return keyText;
}

} // namespace

QStringList shortcutKeyCaps(ModifierFlags modifiers, const QString& keyText)
{
    static const std::array<std::pair<Qt::KeyboardModifier, const char*>, 4> names { {
        { Qt::ControlModifier, "Ctrl" },
        { Qt::MetaModifier, "Super" },
        { Qt::AltModifier, "Alt" },
        { Qt::ShiftModifier, "Shift" },
    } };
    const Qt::KeyboardModifiers held = KeyCode::qtModifiers(modifiers);
    QStringList caps;
    for (const auto& [key, name] : names) {
        if (held.testFlag(key))
            caps.append(QString::fromLatin1(name));
    }
    if (modifiers.contains(ModifierFlags::function))
        caps.append(QStringLiteral("Fn"));
    if (!keyText.isEmpty())
        caps.append(keyCapText(keyText));
    return caps;
}

QString shortcutText(ModifierFlags modifiers, const QString& keyText)
{
    return shortcutKeyCaps(modifiers, keyText).join(QLatin1Char('+'));
}

QStringList shortcutKeyCaps(const Keybinding& keybinding)
{
    if (keybinding.isEmpty())
        return {};
    const std::optional<quint16> keyCode = keybinding.keyCode();
    return shortcutKeyCaps(keybinding.modifiers(),
        keyCode ? KeyCode::keyCodeToString(*keyCode) : keybinding.mapping().character);
}

QString shortcutText(const Keybinding& keybinding)
{
    return shortcutKeyCaps(keybinding).join(QLatin1Char('+'));
}
