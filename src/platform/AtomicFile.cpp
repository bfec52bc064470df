#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcAtomicFile, "app.lumivo.AtomicFile")

namespace {

Error failure(AtomicFileError::Code code, const QString& message)
{
    qCWarning(lcAtomicFile).noquote() << message;
    return Error { AtomicFileError::domain, code, message };
}

// Qt's own text for a failed write is often just "Unknown error"; the system's error says more.
QString reasonFor(const QSaveFile& file, int systemError)
{
    return systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError))
                            : file.errorString();
}

} // namespace

Expected<void> writeFileAtomically(const QString& path, const QByteArray& data)
{
    using namespace AtomicFileError;
    const QFileInfo target(path);
    if (path.isEmpty() || target.fileName().isEmpty())
        return failure(
            invalidPath, QStringLiteral("Cannot write \"%1\": not a file path").arg(path));
    if (target.isDir())
        return failure(
            invalidPath, QStringLiteral("Cannot write \"%1\": it is a folder").arg(path));

    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) {
        return failure(cannotCreateFolder,
            QStringLiteral("Cannot write \"%1\": cannot create the folder \"%2\"")
                .arg(path, folder));
    }

    QSaveFile file(path);
    // Never fall back to writing the target in place: that would lose the old file on failure.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        return failure(
            cannotOpen, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
    }
    errno = 0;
    if (file.write(data) != data.size()) {
        const QString reason = reasonFor(file, errno);
        file.cancelWriting();
        return failure(cannotWrite, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    }
    errno = 0;
    if (!file.commit()) {
        const QString reason = reasonFor(file, errno);
        return failure(cannotCommit, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    }
    return {};
}
