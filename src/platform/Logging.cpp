#include "platform/Logging.h"

#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

// Everything the handler touches, behind one lock so that whole lines go out one at a time.
struct LogState {
    std::mutex mutex;
    QString overridePath;
    std::unique_ptr<QFile> file;
    bool installed = false;
    QtMessageHandler previousHandler = nullptr;
};

// Never destroyed: records may still come from other objects' destructors at exit.
LogState& state()
{
    static auto* s = new LogState();
    return *s;
}

// A record logged while the handler itself is writing (a warning from QFile, say) goes to
// standard error only, instead of waiting for the lock this thread already holds.
thread_local bool insideHandler = false;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "log";
}

QByteArray fileLine(const QString& message)
{
    const QString date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return (date + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8();
}

QByteArray standardErrorLine(
    QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    line += ' ';
    line += levelName(type);
    if (context.category && *context.category) {
        line += ' ';
        line += context.category;
    }
    line += ": ";
    line += message.toUtf8();
    if (context.file) {
        line += " (";
        line += context.file;
        line += ':';
        line += QByteArray::number(context.line);
        if (context.function) {
            line += ", ";
            line += context.function;
        }
        line += ')';
    }
    line += '\n';
    return line;
}

QString currentPathLocked(const LogState& s)
{
    return s.overridePath.isEmpty() ? Paths::logFile() : s.overridePath;
}

// Opens the log file for appending when the wanted path changed since the last line (tests move
// HOME between cases). Returns nullptr when it cannot be opened.
QFile* openFileLocked(LogState& s)
{
    const QString path = currentPathLocked(s);
    if (s.file && s.file->fileName() == path && s.file->isOpen())
        return s.file.get();
    s.file.reset();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto file = std::make_unique<QFile>(path);
    // Unbuffered append: each line is a single write at the end of the file.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return nullptr;
    s.file = std::move(file);
    return s.file.get();
}

void writeLineLocked(LogState& s, const QByteArray& line)
{
    if (QFile* file = openFileLocked(s))
        file->write(line);
}

// The home folder as the log writes it: Qt's own messages name files under it (a settings
// file's lock it could not remove), which would tell where the user keeps their things.
QString withoutHomeFolder(const QString& message)
{
    const QString home = QDir::homePath();
    if (home.size() <= 1 || !message.contains(home))
        return message;
    QString result = message;
    result.replace(home, QStringLiteral("~"));
    return result;
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QString message = withoutHomeFolder(text);
    const QByteArray errorLine = standardErrorLine(type, context, message);
    if (insideHandler) {
        std::fwrite(errorLine.constData(), 1, size_t(errorLine.size()), stderr);
        return;
    }
    insideHandler = true;
    {
        LogState& s = state();
        const std::lock_guard lock(s.mutex);
        std::fwrite(errorLine.constData(), 1, size_t(errorLine.size()), stderr);
        std::fflush(stderr);
        writeLineLocked(s, fileLine(message));
    }
    insideHandler = false;
}

} // namespace

namespace Logging {

void install()
{
    LogState& s = state();
    {
        const std::lock_guard lock(s.mutex);
        if (s.installed)
            return;
        s.installed = true;
    }
    // Rules set here win over a system-wide qtlogging.ini that turns debug records off.
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    const std::lock_guard lock(s.mutex);
    s.previousHandler = previous;
}

void uninstall()
{
    LogState& s = state();
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(s.mutex);
        if (!s.installed)
            return;
        s.installed = false;
        previous = s.previousHandler;
        s.previousHandler = nullptr;
        s.file.reset();
    }
    qInstallMessageHandler(previous);
}

void appendToLogFile(const QString& message)
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    writeLineLocked(s, fileLine(message));
}

QString withoutUserFile(const QString& text, const QString& path)
{
    if (path.isEmpty())
        return text;
    const QString placeholder = QStringLiteral("<file>");
    QString result = text;
    result.replace(path, placeholder);
    const QString name = QFileInfo(path).fileName();
    if (!name.isEmpty())
        result.replace(name, placeholder);
    return result;
}

void setLogFilePath(const QString& path)
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.overridePath = path;
    s.file.reset();
}

QString logFilePath()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return currentPathLocked(s);
}

void flush()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.file)
        s.file->flush();
    std::fflush(stderr);
}

} // namespace Logging
