/*
 * Swaps a folder for a fresh copy of another and can undo it. replace() first copies the source
 * beside the destination, so a failed copy leaves the destination untouched, then swaps the names
 * and returns where the old folder went. That path is what restore() needs to undo the swap, while
 * removeOldCopies() deletes kept folders once they are no longer wanted. The working names are
 * siblings of the destination, which keeps the renames within one parent folder.
 */
#include "platform/FolderReplacement.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
// Some C library headers lack this flag; the value is the one the Linux kernel defines.
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace FolderReplacement {
namespace {

enum ErrorCode { cannotCopy = 1, cannotSwap, cannotRestore };

Error failure(ErrorCode code, const QString& message)
{
    return Error { QString(errorDomain), code, message };
}

// For destination "/opt/app", kind "old" and tag "5" this gives "/opt/.app.old-5". The destination
// must not end in a slash, as QFileInfo then reports an empty file name.
QString besideWithPrefix(const QString& destination, const QString& kind, const QString& tag)
{
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + kind + u'-' + tag;
}

// Both paths must exist. False covers every failure, including a file system that lacks the
// operation, and the callers then try plain renames.
bool exchange(const QString& a, const QString& b)
{
    const QByteArray first = QFile::encodeName(a);
    const QByteArray second = QFile::encodeName(b);
    return ::syscall(SYS_renameat2, AT_FDCWD, first.constData(), AT_FDCWD, second.constData(),
               RENAME_EXCHANGE)
        == 0;
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Copies the tree with each file's permissions; the first failure stops it.
Expected<void> copyTree(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return failure(cannotCopy, QStringLiteral("cannot create %1").arg(target));
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString to = target + u'/' + QDir(source).relativeFilePath(entry.filePath());
        // Tested before isDir(), which follows links and would turn a link to a folder into an
        // empty folder in the copy.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!QDir().mkpath(to))
                return failure(cannotCopy, QStringLiteral("cannot create %1").arg(to));
            continue;
        }
        QFile file(entry.filePath());
        if (!file.copy(to))
            return failure(cannotCopy,
                QStringLiteral("cannot copy %1: %2").arg(entry.filePath(), file.errorString()));
    }
    return {};
}

} // namespace

QString oldCopyPath(const QString& destination, const QString& tag)
{
    return besideWithPrefix(destination, QStringLiteral("old"), tag);
}

Expected<QString> replace(const QString& source, const QString& destination, const QString& tag)
{
    // The random part keeps this copy apart from one left behind by an earlier run or being made
    // by another at the same time.
    const QString newCopy = besideWithPrefix(
        destination, QStringLiteral("new"), QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (Expected<void> copied = copyTree(source, newCopy); !copied) {
        QDir(newCopy).removeRecursively();
        return copied.error();
    }
    // With no folder to keep, one rename is enough, and the empty result says there is nothing to
    // restore.
    if (!QFileInfo::exists(destination)) {
        if (renamePath(newCopy, destination))
            return QString();
        // Taken before the cleanup, whose own system calls can overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QDir(newCopy).removeRecursively();
        return failure(cannotSwap,
            QStringLiteral("cannot move the new copy to %1: %2").arg(destination, reason));
    }

    const QString oldCopy = oldCopyPath(destination, tag);
    if (exchange(newCopy, destination)) {
        // The old folder now has the new copy's name. Moving it to oldCopy can fail, for instance
        // when a non-empty folder already has that name, so callers should use the returned path
        // and not work it out with oldCopyPath().
        if (renamePath(newCopy, oldCopy))
            return oldCopy;
        return newCopy; // the old folder sits under the new copy's name; it is still kept
    }
    // No exchange here: two renames, the first undone when the second fails.
    if (!renamePath(destination, oldCopy)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QDir(newCopy).removeRecursively();
        return failure(
            cannotSwap, QStringLiteral("cannot move %1 aside: %2").arg(destination, reason));
    }
    if (!renamePath(newCopy, destination)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        renamePath(oldCopy, destination);
        QDir(newCopy).removeRecursively();
        return failure(cannotSwap,
            QStringLiteral("cannot move the new copy to %1: %2").arg(destination, reason));
    }
    return oldCopy;
}

Expected<void> restore(const QString& destination, const QString& oldCopy)
{
    // After the exchange oldCopy names the displaced folder, so that is what gets removed.
    if (exchange(oldCopy, destination)) {
        QDir(oldCopy).removeRecursively();
        return {};
    }
    const QString displaced = besideWithPrefix(
        destination, QStringLiteral("failed"), QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!renamePath(destination, displaced) || !renamePath(oldCopy, destination)) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        // When the first rename worked and the second failed, the destination's name is free and
        // the displaced folder goes back to it.
        if (!QFileInfo::exists(destination))
            renamePath(displaced, destination);
        return failure(
            cannotRestore, QStringLiteral("cannot put %1 back: %2").arg(oldCopy, reason));
    }
    QDir(displaced).removeRecursively();
    return {};
}

void removeOldCopies(const QString& destination)
{
    const QFileInfo info(destination);
    const QString prefix = QStringLiteral(".") + info.fileName() + QStringLiteral(".old-");
    QDir folder(info.absolutePath());
    // Hidden is needed because the kept names start with a dot; symbolic links that match are left
    // alone.
    const QStringList names = folder.entryList(
        { prefix + u'*' }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names)
        QDir(folder.filePath(name)).removeRecursively();
}

} // namespace FolderReplacement
