/*
 * Works out the program's folders and files from environment variables, afresh on each call. It
 * only builds path texts and creates nothing on disk.
 */
#include "platform/Paths.h"

#include <QDir>

namespace {

// An environment variable that names a folder; relative values are ignored, as the XDG base
// directory rules require.
QString absoluteDirFromEnvironment(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

QString join(const QString& base, const QString& relative)
{
    // Cleaning also folds doubled slashes, so a base of "/" with ".config" gives "/.config".
    return QDir::cleanPath(base + '/' + relative);
}

} // namespace

QString Paths::homeDir()
{
    const QString home = absoluteDirFromEnvironment("HOME");
    // Qt's own lookup steps in when HOME is unset or relative.
    return home.isEmpty() ? QDir::homePath() : home;
}

QString Paths::configDir()
{
    QString base = absoluteDirFromEnvironment("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = join(homeDir(), ".config");
    return join(base, "lumivo");
}

QString Paths::boardsDir()
{
    return configDir() + "/boards";
}

QString Paths::tempDir()
{
    return configDir() + "/temp";
}

QString Paths::tempImagesDir()
{
    return tempDir() + "/images";
}

QString Paths::updateLogsDir()
{
    return configDir() + "/logs";
}

QString Paths::defaultsFile()
{
    return configDir() + "/defaults.conf";
}

QString Paths::logFile()
{
    QString base = absoluteDirFromEnvironment("XDG_DATA_HOME");
    if (base.isEmpty())
        base = join(homeDir(), ".local/share");
    // The log hangs off the data folder, so changing XDG_CONFIG_HOME moves the defaults and boards
    // but not this file.
    return join(base, "Lumivo/Logs/lumivo.log");
}

QString Paths::systemTempDir()
{
    const QString temp = absoluteDirFromEnvironment("TMPDIR");
    // The fallback keeps the result absolute, which callers rely on when they append a name.
    return temp.isEmpty() ? QStringLiteral("/tmp") : temp;
}
