/*
 * Opens a zip archive, checks its entry count, then unpacks the entries one after another into a
 * fresh temporary folder. For each entry the name is checked first, then the recorded file type,
 * and only after both are its folders and contents created. One Unpacker serves the whole archive,
 * because the byte limit applies to the sum of all entries. The first failure ends the run, and
 * the folder's owner then deletes what was written so far.
 */
#include "platform/PackageMounter.h"

#include "platform/FileDescriptor.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// These numbers become the code of the returned Error, so reordering them changes what a caller
// sees.
enum ErrorCode { cannotOpen = 1, tooManyEntries, unsafeEntry, tooLarge, cannotWrite, cannotRead };

Error failure(ErrorCode code, const QString& message)
{
    return Error { QString(PackageMounter::errorDomain), code, message };
}

struct ArchiveCloser {
    // The archive is only read, so it is discarded: there are no changes to write back, and no
    // failure to handle.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The path components of an entry name, or nothing when the name may not be unpacked.
std::optional<QStringList> safeComponents(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return std::nullopt;
    // Repeated and trailing slashes vanish here: "a//b/" gives "a" and "b".
    QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    // Whole components are compared, so a name such as "a..b" passes while "a/../b" does not.
    for (const QString& part : parts)
        if (part == u".." || part == u".")
            return std::nullopt;
    return parts;
}

// The Unix mode the archive records for the entry, or 0 when it records none.
mode_t unixMode(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return 0;
    // The upper 16 bits hold the mode: 0x81ED0000 gives 0100755, a regular file with execute bits.
    // For other systems these bits have no such meaning, so they count as no mode.
    return system == ZIP_OPSYS_UNIX ? mode_t(attributes >> 16) : 0;
}

// Writes the entries of one archive below root. It borrows the archive, which must stay open as
// long as this object is in use.
class Unpacker {
public:
    Unpacker(zip_t* archive, const QString& root, PackageMounter::Limits limits)
        : archive_(archive)
        , root_(root)
        , limits_(limits)
    {
    }

    Expected<void> unpack(zip_uint64_t index)
    {
        // A null name from libzip becomes an empty string, which safeComponents() refuses.
        const QString name = QString::fromUtf8(zip_get_name(archive_, index, ZIP_FL_ENC_GUESS));
        const std::optional<QStringList> parts = safeComponents(name);
        if (!parts)
            return failure(
                unsafeEntry, QStringLiteral("the entry \"%1\" leaves the package").arg(name));
        const mode_t mode = unixMode(archive_, index);
        const mode_t type = mode & S_IFMT;
        const bool isFolder = name.endsWith(u'/');
        // A type of 0 means the archive recorded none, and the trailing slash alone then tells
        // folder from file. An entry recorded as a folder but named without the slash is refused,
        // since it would otherwise be written as a file.
        if ((type != 0 && type != S_IFREG && type != S_IFDIR) || (type == S_IFDIR && !isFolder))
            return failure(unsafeEntry,
                QStringLiteral("the entry \"%1\" is not a plain file or folder").arg(name));

        const QString relative = parts->join(u'/');
        // Parents are created from the file's own name, because an archive need not list its
        // folders, or may list them later. For "a/b/c.txt" that is "a", then "a/b".
        if (!makeFolders(isFolder ? *parts : parts->sliced(0, parts->size() - 1)))
            return failure(
                cannotWrite, QStringLiteral("cannot create the folder of \"%1\"").arg(name));
        if (isFolder)
            return {};
        // One execute bit is enough for 0755; the other recorded bits, such as setuid, are not
        // carried over.
        return writeFile(index, relative, (mode & 0111) ? 0755 : 0644);
    }

private:
    // Creates each missing folder; none of them can be a link, since no link is ever written.
    bool makeFolders(const QStringList& parts)
    {
        QString path = root_;
        for (const QString& part : parts) {
            path += u'/' + part;
            const QByteArray native = QFile::encodeName(path);
            // Entries share folders, so an existing name is no error in itself. The lstat below
            // settles whether it is a folder: after a file "a", the entry "a/b" fails there.
            if (::mkdir(native.constData(), 0755) != 0 && errno != EEXIST)
                return false;
            struct stat status { };
            if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
                return false;
        }
        return true;
    }

