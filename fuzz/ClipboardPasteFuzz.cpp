// What a paste reads from the clipboard when another program copied last: the data under the
// type the input chooses (pictures of any kind, Qt's own picture, text). A picture read is
// within the picture limits; a refused one says why.
#include "FuzzSupport.h"

#include "appstate/ImageHandler.h"
#include "utils/DroppedImageReader.h"

#include <QImage>
#include <QMimeData>

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::array<const char*, 9> types { "image/png", "image/jpeg", "image/gif",
        "image/bmp", "image/webp", "image/tiff", "image/svg+xml", "image/x-unknown", "text/plain" };
    fuzz::Input input(data, size);
    const char* type = types[input.choice(unsigned(types.size()))];
    const bool withMarker = input.byte() & 1;
    const QByteArray bytes = input.rest();

    QMimeData offered;
    offered.setData(QString::fromLatin1(type), bytes);
    if (withMarker)
        offered.setData(QStringLiteral("application/x-lumivo-copy"), bytes.left(20));
    const QString format = DroppedImageReader::pictureFormat(offered);
    fuzz::require(format.isEmpty() == !QString::fromLatin1(type).startsWith(u"image/"),
        "a picture type is found where one is offered");
    if (format.isEmpty())
        return 0;
    const Expected<PreparedPicture> picture = DroppedImageReader::readPicture(
        DroppedImageReader::takePicture(offered), DroppedImageReader::maximumBytes);
    if (!picture) {
        fuzz::require(!picture.error().message.isEmpty(), "a refused picture says why");
        return 0;
    }
    fuzz::require(picture.value().picture && !picture.value().picture->isNull(),
        "a picture read holds an image");
    fuzz::require(ImageHandler::isWithinLimits(picture.value().picture->size()),
        "a picture read is within the picture limits");
    return 0;
}
