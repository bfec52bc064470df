#pragma once

#include "appstate/ExportData.h"
#include "platform/Error.h"

#include <QString>

// Reading a lumidoc document from a file, with every size bounded before memory is set aside:
// the file must be a regular file of at most maxFileSize bytes, and the container refuses
// payload sizes beyond its own bound. Safe on any thread.
namespace DocumentFile {

inline constexpr qint64 maxFileSize = qint64(512) * 1024 * 1024;
inline constexpr const char* errorDomain = "DocumentFile";

enum ErrorCode : int {
    cannotRead = 1, // missing, not a regular file, unreadable
    tooLarge = 2,
    notADocument = 3, // not the JSON of a compressed document
    damaged = 4, // the payload does not decompress or does not decode
};

// The payload of the document at the path. The error's message is meant for the user.
Expected<SharedImagesExportData> read(const QString& path);

} // namespace DocumentFile
