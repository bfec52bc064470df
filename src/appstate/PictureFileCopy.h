#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QString>

// Board picture files copied as they are. Items name their picture by its file name, which need
// not be the hash of the program's own PNG form of it (an older TIFF file, a file of an earlier
// version or of another encoder), so a picture that moves to another board keeps its bytes and
// its name.
class PictureFileCopy {
public:
    PictureFileCopy() = delete;

    // No picture within the pixel limits has a larger file.
    static constexpr qint64 maxFileSize = qint64(512) * 1024 * 1024;

    // Copies the file to the target, byte for byte and atomically, once it is known to be a
    // picture: a regular file, not a link, of at most maxFileSize bytes that decodes within the
    // picture limits. A target that exists (or is a link) is never written over. The picture as
    // decoded, or why nothing was copied.
    static Expected<QImage> copy(const QString& from, const QString& to);
};
