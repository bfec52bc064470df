#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The running desktop's own setting that shows or hides the icons on the desktop, and the
// settings tool that reads and writes it. Only desktops that have such a setting have one here:
// Xfce (xfconf-query, the icon style: an integer, 0 for none), MATE and Cinnamon (gsettings, a
// boolean of their file manager's desktop). Every command is an argument list for the tool.
struct DesktopIconsSetting {
    enum class Type { boolean, integer };

    QString desktop; // "xfce", "mate" or "cinnamon": the key of its remembered value
    QString program; // looked up on the PATH
    Type type = Type::boolean;
    QString hiddenValue; // the value that hides the icons
    QString shownValue; // the value that shows them when none was remembered
    bool unsetReadsAsFailure = true; // false: a failed read means the setting has no value yet

    QStringList readArguments() const;
    QStringList writeArguments(const QString& value) const;

    // The value as the setting's type spells it, or none when the text is not one: a boolean is
    // "true" or "false"; an integer is a whole number from 0 to 99 (the icon styles).
    std::optional<QString> checkedValue(const QString& text) const;

    // The setting of the desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, matched
    // without regard to case); none for a desktop without one (GNOME and any other).
    static std::optional<DesktopIconsSetting> forEnvironment(
        const QProcessEnvironment& environment);
};
