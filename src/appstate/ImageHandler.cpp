#include "appstate/ImageHandler.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace {

// Megabytes Qt's readers may allocate for one picture: a picture within our pixel limit fits at
// four bytes a pixel.
constexpr int readerAllocationLimitMB = 256;
constexpr double dotsPerMeterAt72Dpi = 72.0 / 0.0254;

void setReaderAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(readerAllocationLimitMB); });
}

bool isLowerHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool isHex(QChar c)
{
    return isLowerHex(c) || (c >= u'A' && c <= u'F');
}

bool isFullyOpaque(const QImage& argb32)
{
    for (int y = 0; y < argb32.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb32.constScanLine(y));
        for (int x = 0; x < argb32.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

// Pixels only: a fresh image of a fixed format with no text, no colour space and a resolution
// that follows the pixel density alone.
QImage canonicalImage(const QImage& image)
{
    QImage source = image;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);
    // An opaque picture is the same picture whether or not its format has an alpha channel.
    QImage::Format format = QImage::Format_RGB32;
    if (source.hasAlphaChannel()) {
        source.convertTo(QImage::Format_ARGB32);
        if (!isFullyOpaque(source))
            format = QImage::Format_ARGB32;
    }
    source.convertTo(format);
    QImage canonical
        = QImage(source.constBits(), source.width(), source.height(), source.bytesPerLine(), format)
              .copy();
    const int dotsPerMeter = int(std::lround(dotsPerMeterAt72Dpi * image.devicePixelRatio()));
    canonical.setDotsPerMeterX(dotsPerMeter);
    canonical.setDotsPerMeterY(dotsPerMeter);
    return canonical;
}

Expected<QImage> readWithLimits(QImageReader& reader, const QString& what)
{
    setReaderAllocationLimit();
    const QSize size = reader.size();
    if (size.isValid()) {
        const qint64 pixels = qint64(size.width()) * size.height();
        if (size.width() > ImageHandler::maxImageSide || size.height() > ImageHandler::maxImageSide
            || pixels > ImageHandler::maxImagePixels) {
            return makeImageError(ImageError::imageTooLarge,
                QStringLiteral("%1 is %2 × %3 pixels; pictures larger than %4 pixels a side or "
                               "%5 megapixels are refused")
                    .arg(what)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(ImageHandler::maxImageSide)
                    .arg(ImageHandler::maxImagePixels / (1024 * 1024)));
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("%1 cannot be read: %2").arg(what, reader.errorString()));
    }
    return image;
}

} // namespace

QString imageErrorName(ImageError error)
{
    switch (error) {
    case ImageError::conversionFailed:
        return QStringLiteral("conversionFailed");
    case ImageError::fileNotFound:
        return QStringLiteral("fileNotFound");
    case ImageError::imageTooLarge:
        return QStringLiteral("imageTooLarge");
    }
    return QStringLiteral("unknown");
}

Error makeImageError(ImageError error, const QString& message)
{
    return Error { QStringLiteral("ImageError"), int(error),
        message.isEmpty() ? imageErrorName(error) : message };
}

Expected<QByteArray> ImageHandler::convertToPreferredFormat(const QImage& image)
{
    if (image.isNull())
        return makeImageError(ImageError::conversionFailed);
    const QImage canonical = canonicalImage(image);
    if (canonical.isNull())
        return makeImageError(ImageError::conversionFailed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canonical)) {
        return makeImageError(ImageError::conversionFailed,
            QStringLiteral("conversionFailed: %1").arg(writer.errorString()));
    }
    return png;
}

Expected<QImage> ImageHandler::loadImage(const QString& folder, const QString& id)
{
    if (!isValidImageId(id))
        return makeImageError(ImageError::fileNotFound);
    std::optional<Error> refusal;
    for (const char* extension : { ".png", ".tiff" }) {
        const QString path = folder + '/' + id + QLatin1String(extension);
        if (!QFileInfo::exists(path))
            continue;
        Expected<QImage> image = loadImageFile(path);
        if (image)
            return image;
        if (image.error().code == int(ImageError::imageTooLarge))
            refusal = image.error();
    }
    return refusal ? *refusal : makeImageError(ImageError::fileNotFound);
}

Expected<QImage> ImageHandler::loadImageFile(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return readWithLimits(reader, QStringLiteral("The picture %1").arg(path));
}

Expected<QImage> ImageHandler::decodeImage(const QByteArray& data)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return readWithLimits(reader, QStringLiteral("The picture"));
}

bool ImageHandler::isValidImageId(const QString& id)
{
    if (id.size() == 64)
        return std::all_of(id.begin(), id.end(), isLowerHex);
    if (id.size() != 36)
        return false;
    for (int i = 0; i < id.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? id[i] != u'-' : !isHex(id[i]))
            return false;
    }
    return true;
}
