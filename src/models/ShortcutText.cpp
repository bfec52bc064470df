#include "models/ShortcutText.h"

#include "platform/KeyCodes.h"

#include <array>
#include <utility>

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
        caps.append(keyText.toUpper());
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
    QString key = keybinding.mapping().character;
    if (key.isEmpty() && keybinding.keyCode())
        key = KeyCode::keyCodeToString(*keybinding.keyCode());
    return shortcutKeyCaps(keybinding.modifiers(), key);
}

QString shortcutText(const Keybinding& keybinding)
{
    return shortcutKeyCaps(keybinding).join(QLatin1Char('+'));
}
