#include "utils/DroppedImageReader.h"

#include "appstate/ImageHandler.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 0);
}

Error tooLarge(const QString& what, qint64 bytes, qint64 maximumBytes)
{
    return makeImageError(ImageError::imageTooLarge,
        QStringLiteral("%1 is %2 MB; pictures larger than %3 MB are not taken.")
            .arg(what, megabytes(bytes), megabytes(maximumBytes)));
}

} // namespace

Expected<QImage> DroppedImageReader::readFile(const QString& path, qint64 byteLimit)
{
    const QFileInfo file(path);
    const QString what = QStringLiteral("The file %1").arg(file.fileName());
    if (!file.exists() || !file.isFile()) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("%1 is not a file that can be read.").arg(what));
    }
    if (file.size() > byteLimit)
        return tooLarge(what, file.size(), byteLimit);
    return ImageHandler::loadImageFile(path);
}

Expected<QImage> DroppedImageReader::decode(const QByteArray& data, qint64 byteLimit)
{
    if (data.size() > byteLimit)
        return tooLarge(QStringLiteral("The dropped picture"), data.size(), byteLimit);
    return ImageHandler::decodeImage(data);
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

Expected<QImage> DroppedImageReader::readPicture(const QMimeData& data, qint64 byteLimit)
{
    if (const QString format = pictureFormat(data); !format.isEmpty())
        return decode(data.data(format), byteLimit);
    const QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return makeImageError(
            ImageError::conversionFailed, QStringLiteral("The picture holds no image."));
    return ImageHandler::fitWithinLimits(image);
}
