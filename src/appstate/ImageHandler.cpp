#include "appstate/ImageHandler.h"

#include "appstate/ImageResolution.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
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
// that follows the pixel ratio alone.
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
    const int dotsPerMeter = ImageResolution::dotsPerMeter(image.devicePixelRatio());
    canonical.setDotsPerMeterX(dotsPerMeter);
    canonical.setDotsPerMeterY(dotsPerMeter);
    return canonical;
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// The picture with the pixel ratio its file states (1 when it states none), so that it keeps
// its size in points.
Expected<QImage> readWithLimits(QIODevice& device, const QString& what)
{
    setReaderAllocationLimit();
    const std::optional<double> pixelRatio = ImageResolution::readPixelRatio(device);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const auto tooLarge = [&what](QSize size) {
        return makeImageError(ImageError::imageTooLarge,
            QStringLiteral("%1 is %2 pixels; pictures larger than %3 pixels a side or "
                           "%4 megapixels are refused")
                .arg(what, sizeText(size))
                .arg(ImageHandler::maxImageSide)
                .arg(ImageHandler::maxImagePixels / (1024 * 1024)));
    };
    const QSize size = reader.size();
    if (size.isValid() && !ImageHandler::isWithinLimits(size))
        return tooLarge(size);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("%1 cannot be read: %2").arg(what, reader.errorString()));
    }
    // A header may give no size, or one that is not the picture's (a bitmap stored bottom-up
    // with a negative height): the picture read is held to the limits too.
    if (!ImageHandler::isWithinLimits(image.size()))
        return tooLarge(image.size());
    image.setDevicePixelRatio(pixelRatio.value_or(1));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return makeImageError(ImageError::fileNotFound,
            QStringLiteral("The picture %1 cannot be read: %2").arg(path, file.errorString()));
    }
    return readWithLimits(file, QStringLiteral("The picture %1").arg(path));
}

Expected<QImage> ImageHandler::decodeImage(const QByteArray& data, const QString& what)
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readWithLimits(buffer, what.isEmpty() ? QStringLiteral("The picture") : what);
}

bool ImageHandler::isWithinLimits(QSize size)
{
    return size.width() <= maxImageSide && size.height() <= maxImageSide
        && qint64(size.width()) * size.height() <= maxImagePixels;
}

Expected<QImage> ImageHandler::fitWithinLimits(const QImage& image)
{
    if (image.isNull() || isWithinLimits(image.size()))
        return image;
    const double width = image.width();
    const double height = image.height();
    const double scale = std::min({ maxImageSide / width, maxImageSide / height,
        std::sqrt(double(maxImagePixels) / (width * height)) });
    // Whole hundredths, which the stored resolution gives back exactly; rounded down, so that
    // the pixels stay within the limits.
    const double ratio = std::floor(image.devicePixelRatio() * scale * 100) / 100;
    // Whole pixels, rounded down, save that a whole number missed by a rounding error counts.
    const auto pixels = [&](double length) {
        return std::max(1, int(std::floor(length * ratio / image.devicePixelRatio() + 1e-6)));
    };
    const QSize fitted(pixels(width), pixels(height));
    if (ratio < ImageResolution::minPixelRatio || !isWithinLimits(fitted)) {
        return makeImageError(ImageError::imageTooLarge,
            QStringLiteral("The picture is %1 pixels, too large to be scaled down to fit")
                .arg(sizeText(image.size())));
    }
    QImage scaled = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return makeImageError(ImageError::conversionFailed);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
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
