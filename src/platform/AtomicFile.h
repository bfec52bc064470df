#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

// The one way the program writes a file: the data goes to a temporary file beside the target,
// is flushed, and then renamed over the target, so a reader sees the old file or the new one and
// never a part of either. Missing parent folders are created. On failure the old file is left
// whole and the Error (domain "AtomicFile") names the path and the reason.
Expected<void> writeFileAtomically(const QString& path, const QByteArray& data);

namespace AtomicFileError {
inline constexpr const char* domain = "AtomicFile";
enum Code : int {
    invalidPath = 1,
    cannotCreateFolder = 2,
    cannotOpen = 3,
    cannotWrite = 4,
    cannotCommit = 5,
};
} // namespace AtomicFileError
