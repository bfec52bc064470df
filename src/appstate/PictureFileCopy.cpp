/*
 * Copies a picture file by reading it whole, decoding it as proof that it is a picture, and
 * writing the same bytes to the target.
 */
#include "appstate/PictureFileCopy.h"

#include "appstate/ImageHandler.h"
#include "platform/AtomicFile.h"
#include "platform/FileReading.h"

#include <QFileInfo>

namespace {

Error copyError(const QString& message)
{
    return Error { QStringLiteral("PictureFileCopy"), 1, message };
}

} // namespace

Expected<QImage> PictureFileCopy::copy(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    // isFile follows links, so a link to a regular file has to be asked for separately.
    if (source.isSymLink() || !source.isFile())
        return copyError(QStringLiteral("the picture is not a regular file"));
    const QFileInfo target(to);
    // exists is false for a link whose target is gone; isSymLink catches that case.
    if (target.exists() || target.isSymLink())
        return copyError(QStringLiteral("a file of that name is there already"));
    Expected<QByteArray> bytes = readWholeFile(from, maxFileSize);
    if (!bytes)
        return bytes.error();
    Expected<QImage> picture = ImageHandler::decodeImage(*bytes);
    if (!picture)
        return picture.error();
    if (Expected<void> written = writeFileAtomically(to, *bytes); !written)
        return written.error();
    return picture;
}
