/*
 * Writes the program to a file in a temporary folder, runs the Node.js found on the search path on
 * it and turns the outcome into one byte array.
 */
#include "support/NodeScript.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString nodePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

} // namespace

bool isNodeInstalled()
{
    return !nodePath().isEmpty();
}

QByteArray runNodeScript(const QByteArray& program)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("run.js")));
    if (!file.open(QIODevice::WriteOnly))
        return "failed: the script could not be written";
    file.write(program);
    // Closing flushes the script to disk before Node.js reads it.
    file.close();
    QProcess process;
    process.start(nodePath(), { file.fileName() });
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError();
    return process.readAllStandardOutput().trimmed();
}
