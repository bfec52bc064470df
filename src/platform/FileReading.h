#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

// Reads a whole regular file of at most maxBytes bytes. The size is taken from the open file
// and checked against the limit before any memory is taken; the buffer is sized by the file,
// never by the limit. A link is followed. A file that is not a regular file, is larger than the
// limit or changes its size while it is read is refused with an Error (domain "FileRead"); so
// is a file for which no memory can be had (outOfMemory: it says nothing of the file).
Expected<QByteArray> readWholeFile(const QString& path, qint64 maxBytes);

namespace FileReadError {
inline constexpr const char* domain = "FileRead";
enum Code : int {
    cannotOpen = 1,
    notAFile = 2,
    tooLarge = 3,
    cannotRead = 4,
    outOfMemory = 5,
};
} // namespace FileReadError
