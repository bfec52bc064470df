#include "platform/AtomicFile.h"

#include "platform/BackgroundClose.h"
#include "platform/BackgroundSync.h"
#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <dirent.h>

Q_LOGGING_CATEGORY(lcAtomicFile, "app.lumivo.AtomicFile")

namespace {

using namespace AtomicFileError;

// What failed, `what` holding "%1" where the path goes. The error names the path, for the caller
// to tell the user; the log line says "<file>" (or "<folder>") instead, as the path may be one
// the user chose and named.
Error failure(Code code, const QString& what, const QString& path, const QString& reason,
    QLatin1String placeholder = QLatin1String("<file>"))
{
    const QString tail = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    qCWarning(lcAtomicFile).noquote() << what.arg(placeholder) + tail;
    return Error { domain, code, what.arg(QLatin1Char('"') + path + QLatin1Char('"')) + tail };
}

Error folderFailure(Code code, const QString& what, const QString& path, const QString& reason)
{
    return failure(code, what, path, reason, QLatin1String("<folder>"));
}

QString systemReason(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString cannotWriteText()
{
    return QStringLiteral("Cannot write %1");
}

// The folder's own failure is logged where it happened, with its reason.
QString folderNotSynced()
{
    return QStringLiteral("its folder cannot be synced");
}

// ---- Temporary files: "NAME." followed by six letters or digits ----

constexpr int suffixLength = 6;

bool isTemporaryNameOf(const QByteArray& entry, const QByteArray& fileName)
{
    if (entry.size() != fileName.size() + 1 + suffixLength || !entry.startsWith(fileName)
        || entry[fileName.size()] != '.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The temporary files this process is writing now, so that a write of the same file on another
// thread does not take them for strays. A name is registered before its file is created.
class ActiveTemporaries {
public:
    static ActiveTemporaries& instance()
    {
        static ActiveTemporaries active;
        return active;
    }

    // A fresh name for a temporary file of the target, registered as active.
    QByteArray reserve(const QByteArray& target)
    {
        static constexpr char letters[]
            = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QByteArray name = target + '.';
        for (int i = 0; i < suffixLength; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        const std::scoped_lock lock(mutex_);
        names_.insert(name);
        return name;
    }
    void release(const QByteArray& name)
    {
        const std::scoped_lock lock(mutex_);
        names_.erase(name);
    }

    // Removes the temporary files of the target that no write of this process owns: they were
    // left by a process killed while it wrote.
    void removeStrays(const QByteArray& folder, const QByteArray& fileName)
    {
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            return;
        const std::scoped_lock lock(mutex_);
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (!isTemporaryNameOf(name, fileName) || names_.count(folder + '/' + name) != 0)
                continue;
            if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
                qCInfo(lcAtomicFile) << "Removed a stray temporary file of <file>";
        }
        ::closedir(dir);
    }

private:
    std::mutex mutex_;
    std::set<QByteArray> names_;
};

// A registered temporary file: removed and released unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const QByteArray& target)
    {
        // A clash with an existing name is a matter of chance: another name is tried.
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = ActiveTemporaries::instance().reserve(target);
            const int fd = ::open(name_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            error_ = fd >= 0 ? 0 : errno;
            if (fd >= 0) {
                fd_ = std::make_unique<FileDescriptor>(fd);
                return;
            }
            ActiveTemporaries::instance().release(name_);
            if (error_ != EEXIST)
                break;
        }
        name_.clear();
    }
    ~TemporaryFile()
    {
        if (name_.isEmpty())
            return;
        fd_.reset();
        if (!placed_)
            ::unlink(name_.constData());
        ActiveTemporaries::instance().release(name_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isOpen() const { return fd_ && fd_->isOpen(); }
    int openError() const { return error_; }
    FileDescriptor& descriptor() { return *fd_; }
    const QByteArray& name() const { return name_; }
    void markPlaced() { placed_ = true; }

private:
    QByteArray name_;
    std::unique_ptr<FileDescriptor> fd_;
    int error_ = 0;
    bool placed_ = false;
};

// Writes everything, going on after partial writes and interruptions; the system error or 0.
int writeAll(int fd, QByteArrayView data)
{
    const char* next = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        next += written;
        left -= written;
    }
    return 0;
}

// What the open batches have put off: the files and folders to sync when one finishes, and the
// files made since the first opened, whose later writes are put off too.
class PendingSyncs {
public:
    static PendingSyncs& instance()
    {
        static PendingSyncs pending;
        return pending;
    }

    void open()
    {
        const std::scoped_lock lock(mutex_);
        ++openBatches_;
    }

    // Whether the syncs of a write of the target may wait: a batch is open and the target is
    // new to it.
    bool defers(const QByteArray& target, bool replacesFile)
    {
        const std::scoped_lock lock(mutex_);
        return openBatches_ > 0 && (!replacesFile || madeFiles_.count(target) != 0);
    }

    // Puts off the syncs of a file just placed; false when no batch is open any more, and the
    // caller must sync it itself.
    bool record(const QByteArray& target, const QByteArray& folder)
    {
        const std::scoped_lock lock(mutex_);
        if (openBatches_ == 0)
            return false;
        madeFiles_.insert(target);
        files_.insert(target);
        folders_.insert(folder);
        return true;
    }

    // True when the folder's sync is put off.
    bool deferFolder(const QByteArray& folder)
    {
        const std::scoped_lock lock(mutex_);
        if (openBatches_ == 0)
            return false;
        folders_.insert(folder);
        return true;
    }

    // Closes one batch and hands over everything put off so far.
    void close(std::set<QByteArray>& files, std::set<QByteArray>& folders)
    {
        const std::scoped_lock lock(mutex_);
        files.swap(files_);
        folders.swap(folders_);
        if (--openBatches_ == 0)
            madeFiles_.clear();
    }

private:
    std::mutex mutex_;
    int openBatches_ = 0;
    std::set<QByteArray> madeFiles_;
    std::set<QByteArray> files_;
    std::set<QByteArray> folders_;
};

// Syncs a file's data already in place; the system error or 0. A file removed since has nothing
// left to sync.
int syncFile(const QByteArray& name)
{
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT ? 0 : errno;
    return ::fdatasync(file.get()) == 0 ? 0 : errno;
}

// The file a write really replaces: a link's target, as the link stays.
QString finalPathOf(const QFileInfo& target)
{
    return target.isSymLink() ? target.symLinkTarget() : target.absoluteFilePath();
}

} // namespace

Expected<void> syncFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const FileDescriptor folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        return folderFailure(
            cannotSync, QStringLiteral("Cannot sync the folder %1"), path, systemReason(errno));
    if (::fsync(folder.get()) != 0) {
        const int error = errno;
        // A file system that cannot sync folders at all leaves nothing more to do.
        if (error == EINVAL || error == ENOTSUP)
            return {};
        return folderFailure(
            cannotSync, QStringLiteral("Cannot sync the folder %1"), path, systemReason(error));
    }
    return {};
}

Expected<void> createFolders(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString current = folder; !QFileInfo::exists(current) && !QFileInfo(current).isSymLink();
         current = QFileInfo(current).path()) {
        missing.prepend(current);
        if (QFileInfo(current).path() == current)
            break;
    }
    for (const QString& next : missing) {
        if (::mkdir(QFile::encodeName(next).constData(), 0777) != 0 && errno != EEXIST) {
            return folderFailure(cannotCreateFolder, QStringLiteral("Cannot create the folder %1"),
                next, systemReason(errno));
        }
        // Also when another thread made it meanwhile: it must be on disk before this returns,
        // or before the open batch finishes.
        const QString parent = QFileInfo(next).path();
        if (PendingSyncs::instance().deferFolder(QFile::encodeName(parent)))
            continue;
        if (Expected<void> synced = syncFolder(parent); !synced)
            return synced.error();
    }
    if (!QFileInfo(folder).isDir())
        return folderFailure(cannotCreateFolder, QStringLiteral("Cannot create the folder %1"),
            folder, QStringLiteral("a file is in the way"));
    return {};
}

// From this size on, what is written is synced in the background while the rest comes: the
// last sync of a large file would otherwise wait for all of it at once.
constexpr qint64 backgroundSyncFrom = 2 * 1024 * 1024;

// From this size on, a file written over is freed in the background (see holdReplacedFile()).
constexpr qint64 backgroundReleaseFrom = 2 * 1024 * 1024;

namespace {

// A descriptor that keeps the large regular file at `name` in existence after it is renamed
// over, or -1. Renaming over the last name of a file frees its blocks within the rename, and a
// file system that discards freed blocks makes that wait for the disk: for a file of many
// megabytes as long as writing it did. Held, the file is freed only when the descriptor is
// closed, which the writer leaves to another thread. O_PATH opens neither data nor device, so
// that a pipe or a file the process may not read is no obstacle.
int holdReplacedFile(const QByteArray& name)
{
    FileDescriptor file(::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size < backgroundReleaseFrom)
        return -1;
    return file.release();
}

} // namespace

struct AtomicFileWriter::Temporary {
    explicit Temporary(const QByteArray& target)
        : file(target)
    {
    }
    // The system error of a background sync that failed, or 0; none runs afterwards.
    int finishBackgroundSync() { return sync ? sync->finish() : 0; }

