#pragma once

#include "platform/Error.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// Launch at login as an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/lumivo.desktop"
// (written atomically). Its command line carries launchedAtLoginArgument, and a launch counts
// as a launch at login exactly when that argument is on the process's command line. The
// defaults key "RegisteredAsLoginItem" follows the changes made here and nothing else.
// Main thread only.
class LoginItemManager {
public:
    static constexpr QLatin1StringView launchedAtLoginArgument { "--launched-at-login" };
    // The entry's icon: the program's application id.

    // The entry starts the program at executablePath; arguments are this process's.
    LoginItemManager(Defaults& defaults, QString executablePath, QStringList arguments);

    // For the running program: its path as ProgramPath names it, its command line, the shared
    // defaults.
    static LoginItemManager& shared();

    // "$XDG_CONFIG_HOME/autostart/lumivo.desktop", read afresh from the environment.
    static QString autostartFilePath();

    // The entry exists and is not hidden.
    bool isLoginItemEnabled() const;
    // Writes or removes the entry; nothing when it is already as wanted (the flag untouched).
    // On failure the flag keeps its value and the error says what went wrong.
    Expected<void> setLoginItemEnabled(bool enabled);
    bool wasLaunchedAtLogin() const;

    // The text of the entry.
    QString desktopEntry() const;

    // Points an entry this program wrote (in this form or an earlier one) at executablePath when
    // it names another program (a copy moved, removed or installed elsewhere) or lacks what the
    // entry has now; an entry the user wrote or turned off stays as it is. True when it was
    // written anew.
    Expected<bool> repointEntry();
    // The program an entry of this program's own starts; nothing for another entry.
    static std::optional<QString> programOfOwnEntry(const QString& text);

private:
    Defaults& defaults_;
    QString executablePath_;
    QStringList arguments_;
};

// An argument as it must stand on a desktop entry's Exec line (quoted when it needs to be, with
// the entry's own escapes applied).
QString desktopEntryExecArgument(const QString& argument);
// A text as it must stand as the value of a desktop entry's string key (its escapes applied).
QString desktopEntryStringValue(const QString& text);
