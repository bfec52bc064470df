/*
 * Builds a PreparedPicture from an image in memory or from encoded bytes. Both ways lead to
 * converted(), except for PNG bytes, which are kept untouched. The id is the hash of the stored
 * bytes, so it has to be computed after they are final.
 */
#include "appstate/PreparedPicture.h"

#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "platform/UuidText.h"

#include <QUuid>

namespace {

bool isPng(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n"));
}

// The picture with its stored form, held as that form reads back; a picture that cannot be
// converted is held as it is, without one.
PreparedPicture converted(QImage image)
{
    PreparedPicture prepared;
    const Expected<QByteArray> png = ImageHandler::convertToPreferredFormat(image);
    // No stored form means nothing to hash, so the id is a new random one and png stays empty.
    if (!png) {
        prepared.id = uuidString(QUuid::createUuid());
        prepared.picture = std::make_shared<const QImage>(std::move(image));
        return prepared;
    }
    prepared.png = *png;
    prepared.id = ImageHasher::hash(prepared.png);
    // If the new PNG cannot be read back, the source image is held instead, with the PNG and its
    // id kept.
    Expected<QImage> readBack = ImageHandler::decodeImage(prepared.png);
    prepared.picture
        = std::make_shared<const QImage>(readBack ? std::move(readBack).value() : std::move(image));
    return prepared;
}

} // namespace

Expected<PreparedPicture> PreparedPicture::fromImage(QImage image)
{
    if (image.isNull())
        return makeImageError(
            ImageError::conversionFailed, QStringLiteral("The picture holds no image."));
    if (ImageHandler::isWithinLimits(image.size()))
        return converted(std::move(image));
    // Only this path sets scaledFrom; a picture already within the limits leaves it empty.
    const QSize original = image.size();
    Expected<QImage> fitted = ImageHandler::fitWithinLimits(image);
    if (!fitted)
        return fitted.error();
    PreparedPicture prepared = converted(std::move(fitted).value());
    prepared.scaledFrom = original;
    return prepared;
}

Expected<PreparedPicture> PreparedPicture::fromBytes(const QByteArray& bytes, const QString& what)
{
    Expected<QImage> image = ImageHandler::decodeImage(bytes, what);
    if (!image)
        return image.error();
    // Decoding comes first, so bytes with just a PNG signature have already failed above.
    if (!isPng(bytes))
        return converted(std::move(image).value());
    PreparedPicture prepared;
    prepared.picture = std::make_shared<const QImage>(std::move(image).value());
    prepared.png = bytes;
    prepared.id = ImageHasher::hash(bytes);
    return prepared;
}
