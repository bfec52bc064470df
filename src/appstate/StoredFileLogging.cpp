/*
 * Takes the configuration folder out of what gets logged: a lone path must begin with it, while an
 * error text loses it wherever it occurs.
 */
#include "appstate/StoredFileLogging.h"

#include "platform/Paths.h"

QString loggedStoredFile(const QString& path)
{
    const QString config = Paths::configDir() + QLatin1Char('/');
    return path.startsWith(config) ? QLatin1Char('"') + path.mid(config.size()) + QLatin1Char('"')
                                   : QStringLiteral("<file>");
}

QString loggedReason(const Error& error)
{
    QString text = error.message;
    return text.replace(Paths::configDir() + QLatin1Char('/'), QString());
}
