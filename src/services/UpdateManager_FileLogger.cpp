/*
 * Writes a running account of an installation to a file and to standard output. The constructor
 * makes the folder and starts a section; log() then adds lines, opening and closing the file each
 * time. Write failures are reported but not returned, so logging cannot stop an installation.
 */
#include "services/UpdateManager.h"

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>

Q_LOGGING_CATEGORY(lcUpdateLog, "app.lumivo.UpdateManager.FileLogger")

namespace {

void echo(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    // Flushed at once, so the line is not left in the buffer if the process ends abruptly.
    std::fflush(stdout);
}

// True only when all the bytes were written and flushed.
bool appendToFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(data) == data.size() && file.flush();
}

} // namespace

UpdateManager::FileLogger::FileLogger(const Clock& clock)
    : clock_(clock)
{
    const QString folder = Paths::updateLogsDir();
    if (!QDir().mkpath(folder))
        echo(QStringLiteral("Error creating log directory: %1\n").arg(folder));
    logFilePath_ = folder + QStringLiteral("/logs");
    const QString started
        = clock_.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QByteArray header
        = QStringLiteral("==== Lumivo Update Log ====\nStarted: %1\n\n").arg(started).toUtf8();
    // In an existing file two newlines set the new section apart; a new file begins with the
    // header.
    const bool written = QFileInfo::exists(logFilePath_)
        ? appendToFile(logFilePath_, "\n\n" + header)
        : bool(writeFileAtomically(logFilePath_, header));
    if (!written)
        qCWarning(lcUpdateLog).noquote() << "Cannot write the update log header to" << logFilePath_;
}

void UpdateManager::FileLogger::log(const QString& message)
{
    const QString time = clock_.now().toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    const QByteArray line = (u'[' + time + QStringLiteral("] ") + message + u'\n').toUtf8();
    // A deleted log stays deleted: only an existing file is appended to.
    if (!QFileInfo::exists(logFilePath_) || !appendToFile(logFilePath_, line))
        qCWarning(lcUpdateLog).noquote() << "Update log line not written:" << message;
    echo(QStringLiteral("UPDATE_LOG: ") + message + u'\n');
}
