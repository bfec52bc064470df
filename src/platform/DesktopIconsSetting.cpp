/*
 * Knows which command-line tool holds the icon setting on Xfce, MATE and Cinnamon, and how to talk
 * to it. forEnvironment() picks the setting from the session's desktop names; the argument
 * builders then form the tool's read and write calls from it. checkedValue() filters text that
 * comes back from outside before it is used as a value.
 */
#include "platform/DesktopIconsSetting.h"

namespace {

const QString kXfceChannel = QStringLiteral("xfce4-desktop");
const QString kXfceProperty = QStringLiteral("/desktop-icons/style");

DesktopIconsSetting xfce()
{
    // The desktop name is also the key of the entry in the icons record, so a changed name would
    // no longer find what was remembered.
    return { QStringLiteral("xfce"), QStringLiteral("xfconf-query"),
        DesktopIconsSetting::Type::integer, QStringLiteral("0"), QStringLiteral("2"), false };
}

DesktopIconsSetting gsettingsOf(const QString& desktop)
{
    return { desktop, QStringLiteral("gsettings"), DesktopIconsSetting::Type::boolean,
        QStringLiteral("false"), QStringLiteral("true"), true };
}

// The schema and key of a gsettings desktop.
QStringList schemaAndKey(const QString& desktop)
{
    if (desktop == QLatin1String("mate"))
        return { QStringLiteral("org.mate.background"), QStringLiteral("show-desktop-icons") };
    // Every name other than "mate" ends here; forEnvironment() passes only "cinnamon" besides it.
    return { QStringLiteral("org.nemo.desktop"), QStringLiteral("show-desktop-icons") };
}

} // namespace

QStringList DesktopIconsSetting::readArguments() const
{
    if (program == QLatin1String("xfconf-query"))
        return { QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"), kXfceProperty };
    return QStringList { QStringLiteral("get") } + schemaAndKey(desktop);
}

QStringList DesktopIconsSetting::writeArguments(const QString& value) const
{
    if (program == QLatin1String("xfconf-query")) {
        // Created when the desktop never stored it.
        return { QStringLiteral("-c"), kXfceChannel, QStringLiteral("-p"), kXfceProperty,
            QStringLiteral("--create"), QStringLiteral("-t"), QStringLiteral("int"),
            QStringLiteral("-s"), value };
    }
    return QStringList { QStringLiteral("set") } + schemaAndKey(desktop) + QStringList { value };
}

// Trims the text, as tools end their output with a line break, and returns the value in plain form
// or nothing.
std::optional<QString> DesktopIconsSetting::checkedValue(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (type == Type::boolean) {
        if (trimmed == QLatin1String("true") || trimmed == QLatin1String("false"))
            return trimmed;
        return std::nullopt;
    }
    // Integers are limited to one or two ASCII digits, 0 to 99, so a sign is refused and toInt()
    // cannot overflow.
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // Drops a leading zero: "02\n" becomes "2".
    return QString::number(trimmed.toInt());
}

std::optional<DesktopIconsSetting> DesktopIconsSetting::forEnvironment(
    const QProcessEnvironment& environment)
{
    // The variable may list several names separated by colons, and the first known one wins:
    // "Other:MATE" gives MATE. An unset variable yields one empty name, which matches nothing.
    const QStringList desktops
        = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'));
    for (const QString& name : desktops) {
        const QString desktop = name.trimmed().toLower();
        if (desktop == QLatin1String("xfce"))
            return xfce();
        if (desktop == QLatin1String("mate"))
            return gsettingsOf(QStringLiteral("mate"));
        // Both spellings share the name "cinnamon", and so one entry in the record.
        if (desktop == QLatin1String("x-cinnamon") || desktop == QLatin1String("cinnamon"))
            return gsettingsOf(QStringLiteral("cinnamon"));
    }
    return std::nullopt;
}
