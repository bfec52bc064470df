// An update package as the download may hand it over: the bytes are written to a .zip file and
// unpacked. Whatever the archive says, nothing is written outside the package's folder, nothing
// but plain files and folders is made, modes and sizes keep to the limits, and neither a refused
// package nor an unmounted one leaves anything behind.
#include "FuzzSupport.h"

#include "platform/PackageMounter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

constexpr qint64 maxEntries = 64;
// 4 << 20 is 4194304 bytes, 4 MiB. The mounter gets this limit, and requireSoundFolder() adds up
// the unpacked files against it.
constexpr qint64 maxBytes = 4 << 20;

QString sandbox()
{
    return fuzz::homeFolder() + QStringLiteral("/tmp");
}

// Hidden and System are needed so that a dot file, a broken link or a socket left in the sandbox
// shows up too.
QStringList sandboxEntries()
{
    return QDir(sandbox()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void requireSoundFolder(const QString& root)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    qint64 bytes = 0;
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat status { };
        // lstat() looks at a link itself, not at its target, so a link to a plain file still fails
        // the check for plain files below.
        fuzz::require(::lstat(QFile::encodeName(path).constData(), &status) == 0,
            "every unpacked entry can be looked at");
        // 07777 keeps the setuid, setgid and sticky bits, so 04755 does not pass for 0755.
        const mode_t mode = status.st_mode & 07777;
        if (S_ISDIR(status.st_mode)) {
            fuzz::require(mode == 0755, "unpacked folders have mode 0755");
        } else {
            fuzz::require(S_ISREG(status.st_mode), "only plain files and folders are unpacked");
            fuzz::require(mode == 0644 || mode == 0755, "unpacked files have mode 0644 or 0755");
            bytes += status.st_size;
        }
        // The slash matters: without it /tmp/ab would count as inside /tmp/a. Resolving the links
        // on both sides makes the prefixes comparable.
        fuzz::require(QFileInfo(path).canonicalFilePath().startsWith(canonicalRoot + u'/'),
            "every unpacked entry lies inside the package's folder");
    }
    fuzz::require(bytes <= maxBytes, "no more bytes than the limit");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    QDir().mkpath(sandbox());
    const QByteArray path = QFile::encodeName(sandbox());
    // Sends temporary folders into the sandbox, where the checks below look for the package's
    // folder and for leftovers.
    setenv("TMPDIR", path.constData(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString archivePath = sandbox() + QStringLiteral("/package.zip");
    QFile archive(archivePath);
    fuzz::require(archive.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && archive.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
        "the package is written for the unpacker");
    // Flushes the buffered bytes, as the mounter gets only the archive's path.
    archive.close();

    Expected<PackageMounter::MountPoint> mounted
        = PackageMounter::mount(archivePath, PackageMounter::Limits { maxEntries, maxBytes });
    if (mounted) {
        const QString root = mounted.value()->path();
        fuzz::require(QFileInfo(root).absolutePath() == sandbox(),
            "the package's folder is made in the temporary folder");
        // The two entries are package.zip and the package's folder.
        fuzz::require(
            sandboxEntries().size() == 2, "nothing is written beside the package's folder");
        struct stat status { };
        fuzz::require(::stat(QFile::encodeName(root).constData(), &status) == 0
                && (status.st_mode & 07777) == 0700,
            "the package's folder is private");
        requireSoundFolder(root);
        PackageMounter::unmount(mounted.value());
    }
    // Reached on both ways: after a refusal, and after unmount(), which has to remove the folder.
    // The archive alone may remain.
    fuzz::require(sandboxEntries() == QStringList { QStringLiteral("package.zip") },
        "a refused or unmounted package leaves nothing behind");
    return 0;
}
