/*
 * Makes prepared pictures out of files, raw bytes and mime data, or returns an error that says
 * what was refused. Mime data is handled in two steps: takePicture() pulls out bytes or an image,
 * and readPicture() works on that result alone, without the mime object. Files and bytes are held
 * against the byte limit before they are decoded.
 */
#include "utils/DroppedImageReader.h"

#include "appstate/ImageHandler.h"
#include "platform/FileReading.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

QString megabytes(qint64 bytes)
{
    // One MB is 1024 × 1024 bytes here, without decimals: 300000000 bytes read as "286".
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0);
}

Error tooLarge(const QString& what, qint64 bytes, qint64 maximumBytes)
{
    return makeImageError(ImageError::imageTooLarge,
        QStringLiteral("%1 is %2 MB; pictures larger than %3 MB are not taken.")
            .arg(what, megabytes(bytes), megabytes(maximumBytes)));
}

} // namespace

Expected<PreparedPicture> DroppedImageReader::readFile(const QString& path, qint64 byteLimit)
{
    const QFileInfo file(path);
    const QString what = QStringLiteral("The file %1").arg(file.fileName());
    if (!file.exists() || !file.isFile()) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("%1 is not a file that can be read.").arg(what));
    }
    // A file of exactly the limit passes. The limit also goes to the read below, as the size can
    // change between this check and the reading.
    if (file.size() > byteLimit)
        return tooLarge(what, file.size(), byteLimit);
    const Expected<QByteArray> bytes = readWholeFile(path, byteLimit);
    if (!bytes) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("%1 cannot be read: %2").arg(what, bytes.error().message));
    }
    return PreparedPicture::fromBytes(*bytes, what);
}

Expected<PreparedPicture> DroppedImageReader::decode(const QByteArray& data, qint64 byteLimit)
{
    if (data.size() > byteLimit)
        return tooLarge(QStringLiteral("The dropped picture"), data.size(), byteLimit);
    return PreparedPicture::fromBytes(data);
}

QStringList DroppedImageReader::localFiles(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QString DroppedImageReader::pictureFormat(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("image/")))
            return format;
    }
    return {};
}

DroppedImageReader::PictureData DroppedImageReader::takePicture(const QMimeData& data)
{
    // Bytes take precedence: when an image type is offered, the picture in memory is not fetched
    // and stays null.
    if (const QString format = pictureFormat(data); !format.isEmpty())
        return { data.data(format), {} };
    // The cast gives a null image when the data holds none, which readPicture() turns into an
    // error.
    return { {}, qvariant_cast<QImage>(data.imageData()) };
}

Expected<PreparedPicture> DroppedImageReader::readPicture(const PictureData& data, qint64 byteLimit)
{
    // The byte limit concerns only this branch; a picture already in memory has no encoded size to
    // compare.
    if (!data.bytes.isEmpty())
        return decode(data.bytes, byteLimit);
    if (data.image.isNull())
        return makeImageError(
            ImageError::conversionFailed, QStringLiteral("The picture holds no image."));
    return PreparedPicture::fromImage(data.image);
}
