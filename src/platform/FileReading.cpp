/*
 * Reads a file into memory under a size limit and refuses one whose size does not hold still.
 * readWholeFile() opens the path once and does its checks and reads on that descriptor, so the
 * path being pointed elsewhere meanwhile has no effect. readFully() does the reading, and
 * failure() builds the Error for each refusal.
 */
#include "platform/FileReading.h"

#include "platform/FileDescriptor.h"
#include "platform/LargePages.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

using namespace FileReadError;

Error failure(Code code, const QString& path, const QString& reason)
{
    return Error { domain, code, QStringLiteral("cannot read \"%1\": %2").arg(path, reason) };
}

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// Reads into the buffer until it is full or the file ends; the bytes read, or -1 (errno set).
qint64 readFully(int fd, char* buffer, qint64 size)
{
    qint64 done = 0;
    // One read() may give fewer bytes than asked, so the loop goes on from done, and a call
    // interrupted by a signal (EINTR) is repeated. A result below size therefore means the file
    // ended.
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size_t(size - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

Expected<QByteArray> readWholeFile(const QString& path, qint64 maxBytes)
{
    // Not blocking: a pipe standing where a file should be must not hang the reader.
    const FileDescriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.isOpen())
        return failure(cannotOpen, path, systemReason(errno));
    const int fd = file.get();

    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return failure(cannotRead, path, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return failure(notAFile, path, QStringLiteral("not a regular file"));
    const qint64 size = info.st_size;
    if (size > maxBytes)
        return failure(tooLarge, path,
            QStringLiteral("it is %1 bytes, more than the %2 bytes allowed")
                .arg(size)
                .arg(maxBytes));

    QByteArray bytes;
    try {
        bytes.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        return failure(outOfMemory, path, QStringLiteral("out of memory"));
    }
    preferLargePages(bytes.data(), std::size_t(size));
    const qint64 got = readFully(fd, bytes.data(), size);
    if (got < 0)
        return failure(cannotRead, path, systemReason(errno));
    // Trying one byte past the expected end shows growth. With size 10, a file cut to 8 bytes
    // gives got 8, and one grown to 12 gives got 10 and more 1; both are refused. An empty file
    // passes with 0 and 0.
    char extra = 0;
    const qint64 more = readFully(fd, &extra, 1);
    if (more < 0)
        return failure(cannotRead, path, systemReason(errno));
    if (got != size || more != 0)
        return failure(cannotRead, path, QStringLiteral("the file changed while it was read"));
    return bytes;
}
