#include "models/ShortcutText.h"

#include "platform/KeyCodes.h"

#include <array>
#include <utility>

QStringList shortcutKeyCaps(ModifierFlags modifiers, const QString& keyText)
{
    static const std::array<std::pair<quint64, const char*>, 5> names { {
        { ModifierFlags::command, "Ctrl" },
        { ModifierFlags::control, "Super" },
        { ModifierFlags::option, "Alt" },
        { ModifierFlags::shift, "Shift" },
        { ModifierFlags::function, "Fn" },
    } };
    QStringList caps;
    for (const auto& [flag, name] : names) {
        if (modifiers.contains(flag))
            caps.append(QString::fromLatin1(name));
    }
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
