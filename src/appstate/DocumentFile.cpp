/*
 * Moves a whole document between a file and memory. Reading goes through file bytes, container,
 * decompressed JSON and payload, and each stage is emptied once the next exists, because a
 * document full of pictures would otherwise be held several times over. Writing runs the stages in
 * reverse and streams the container's JSON into an atomic writer. Failures while reading become
 * this namespace's own error codes; writing passes on the errors of the encoder, the compressor
 * and the file.
 */
#include "appstate/DocumentFile.h"

#include "appstate/CompressedExportData.h"
#include "appstate/JsonCodec.h"
#include "platform/AtomicFile.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDocumentFile, "app.lumivo.DocumentFile")

namespace {

Error documentError(DocumentFile::ErrorCode code, const QString& message)
{
    return Error { QString::fromLatin1(DocumentFile::errorDomain), int(code), message };
}

Expected<QByteArray> readBytes(const QString& path)
{
    // Messages carry the file name alone, not the full path.
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    if (!info.exists())
        return documentError(
            DocumentFile::cannotRead, QStringLiteral("The file \"%1\" does not exist.").arg(name));
    // A device or a pipe has no size to check and may never end.
    if (!info.isFile())
        return documentError(
            DocumentFile::cannotRead, QStringLiteral("\"%1\" is not a regular file.").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return documentError(DocumentFile::cannotRead,
            QStringLiteral("The file \"%1\" could not be read: %2").arg(name, file.errorString()));
    // Exactly 512 MiB is still accepted; one byte more is refused before any buffer is allocated.
    const qint64 size = file.size();
    if (size > DocumentFile::maxFileSize)
        return documentError(DocumentFile::tooLarge,
            QStringLiteral("The file \"%1\" is larger than %2 MiB.")
                .arg(name)
                .arg(DocumentFile::maxFileSize / (1024 * 1024)));
    // Read by the real size: a buffer sized by the bound would reserve it whatever the file.
    QByteArray bytes(size, Qt::Uninitialized);
    // An empty file skips the read and yields an empty array. A read may also return fewer bytes
    // than size() promised, so the truncate below cuts off the uninitialized tail.
    const qint64 read = size > 0 ? file.read(bytes.data(), size) : 0;
    if (read < 0)
        return documentError(DocumentFile::cannotRead,
            QStringLiteral("The file \"%1\" could not be read: %2").arg(name, file.errorString()));
    bytes.truncate(read);
    return bytes;
}

} // namespace

namespace DocumentFile {

QStringList extensions()
{
    return { QStringLiteral("lumidoc"), QStringLiteral("kestrova") };
}

bool hasDocumentExtension(const QString& path)
{
    // suffix() is the part after the last dot, so "plan.v2.lumidoc" counts as "lumidoc". The
    // comparison is case-sensitive.
    return extensions().contains(QFileInfo(path).suffix());
}

Expected<SharedImagesExportData> read(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    qCDebug(lcDocumentFile) << "Reading a document";
    Expected<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return bytes.error();
    qCDebug(lcDocumentFile).noquote() << QStringLiteral("Data size: %1 bytes").arg(bytes->size());

    qCDebug(lcDocumentFile) << "Attempting to decode compressed data";
    Expected<CompressedExportData> container = decodeJson<CompressedExportData>(*bytes);
    *bytes = QByteArray();
    // The decoder's own message goes to the log, passed through withoutUserFile with the path; the
    // user gets a plain sentence instead.
    if (!container) {
        qCWarning(lcDocumentFile).noquote()
            << "Not a document:" << Logging::withoutUserFile(container.error().message, path);
        return documentError(
            notADocument, QStringLiteral("The file \"%1\" is not a Lumivo document.").arg(name));
    }

    qCDebug(lcDocumentFile) << "Decompressing data";
    // Calls decompress() and decodes separately, where payload() would do both, so that the
    // compressed bytes can be released between the two steps.
    Expected<QByteArray> json = container->decompress();
    container->compressedData = QByteArray();
    if (!json)
        return documentError(damaged,
            QStringLiteral("The file \"%1\" is damaged (%2).").arg(name, json.error().message));

    qCDebug(lcDocumentFile) << "Decoding as SharedImagesExportData";
    Expected<SharedImagesExportData> payload = decodeJson<SharedImagesExportData>(*json);
    *json = QByteArray();
    if (!payload) {
        qCWarning(lcDocumentFile).noquote()
            << "The document's content does not decode:"
            << Logging::withoutUserFile(payload.error().message, path);
        return documentError(damaged,
            QStringLiteral("The file \"%1\" is damaged: its content is not a board, folder or "
                           "workspace.")
                .arg(name));
    }
    qCDebug(lcDocumentFile).noquote()
        << "Successfully decoded file. Type:" << rawValue(payload->exportData.type);
    return payload;
}

Expected<qint64> write(const QString& path, SharedImagesExportData payload)
{
    // Copied first because the payload is reset below, which puts its type back to board; read
    // after that, a folder would be labelled as a board.
    const ExportType type = payload.exportData.type;
    Expected<QByteArray> json = encodeJson(payload);
    if (!json)
        return json.error();
    // The JSON now holds everything, so the pictures are freed before compression needs memory of
    // its own.
    payload = SharedImagesExportData();
    const Expected<CompressedExportData> packed
        = CompressedExportData::fromJson(type, std::move(*json));
    if (!packed)
        return packed.error();

    AtomicFileWriter file(path);
    Expected<void> written = file.open();
    if (!written)
        return written.error();
    qint64 size = 0;
    // The callback has no way to stop the encoder, so after a failed append it skips the remaining
    // pieces and keeps the first error in written. size is returned only when every append and the
    // commit succeeded.
    const Expected<void> encoded = encodeJsonInto(*packed, [&](QByteArrayView piece) {
        size += piece.size();
        if (written)
            written = file.append(piece);
    });
    if (!encoded)
        return encoded.error();
    // Commits only after a complete encoding and without a failed append, so a partial text is
    // never committed.
    if (written)
        written = file.commit();
    if (!written)
        return written.error();
    return size;
}

} // namespace DocumentFile
