#pragma once

#include <QLatin1StringView>
#include <QString>

// Where a self-contained copy of the program lives: it was unpacked by the user as the folder
// "<root>/<name>" holding "bin/lumivo" and the marker ".self-contained". Only such a copy, in a
// root the user may write, can replace itself; a copy installed any other way is updated the way
// it was installed: a packaged copy (one under /usr outside /usr/local, where only the system's
// package manager installs) by the package manager.
struct InstallRoot {
    static constexpr QLatin1StringView defaultAppName { "Lumivo" };
    static constexpr QLatin1StringView markerFileName { ".self-contained" };
    static constexpr QLatin1StringView executableInApp { "bin/lumivo" };

    QString root; // the folder holding the copy; empty when the binary is in no such folder
    QString appName; // "<name>"; defaultAppName outside a self-contained copy
    bool canUpdate = false; // the copy is self-contained and the root writable
    bool isPackaged = false; // installed by the system's package manager, which updates it

    // Reads the layout around the running binary, e.g. "/opt/apps/Lumivo/bin/lumivo".
    static InstallRoot forExecutable(const QString& executablePath);

    // "<root>/<name>".
    QString appPath(const QString& name) const;
    // "<root>/<name>/bin/lumivo".
    QString executablePath(const QString& name) const;
    // The copy a Part names as "/Applications/X.app": "<root>/X".
    QString mapApplicationsPath(const QString& applicationsPath) const;
};
