/*
 * Finds a lasting name for the running executable by comparing canonical paths along the PATH.
 */
#include "platform/ProgramPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramPath {

QString current()
{
    return forExecutable(QCoreApplication::applicationFilePath(), qEnvironmentVariable("PATH"));
}

QString forExecutable(const QString& executable, const QString& searchPath)
{
    const QFileInfo program(executable);
    const QString canonical = program.canonicalFilePath();
    // The canonical path is empty when the file does not exist.
    if (canonical.isEmpty())
        return QDir::cleanPath(program.absoluteFilePath());
    for (const QString& folder : searchPath.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QFileInfo candidate(QDir(folder).filePath(QStringLiteral("lumivo")));
        // Compared by canonical path but returned by its own: /usr/bin/lumivo linking to
        // /opt/lumivo/lumivo stays /usr/bin/lumivo.
        if (candidate.isExecutable() && candidate.canonicalFilePath() == canonical)
            return QDir::cleanPath(candidate.absoluteFilePath());
    }
    return canonical;
}

} // namespace ProgramPath
