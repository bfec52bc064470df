/*
 * Finds, lists and copies the pictures parked as PNG files, with the image id as the file's base
 * name. The folder is looked at afresh on each call and no state is kept between calls, so a
 * listed id may be gone by the time it is copied.
 */
#include "appstate/ParkedImages.h"

#include "appstate/ImageHandler.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

namespace {

// A parked file is read whole to be copied; no picture within the pixel limits needs more.
constexpr qint64 maxParkedFileSize = qint64(512) * 1024 * 1024;

Error parkedImageError(const QString& message)
{
    return Error { QStringLiteral("ParkedImages"), 1, message };
}

} // namespace

QString ParkedImages::path(const QString& imageId)
{
    return Paths::tempImagesDir() + QLatin1Char('/') + imageId + QStringLiteral(".png");
}

QSet<QString> ParkedImages::ids()
{
    QSet<QString> ids;
    const QStringList names
        = QDir(Paths::tempImagesDir())
              .entryList({ QStringLiteral("*.png") }, QDir::Files | QDir::NoSymLinks);
    for (const QString& name : names) {
        // Takes off the four characters of ".png": "abc.png" gives "abc", which is listed only if
        // it is a valid image id.
        const QString id = name.chopped(4);
        if (ImageHandler::isValidImageId(id))
            ids.insert(id);
    }
    return ids;
}

Expected<void> ParkedImages::copyTo(const QString& imageId, const QString& folder)
{
    const QString from = path(imageId);
    QFile file(from);
    // Asked before opening, so an oversized file is not read into memory. A missing file has size
    // 0 here and fails at open instead.
    if (file.size() > maxParkedFileSize)
        return parkedImageError(
            QStringLiteral("\"%1\" is larger than %2 bytes").arg(from).arg(maxParkedFileSize));
    if (!file.open(QIODevice::ReadOnly))
        return parkedImageError(
            QStringLiteral("cannot open \"%1\": %2").arg(from, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll gives whatever it got before a failure, so without this check a cut-off picture
    // could be written.
    if (file.error() != QFileDevice::NoError)
        return parkedImageError(
            QStringLiteral("cannot read \"%1\": %2").arg(from, file.errorString()));
    return writeFileAtomically(folder + QLatin1Char('/') + imageId + QStringLiteral(".png"), bytes);
}