    TemporaryFile file;
    std::optional<BackgroundSync> sync; // declared after the file: stopped before it is closed
};

AtomicFileWriter::AtomicFileWriter(QString path)
    : path_(std::move(path))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    // After the last sync: the old file is freed while the caller goes on.
    closeInBackground(replaced_);
}

Expected<void> AtomicFileWriter::open()
{
    const QFileInfo target(path_);
    if (path_.isEmpty() || target.fileName().isEmpty())
        return failure(invalidPath, cannotWriteText(), path_, QStringLiteral("not a file path"));
    if (target.isDir())
        return failure(invalidPath, cannotWriteText(), path_, QStringLiteral("it is a folder"));

    const QFileInfo finalFile(finalPathOf(target));
    folder_ = finalFile.absolutePath();
    if (!createFolders(folder_)) {
        return failure(cannotCreateFolder, cannotWriteText(), path_,
            QStringLiteral("its folder cannot be created"));
    }
    finalName_ = QFile::encodeName(finalFile.absoluteFilePath());
    ActiveTemporaries::instance().removeStrays(
        QFile::encodeName(folder_), QFile::encodeName(finalFile.fileName()));

    temporary_ = std::make_unique<Temporary>(finalName_);
    if (!temporary_->file.isOpen()) {
        const int error = temporary_->file.openError();
        temporary_.reset();
        return failure(cannotOpen, cannotWriteText(), path_, systemReason(error));
    }
    struct stat existing { };
    replacesFile_ = ::stat(finalName_.constData(), &existing) == 0;
    if (replacesFile_ && S_ISREG(existing.st_mode))
        ::fchmod(temporary_->file.descriptor().get(), existing.st_mode & 07777);
    return {};
}

