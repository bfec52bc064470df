/*
 * Zips a package in memory with libzip and passes the bytes to an atomic file write. zip opens an
 * archive over a memory source, adds the entries, closes the archive into the source and reads the
 * result back through readSource. write zips first, so a package that cannot be zipped never
 * reaches the destination. Failures of libzip become an Error through zipError, which puts the
 * failed step before libzip's own text.
 */
#include "commands/SketchArchive.h"

#include "platform/AtomicFile.h"

#include <zip.h>

#include <memory>

namespace {

Error zipError(const QString& step, zip_error_t* error)
{
    return Error { QString::fromLatin1(SketchArchive::domain), zip_error_code_zip(error),
        QStringLiteral("%1: %2").arg(step, QString::fromUtf8(zip_error_strerror(error))) };
}

// Gives up one reference; libzip frees the source when the last one is gone.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
// Drops an archive that was not closed, without writing it; the early returns of zip rely on this.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Reads the whole of an in-memory source once the archive is closed into it.
Expected<QByteArray> readSource(zip_source_t* source)
{
    if (zip_source_open(source) < 0)
        return zipError(QStringLiteral("Could not read the archive"), zip_source_error(source));
    QByteArray bytes;
    // The size is not known beforehand, so it is taken from the position at the end before going
    // back to the start.
    bool ok = zip_source_seek(source, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? zip_source_tell(source) : -1;
    ok = ok && size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(qsizetype(size));
        // A short read counts as a failure, since the bytes would end in the middle of the
        // archive.
        ok = zip_source_read(source, bytes.data(), zip_uint64_t(size)) == size;
    }
    if (!ok) {
        // Taken before the close, while the source still holds the error of the failed step.
        Error error
            = zipError(QStringLiteral("Could not read the archive"), zip_source_error(source));
        zip_source_close(source);
        return error;
    }
    zip_source_close(source);
    return bytes;
}

} // namespace

bool SketchPackage::contains(const QString& path) const
{
    for (const Entry& entry : entries) {
        if (entry.path == path)
            return true;
    }
    return false;
}

void SketchPackage::addOnce(const QString& path, const QByteArray& data)
{
    if (!contains(path))
        add(path, data);
}

namespace SketchArchive {

Expected<QByteArray> zip(const SketchPackage& package)
{
    zip_error_t error;
    zip_error_init(&error);
    // A null buffer of length 0 makes an empty source, which grows when the archive is closed into
    // it.
    std::unique_ptr<zip_source_t, SourceFree> memory(
        zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!memory) {
        Error failure = zipError(QStringLiteral("Could not start the archive"), &error);
        zip_error_fini(&error);
        return failure;
    }
    std::unique_ptr<zip_t, ArchiveDiscard> archive(
        zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        Error failure = zipError(QStringLiteral("Could not start the archive"), &error);
        zip_error_fini(&error);
        return failure;
    }
    zip_error_fini(&error);
    // The archive takes the source on success; it stays ours to read afterwards.
    zip_source_keep(memory.get());

    for (const SketchPackage::Entry& entry : package.entries) {
        // The entry reads the bytes when the archive is closed; the package outlives that.
        zip_source_t* data
            = zip_source_buffer(archive.get(), entry.data.constData(), entry.data.size(), 0);
        const QByteArray name = entry.path.toUtf8();
        if (!data || zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            // Ownership passes to the archive only when the add succeeds, so a refused source is
            // still ours to free.
            if (data)
                zip_source_free(data);
            return zipError(
                QStringLiteral("Could not add %1").arg(entry.path), zip_get_error(archive.get()));
        }
    }
    if (zip_close(archive.get()) < 0)
        return zipError(
            QStringLiteral("Could not finish the archive"), zip_get_error(archive.get()));
    // A successful close has already freed the archive, so discarding it as well would free it
    // twice. After a failed close it is still open and the deleter discards it.
    archive.release(); // closed
    return readSource(memory.get());
}

Expected<void> write(const QString& destination, const SketchPackage& package)
{
    Expected<QByteArray> bytes = zip(package);
    if (!bytes)
        return bytes.error();
    Expected<void> written = writeFileAtomically(destination, *bytes);
    if (!written) {
        // Only the domain is replaced; the rest of the file error is passed on as it came.
        Error error = written.error();
        error.domain = QString::fromLatin1(domain);
        return error;
    }
    return {};
}

} // namespace SketchArchive
