/*
 * Turns a modifier set and a key into display caps, and a binding into the notation of a desktop.
 * Everything goes through shortcutKeyCaps() on modifiers and key text: the Keybinding overload
 * feeds it, the shortcutText() functions join its list with "+", and desktopShortcutText()
 * translates the list cap by cap. That last step relies on the cap names and on the key coming
 * last, so a change to either must be made in both places.
 */
#include "models/ShortcutText.h"

#include "platform/KeyCodes.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The cap text of a key given by a key name or cap text in any case.
QString keyCapText(const QString& keyText)
{
    // Going to the code and back gives one spelling for a key, however the caller wrote it.
    if (const std::optional<quint16> code = KeyCode::stringToKeyCode(keyText))
        return KeyCode::keyCodeToString(*code);
    // The texts that are no key name ("Page ↑"), as a lower-cased menu key gives them; the codes
    // end below 128.
    for (quint16 code = 0; code < 128; ++code) {
        const QString text = KeyCode::keyCodeToString(code);
        // The lowest code with a matching text wins, and its own spelling is returned, not the
        // caller's.
        if (text.compare(keyText, Qt::CaseInsensitive) == 0)
            return text;
    }
    return keyText;
}

} // namespace

QStringList shortcutKeyCaps(ModifierFlags modifiers, const QString& keyText)
{
    // The order of this array is the order of the caps.
    static const std::array<std::pair<Qt::KeyboardModifier, const char*>, 4> names { {
        { Qt::ControlModifier, "Ctrl" },
        { Qt::MetaModifier, "Super" },
        { Qt::AltModifier, "Alt" },
        { Qt::ShiftModifier, "Shift" },
    } };
    // Control becomes Super and Alt, option becomes Alt; as both end up in one flag set, Alt is
    // listed once.
    const Qt::KeyboardModifiers held = KeyCode::qtModifiers(modifiers);
    QStringList caps;
    for (const auto& [key, name] : names) {
        if (held.testFlag(key))
            caps.append(QString::fromLatin1(name));
    }
    // Read from the original modifiers, because the loop's four Qt modifiers do not cover it.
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
    const std::optional<quint16> keyCode = keybinding.keyCode();
    // Without a key code the empty text adds no key cap, which leaves the modifiers alone.
    return shortcutKeyCaps(
        keybinding.modifiers(), keyCode ? KeyCode::keyCodeToString(*keyCode) : QString());
}

QString shortcutText(const Keybinding& keybinding)
{
    return shortcutKeyCaps(keybinding).join(QLatin1Char('+'));
}

QString desktopShortcutText(const Keybinding& keybinding, DesktopNotation notation)
{
    const QStringList caps = shortcutKeyCaps(keybinding);
    if (caps.isEmpty())
        return QString();
    // Accepts "F", "7" and "F24", but not "F25" or "Space". A binding with modifiers only ends in
    // a cap such as "Shift", which fails here too.
    static const QRegularExpression plainKey(QStringLiteral("^([A-Z0-9]|F([1-9]|1[0-9]|2[0-4]))$"));
    const QString key = caps.last();
    if (!plainKey.match(key).hasMatch())
        return QString();
    struct Names {
        const char* cap;
        const char* gnome;
        const char* portal;
        const char* sway;
        const char* labwc;
    };
    static const std::array<Names, 4> modifiers { {
        { "Ctrl", "<Control>", "CTRL", "Ctrl", "C" },
        { "Super", "<Super>", "LOGO", "Mod4", "W" },
        { "Alt", "<Alt>", "ALT", "Mod1", "A" },
        { "Shift", "<Shift>", "SHIFT", "Shift", "S" },
    } };
    QStringList parts;
    // The last cap is the key, so the ones before it are modifiers.
    for (const QString& cap : caps.mid(0, caps.size() - 1)) {
        const auto named = std::find_if(modifiers.begin(), modifiers.end(),
            [&cap](const Names& names) { return cap == QLatin1String(names.cap); });
        if (named == modifiers.end())
            return QString(); // Fn has no key here
        parts.append(QString::fromLatin1(notation == DesktopNotation::gnome ? named->gnome
                : notation == DesktopNotation::portal                       ? named->portal
                : notation == DesktopNotation::labwc                        ? named->labwc
                                                                            : named->sway));
    }
    // "F" becomes "f", while "F5" keeps its capital.
    const QString keyName = key.size() == 1 ? key.toLower() : key;
    // The angle brackets already separate the GNOME names, so the parts are joined with nothing
    // between them.
    if (notation == DesktopNotation::gnome)
        return parts.join(QString()) + keyName;
    parts.append(keyName);
    return parts.join(notation == DesktopNotation::labwc ? QLatin1Char('-') : QLatin1Char('+'));
}