Expected<void> AtomicFileWriter::append(QByteArrayView data)
{
    if (!temporary_)
        return failure(
            cannotWrite, cannotWriteText(), path_, QStringLiteral("the file is not open"));
    const int fd = temporary_->file.descriptor().get();
    if (const int error = writeAll(fd, data); error != 0)
        return failure(cannotWrite, cannotWriteText(), path_, systemReason(error));
    // The disk starts on these bytes now, so that the sync at the end has little left to wait
    // for; only a hint, whose failure the sync makes up for.
    ::sync_file_range(fd, written_, data.size(), SYNC_FILE_RANGE_WRITE);
    written_ += data.size();
    if (written_ >= backgroundSyncFrom) {
        if (!temporary_->sync)
            temporary_->sync.emplace(fd);
        temporary_->sync->request();
    }
    return {};
}

Expected<void> AtomicFileWriter::commit()
{
    if (!temporary_)
        return failure(
            cannotWrite, cannotWriteText(), path_, QStringLiteral("the file is not open"));
    // A failure the background met would not be reported to the sync below.
    if (const int error = temporary_->finishBackgroundSync(); error != 0)
        return failure(cannotWrite, cannotWriteText(), path_, systemReason(error));
    if (PendingSyncs::instance().defers(finalName_, replacesFile_))
        return commitDeferred();
    if (::fdatasync(temporary_->file.descriptor().get()) != 0)
        return failure(cannotWrite, cannotWriteText(), path_, systemReason(errno));
    if (Expected<void> placed = placeTemporary(); !placed)
        return placed;

    if (Expected<void> synced = syncFolder(folder_); !synced)
        return failure(cannotSync, cannotWriteText(), path_, folderNotSynced());
    return {};
}

Expected<void> AtomicFileWriter::placeTemporary()
{
    TemporaryFile& temporary = temporary_->file;
    if (const int error = temporary.descriptor().close(); error != 0)
        return failure(cannotWrite, cannotWriteText(), path_, systemReason(error));
    FileDescriptor replaced(holdReplacedFile(finalName_));
    if (::rename(temporary.name().constData(), finalName_.constData()) != 0)
        return failure(cannotCommit, cannotWriteText(), path_, systemReason(errno));
    replaced_ = replaced.release();
    temporary.markPlaced();
    temporary_.reset();
    return {};
}

Expected<void> AtomicFileWriter::commitDeferred()
{
    if (Expected<void> placed = placeTemporary(); !placed)
        return placed;
    if (PendingSyncs::instance().record(finalName_, QFile::encodeName(folder_)))
        return {};
    // The batch finished meanwhile: synced here, as it would have been.
    if (const int error = syncFile(finalName_); error != 0)
        return failure(cannotSync, cannotWriteText(), path_, systemReason(error));
    if (Expected<void> synced = syncFolder(folder_); !synced)
        return failure(cannotSync, cannotWriteText(), path_, folderNotSynced());
    return {};
}

SyncBatch::SyncBatch()
{
    PendingSyncs::instance().open();
}

SyncBatch::~SyncBatch()
{
    if (open_)
        finish();
}

Expected<void> SyncBatch::finish()
{
    if (!open_)
        return {};
    open_ = false;
    std::set<QByteArray> files;
    std::set<QByteArray> folders;
    PendingSyncs::instance().close(files, folders);
    // Every file and folder is synced even after a failure; the first failure is reported.
    Expected<void> outcome;
    for (const QByteArray& file : files) {
        if (const int error = syncFile(file); error != 0 && outcome)
            outcome = failure(cannotSync, QStringLiteral("Cannot sync %1"), QFile::decodeName(file),
                systemReason(error));
    }
    for (const QByteArray& folder : folders) {
        const QString path = QFile::decodeName(folder);
        if (!QFileInfo(path).isDir())
            continue; // removed since, with its parent synced then
        if (Expected<void> synced = syncFolder(path); !synced && outcome)
            outcome = synced.error();
    }
    return outcome;
}

Expected<void> writeFileAtomically(const QString& path, const QByteArray& data)
{
    AtomicFileWriter file(path);
    if (Expected<void> opened = file.open(); !opened)
        return opened;
    if (Expected<void> appended = file.append(data); !appended)
        return appended;
    return file.commit();
}
