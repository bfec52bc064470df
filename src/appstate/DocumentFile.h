#pragma once

#include "appstate/ExportData.h"
#include "platform/Error.h"

#include <QString>

// Writing a lumidoc document to a file, and reading one with every size bounded before memory is
// set aside: the file must be a regular file of at most maxFileSize bytes, and the container
// refuses payload sizes beyond its own bound. Safe on any thread.
namespace DocumentFile {

inline constexpr qint64 maxFileSize = qint64(512) * 1024 * 1024;
inline constexpr const char* errorDomain = "DocumentFile";

enum ErrorCode : int {
    cannotRead = 1, // missing, not a regular file, unreadable
    tooLarge = 2,
    notADocument = 3, // not the JSON of a compressed document
    damaged = 4, // the payload does not decompress or does not decode
};

// Whether the path names a document by its extension: "lumidoc", or "kestrova" of the earlier
// product's documents, written exactly so (an upper-case extension is no document's).
bool hasDocumentExtension(const QString& path);

// The payload of the document at the path. The error's message is meant for the user. Each
// stage of the file (its bytes, the compressed data, the payload's text) is let go as soon as
// the next is made.
Expected<SharedImagesExportData> read(const QString& path);

// Writes the payload as a document at the path, atomically; the size of the file. The payload's
// pictures are let go once they are encoded, before the text is compressed, and the file is
// written as it is encoded.
Expected<qint64> write(const QString& path, SharedImagesExportData payload);

} // namespace DocumentFile