    Expected<void> writeFile(zip_uint64_t index, const QString& relative, mode_t mode)
    {
        std::unique_ptr<zip_file_t, EntryFileCloser> entry(zip_fopen_index(archive_, index, 0));
        if (!entry)
            return failure(cannotRead,
                QStringLiteral("cannot read \"%1\": %2").arg(relative, zip_strerror(archive_)));
        const QByteArray path = QFile::encodeName(root_ + u'/' + relative);
        // O_EXCL: a second entry of the same name, or a name taken by a folder, is refused.
        FileDescriptor file(
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.isOpen())
            return failure(cannotWrite,
                QStringLiteral("cannot write \"%1\": %2").arg(relative, std::strerror(errno)));
        std::array<char, 64 * 1024> buffer {};
        for (;;) {
            const zip_int64_t count = zip_fread(entry.get(), buffer.data(), buffer.size());
            if (count < 0)
                return failure(cannotRead,
                    QStringLiteral("cannot read \"%1\": %2")
                        .arg(relative, zip_file_strerror(entry.get())));
            if (count == 0)
                break;
            // Counted before the block is written, so the files never hold more than maxBytes
            // together.
            written_ += count;
            if (written_ > limits_.maxBytes)
                return failure(tooLarge,
                    QStringLiteral("the package holds more than %1 bytes").arg(limits_.maxBytes));
            for (zip_int64_t done = 0; done < count;) {
                // write() may take only part of the block; the loop goes on from the first byte
                // not yet written.
                const ssize_t step
                    = ::write(file.get(), buffer.data() + done, size_t(count - done));
                if (step < 0 && errno == EINTR)
                    continue;
                if (step <= 0)
                    return failure(cannotWrite,
                        QStringLiteral("cannot write \"%1\": %2")
                            .arg(relative, std::strerror(errno)));
                done += step;
            }
        }
        ::fchmod(file.get(), mode); // the umask may have taken bits off
        // Some file systems report a failed write only on close, so its result counts too.
        if (file.close() != 0)
            return failure(cannotWrite, QStringLiteral("cannot write \"%1\"").arg(relative));
        return {};
    }

    zip_t* archive_;
    QString root_;
    PackageMounter::Limits limits_;
    // Bytes read from all entries so far, not just the current one.
    qint64 written_ = 0;
};

} // namespace

Expected<PackageMounter::MountPoint> PackageMounter::mount(
    const QString& archivePath, Limits limits)
{
    // libzip hands back only a code here, as there is no archive to ask. The text belongs to the
    // temporary zip_error_t and is copied before that is released.
    int openError = 0;
    Archive archive(zip_open(
        QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return failure(cannotOpen, QStringLiteral("cannot open the package: %1").arg(reason));
    }
    // Checked before the folder is created, so a refusal here has nothing to clean up.
    const zip_int64_t entryCount = zip_get_num_entries(archive.get(), 0);
    if (entryCount < 0 || entryCount > limits.maxEntries)
        return failure(tooManyEntries,
            QStringLiteral("the package holds more than %1 entries").arg(limits.maxEntries));

    auto mountPoint = std::make_unique<QTemporaryDir>(
        Paths::systemTempDir() + QStringLiteral("/lumivo-package-XXXXXX"));
    if (!mountPoint->isValid())
        return failure(cannotWrite,
            QStringLiteral("cannot create a folder: %1").arg(mountPoint->errorString()));
    QFile::setPermissions(
        mountPoint->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Unpacker unpacker(archive.get(), mountPoint->path(), limits);
    for (zip_int64_t index = 0; index < entryCount; ++index) {
        if (Expected<void> done = unpacker.unpack(zip_uint64_t(index)); !done)
            return done.error(); // the temporary folder takes everything written with it
    }
    return mountPoint;
}

void PackageMounter::unmount(MountPoint& mountPoint)
{
    // An empty mount point is accepted, so a second call does nothing.
    if (mountPoint)
        mountPoint->remove();
    mountPoint.reset();
}
