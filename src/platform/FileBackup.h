#pragma once

#include "platform/Error.h"

#include <QString>

// Keeps the bytes a file holds now under another name in the same folder, replacing what that
// name held, so that a later write of the file cannot lose them. Where the file system allows,
// the copy is a second link to the same data (nothing is read or copied, whatever the size);
// elsewhere the bytes are copied (refused beyond copyLimit bytes). A link is followed. The copy
// appears whole or not at all, and its folder is synced. A missing file is an Error
// (domain "FileBackup").
Expected<void> keepCopyOfFile(const QString& path, const QString& copyPath, qint64 copyLimit);

namespace FileBackupError {
inline constexpr const char* domain = "FileBackup";
enum Code : int {
    missing = 1,
    cannotCopy = 2,
};
} // namespace FileBackupError
