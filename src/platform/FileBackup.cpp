/*
 * Keeps a file's present content under a second name, by hard link if possible and by copying
 * otherwise. A linked copy shares its data with the file, so it keeps the old bytes only if later
 * writers replace the file by a rename; writing in place would change both.
 */
#include "platform/FileBackup.h"

#include "platform/AtomicFile.h"
#include "platform/FileReading.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

Error failure(FileBackupError::Code code, const QString& message)
{
    return Error { QString::fromLatin1(FileBackupError::domain), code, message };
}

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// A second name for the file's data, put in place by a rename. False when the file system
// cannot link (another file system behind a link, no hard links).
bool linkInPlace(const QByteArray& path, const QByteArray& copyPath)
{
    // linkat() fails when the new name exists, so the link is made under a temporary name and
    // renamed over the copy. A temporary left by an earlier run is removed first for the same
    // reason.
    const QByteArray temporary = copyPath + ".link";
    ::unlink(temporary.constData());
    if (::linkat(AT_FDCWD, path.constData(), AT_FDCWD, temporary.constData(), AT_SYMLINK_FOLLOW)
        != 0)
        return false;
    if (std::rename(temporary.constData(), copyPath.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

Expected<void> keepCopyOfFile(const QString& path, const QString& copyPath, qint64 copyLimit)
{
    if (!QFileInfo::exists(path)) {
        return failure(FileBackupError::missing,
            QStringLiteral("There is no file %1 to keep a copy of").arg(path));
    }
    if (linkInPlace(QFile::encodeName(path), QFile::encodeName(copyPath)))
        return syncFolder(QFileInfo(copyPath).absolutePath());
    // Saved at once, because the system calls made while reading the file can overwrite errno, and
    // the message below gives both reasons.
    const int linkError = errno;
    const Expected<QByteArray> bytes = readWholeFile(path, copyLimit);
    if (!bytes) {
        return failure(FileBackupError::cannotCopy,
            QStringLiteral("Could not keep a copy of %1 (%2): %3")
                .arg(path, systemReason(linkError), bytes.error().message));
    }
    if (const Expected<void> written = writeFileAtomically(copyPath, *bytes); !written) {
        return failure(FileBackupError::cannotCopy,
            QStringLiteral("Could not keep a copy of %1: %2").arg(path, written.error().message));
    }
    return {};
}
