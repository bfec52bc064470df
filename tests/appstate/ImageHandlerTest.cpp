/*
 * Checks how ImageHandler turns pictures into PNG bytes, reads them back, bounds their size and
 * finds them by id in a folder. The helpers draw a small picture, set its pixel ratio or dots per
 * metre, and rewrite the resolution chunk of a finished PNG. Tests then encode, decode and compare
 * bytes, pixel sizes and ratios, since equal bytes are what keeps an image id the same. Tests that
 * need files use ImageHandlerFiles, whose folder lies in a temporary home.
 */
#include "appstate/ImageHandler.h"
#include "ImageFileTestSupport.h"

#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Mixes transparent, half-transparent and opaque pixels, so a loss of alpha would show in the
// bytes. The size is a parameter because some tests tell pictures apart by it alone.
QImage picture(int width = 40, int height = 30, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 3, width / 2, height / 2, QColor(200, 30, 60, 180));
    painter.setPen(QColor(10, 120, 250));
    painter.drawLine(0, 0, width - 1, height - 1);
    return image;
}

// A picture file whose header claims a size far beyond what is accepted; its pixels are never
// there, so only a reader that trusts the header would try to allocate them.
QByteArray hugePortableBitmap()
{
    return QByteArray("P4\n10000 10000\n") + QByteArray(64, '\0');
}

// The CRC-32 that PNG puts after each chunk, worked out bit by bit. A rewritten chunk needs a
// matching one, or a reader may reject it for its checksum before looking at the resolution.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and
        // would flip the upper 24 bits as well.
        crc ^= quint8(byte);
        // The subtraction makes a mask from the lowest bit: 1 gives all ones, so the polynomial is
        // mixed in, and 0 gives zero, so the value is only shifted.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with its pHYs chunk replaced by one of the given dots per metre and unit, or left out.
QByteArray withPhys(const QByteArray& png, std::optional<quint32> dotsPerMeter, quint8 unit = 1)
{
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The search finds the
    // type, so the chunk starts 4 bytes earlier.
    const qsizetype type = png.indexOf("pHYs");
    EXPECT_GT(type, 0);
    QByteArray result = png.left(type - 4);
    if (dotsPerMeter) {
        // Starts with the type because the CRC covers type and data, but not the length.
        QByteArray chunk("pHYs");
        // Writes the same number for both axes, highest byte first: 5669 is 0x1625 and becomes 00
        // 00 16 25.
        for (int i = 0; i < 2; ++i) {
            for (int shift = 24; shift >= 0; shift -= 8)
                chunk.append(char(*dotsPerMeter >> shift));
        }
        chunk.append(char(unit));
        const quint32 crc = crc32Of(chunk);
        // The length counts the data only: 4 + 4 + 1 = 9 bytes. The explicit 4 is needed because
        // the literal begins with zero bytes, where a plain C string would end.
        result += QByteArray("\0\0\0\x09", 4) + chunk;
        for (int shift = 24; shift >= 0; shift -= 8)
            result.append(char(crc >> shift));
    }
    // Skips the old type, its 9 data bytes and its CRC; the old length was already cut off above.
    return result + png.mid(type + 4 + 9 + 4);
}

// Takes the image by value, so the caller's picture keeps its own ratio and can be used for
// several cases.
QImage atRatio(QImage image, double ratio)
{
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage atDotsPerMeter(QImage image, int dotsPerMeter)
{
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

class ImageHandlerFiles : public TempHomeTest {
protected:
    // Only names the folder; writeFile makes it when the first picture is written.
    QString folder() const { return home.path() + "/Images"; }
};

} // namespace

TEST(ImageHandler, SamePixelsGiveTheSameBytes)
{
    const QImage image = picture();
    const QByteArray first = ImageHandler::convertToPreferredFormat(image).value();
    EXPECT_EQ(ImageHandler::convertToPreferredFormat(image).value(), first);

    // Metadata, resolution and a different but equivalent pixel format change nothing.
    QImage decorated = image.convertToFormat(QImage::Format_ARGB32);
    // The resolution written comes from the pixel ratio, so dots per metre set on the image must
    // not reach the bytes. If they did, equal pixels would get different ids.
    decorated.setText("Comment", "made elsewhere");
    decorated.setDotsPerMeterX(1234);
    decorated.setOffset(QPoint(7, 7));
    EXPECT_EQ(ImageHandler::convertToPreferredFormat(decorated).value(), first);

    const QImage opaque = picture(40, 30, QImage::Format_RGB32);
    EXPECT_EQ(ImageHandler::convertToPreferredFormat(opaque.convertToFormat(QImage::Format_ARGB32))
                  .value(),
        ImageHandler::convertToPreferredFormat(opaque).value());

    QImage other = image;
    other.setPixel(0, 29, qRgba(1, 2, 3, 4));
    EXPECT_NE(ImageHandler::convertToPreferredFormat(other).value(), first);

    // A null image has no pixels to encode and gives an error, not empty bytes.
    EXPECT_FALSE(ImageHandler::convertToPreferredFormat(QImage()));
}

TEST(ImageHandler, HighDensityPictureKeepsItsPixels)
{
    QImage image = picture(20, 10);
    image.setDevicePixelRatio(2);
    const QByteArray png = ImageHandler::convertToPreferredFormat(image).value();
    // Read with Qt itself, so that the file is checked and not ImageHandler's own reading of it.
    const QImage back = QImage::fromData(png, "PNG");
    EXPECT_EQ(back.size(), QSize(20, 10));
    // PNG stores whole dots per metre, so 5669.29 cannot come back exactly; hence the tolerance of
    // 1.
    EXPECT_NEAR(back.dotsPerMeterX(), 2 * 72 / 0.0254, 1); // 144 dpi: 10 × 5 points
}

// A picture is as large in points as its pixels at its resolution: 144 dpi (a high-density
// screen, here or on another system) is a pixel ratio of 2.
TEST_F(ImageHandlerFiles, PicturesReadBackAtTheSizeInPointsTheirResolutionStates)
{
    const QImage pixels = picture(40, 30);
    const QByteArray ours = ImageHandler::convertToPreferredFormat(atRatio(pixels, 2)).value();
    const QByteArray at144Dpi = encoded(atDotsPerMeter(pixels, 5669), "png");
    // A ratio of 1 is 72 / 0.0254, about 2834.65 dots per metre. 5669 divided by that is 1.9999,
    // yet must read as exactly 2, while 3780 gives 1.3335 and stays so. Where no usable resolution
    // is stated the ratio is 1; 4e9 does not even fit a signed 32-bit integer.
    const struct {
        const char* name;
        QByteArray bytes;
        double ratio;
    } cases[] = {
        { "stored at ratio 2", ours, 2 },
        { "stored at ratio 1", ImageHandler::convertToPreferredFormat(pixels).value(), 1 },
        { "stored at ratio 1.5",
            ImageHandler::convertToPreferredFormat(atRatio(pixels, 1.5)).value(), 1.5 },
        { "stored at ratio 0.82",
            ImageHandler::convertToPreferredFormat(atRatio(pixels, 0.82)).value(), 0.82 },
        { "a PNG at 144 dpi from elsewhere", at144Dpi, 2 },
        { "a PNG at 96 dpi from elsewhere", encoded(atDotsPerMeter(pixels, 3780), "png"),
            3780 / (72 / 0.0254) },
        { "a TIFF at 144 dpi", encoded(atDotsPerMeter(pixels, 5669), "tiff"), 2 },
        { "a PNG that states no resolution", withPhys(at144Dpi, std::nullopt), 1 },
        { "a PNG that states only an aspect", withPhys(at144Dpi, 5669, 0), 1 },
        { "a PNG at one dot per metre", withPhys(at144Dpi, 1), 1 },
        { "a PNG at 4e9 dots per metre", withPhys(at144Dpi, 4'000'000'000u), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has no suffix, so PNG and TIFF must be told apart by their content.
        const QString path = folder() + "/picture";
        writeFile(path, c.bytes);
        for (const Expected<QImage>& read :
            { ImageHandler::decodeImage(c.bytes), ImageHandler::loadImageFile(path) }) {
            ASSERT_TRUE(read) << read.error().message.toStdString();
            EXPECT_EQ(read->size(), QSize(40, 30));
            EXPECT_NEAR(read->devicePixelRatio(), c.ratio, 1e-9);
        }
    }
}

// Reading and storing again gives the same bytes, so a picture keeps its image id.
TEST(ImageHandler, ReadPicturesStoreAgainToTheSameBytes)
{
    // Only the bytes are compared, not the ratio. 1.2345 works out at 3499.37 dots per metre and
    // is stored as 3499, so the ratio read back need only lead to 3499 again.
    for (const double ratio : { 1.0, 2.0, 1.5, 0.82, 1.2345, 3780 / (72 / 0.0254) }) {
        SCOPED_TRACE(ratio);
        const QByteArray png
            = ImageHandler::convertToPreferredFormat(atRatio(picture(), ratio)).value();
        const Expected<QImage> back = ImageHandler::decodeImage(png);
        ASSERT_TRUE(back);
        EXPECT_EQ(ImageHandler::convertToPreferredFormat(*back).value(), png);
    }
}

TEST(ImageHandler, PicturesBeyondTheLimitsAreScaledDownToTheSameSizeInPoints)
{
    // The ratio drops in hundredths until the longer side fits 32768. For 40000 x 10 at ratio 1,
    // 0.82 would give 32800, so 0.81 is taken: 32400 x 8, with 8.1 rounded. For 10 x 40000 at
    // ratio 2, 1.64 would again give 32800, so 1.63 gives 8 x 32600.
    const struct {
        QSize size;
        double ratio;
        QSize fitted;
        double fittedRatio;
    } cases[] = {
        { QSize(40000, 10), 1, QSize(32400, 8), 0.81 },
        { QSize(10, 40000), 2, QSize(8, 32600), 1.63 },
        { QSize(32768, 7), 1, QSize(32768, 7), 1 }, // at the limit: kept as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.setDevicePixelRatio(c.ratio);
        const Expected<QImage> fitted = ImageHandler::fitWithinLimits(image);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->size(), c.fitted);
        EXPECT_DOUBLE_EQ(fitted->devicePixelRatio(), c.fittedRatio);
        EXPECT_TRUE(ImageHandler::isWithinLimits(fitted->size()));
        // Within a pixel of the size in points it had.
        EXPECT_NEAR(fitted->deviceIndependentSize().width(), image.deviceIndependentSize().width(),
            1 / c.fittedRatio);
        EXPECT_NEAR(fitted->deviceIndependentSize().height(),
            image.deviceIndependentSize().height(), 1 / c.fittedRatio);

        // Its file reads back, at that ratio.
        const Expected<QImage> back
            = ImageHandler::decodeImage(ImageHandler::convertToPreferredFormat(*fitted).value());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->size(), c.fitted);
        EXPECT_DOUBLE_EQ(back->devicePixelRatio(), c.fittedRatio);
    }

    // A picture far beyond any screen would need a ratio below the lowest kept.
    QImage extreme(32769, 1, QImage::Format_RGB32);
    // One pixel over the limit and 6,553,800 points wide. It is refused with an error, as no
    // smaller picture could keep that size in points.
    extreme.setDevicePixelRatio(0.005);
    const Expected<QImage> refused = ImageHandler::fitWithinLimits(extreme);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, int(ImageError::imageTooLarge));
}

TEST(ImageHandler, ImageIdsAreContentIdsOrUuids)
{
    // Valid ids are 64 lower-case hex digits, or a UUID in either case with hyphens and no braces.
    // Several bad ones have exactly the right length, such as "../" with 61 letters or a UUID with
    // one hyphen moved to the end, so checking the length alone would let them through.
    const struct {
        QString id;
        bool valid;
    } cases[] = {
        { QString(64, 'a'), true },
        { "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", true },
        { "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef", false },
        { QString(63, 'a'), false },
        { QString(65, 'a'), false },
        { "6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B", true },
        { "6f1e2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b", true },
        { "{6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B}", false },
        { "6F1E2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4G", false },
        { "6F1E2B3C4D5E-4F60-8A7B-9C0D1E2F3A4B-", false },
        { "../../x", false },
        { "../" + QString(61, 'a'), false },
        { "", false },
        { QString(60, 'a') + ".png", false },
        { "/" + QString(63, 'a'), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageHandler::isValidImageId(c.id), c.valid) << c.id.toStdString();
}

// The two pictures differ in size, so the size tells which file was read. The TIFF serves while
// there is no PNG and again when the PNG does not decode.
TEST_F(ImageHandlerFiles, LoadsThePngBeforeTheTiff)
{
    const QString id(64, 'b');
    const QImage png = picture(5, 5);
    const QImage tiff = picture(9, 9);
    writeFile(folder() + "/" + id + ".tiff", encoded(tiff, "tiff"));
    EXPECT_EQ(ImageHandler::loadImage(folder(), id)->size(), QSize(9, 9));

    writeFile(folder() + "/" + id + ".png", encoded(png, "png"));
    EXPECT_EQ(ImageHandler::loadImage(folder(), id)->size(), QSize(5, 5));

    writeFile(folder() + "/" + id + ".png", "not a picture");
    EXPECT_EQ(ImageHandler::loadImage(folder(), id)->size(), QSize(9, 9));
}

TEST_F(ImageHandlerFiles, MissingAndHostileIdsAreNotFound)
{
    const Expected<QImage> missing = ImageHandler::loadImage(folder(), QString(64, 'c'));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, "ImageError");
    EXPECT_EQ(missing.error().code, int(ImageError::fileNotFound));

    // A picture beside the folder is out of reach of an id that climbs out of it.
    writeFile(home.path() + "/outside.png", encoded(picture(), "png"));
    // The path would lead to the picture just written, so only the check of the id can make this
    // fail. The error is the same as for a missing file.
    const Expected<QImage> hostile = ImageHandler::loadImage(folder(), "../outside");
    ASSERT_FALSE(hostile);
    EXPECT_EQ(hostile.error().code, int(ImageError::fileNotFound));
}

TEST_F(ImageHandlerFiles, OversizedPicturesAreRefusedBeforeDecoding)
{
    const QString id(64, 'd');
    // Each side is below the 32768 accepted elsewhere, so it is the 100 million pixels in all that
    // are too many.
    writeFile(folder() + "/" + id + ".png", hugePortableBitmap());

    for (const Expected<QImage>& result : { ImageHandler::loadImage(folder(), id),
             ImageHandler::loadImageFile(folder() + "/" + id + ".png"),
             ImageHandler::decodeImage(hugePortableBitmap()) }) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().domain, "ImageError");
        EXPECT_EQ(result.error().code, int(ImageError::imageTooLarge));
        EXPECT_TRUE(result.error().message.contains("10000 × 10000"))
            << result.error().message.toStdString();
    }
    // Qt's limit in megabytes holds for the whole process, so reading pictures must leave it
    // unchanged.
    EXPECT_EQ(QImageReader::allocationLimit(), 256);

    // At the limit, a picture still reads.
    EXPECT_TRUE(ImageHandler::decodeImage(encoded(picture(ImageHandler::maxImageSide, 1), "png")));
}

// A bitmap stored top-down gives a negative height in its header, which says nothing of its
// size before it is read: 12 pixels wide and 145,858 high, it passed the check of the header.
// The picture read is held to the limits as well.
TEST(ImageHandler, APictureWhoseHeaderHidesItsSizeIsRefusedOnceRead)
{
    // The length is given because the data contains zero bytes, at the first of which a plain C
    // string would end.
    const QByteArray bitmap(
        "\x42\x4d\x56\x01\x00\x00\x00\x00\x00\x5a\x36\x00\x00\x00\x28\x00\x00\x00\x0c\x00\x00\x00"
        "\x3e\xc6\xfd\xff\x01\x00\x18\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x01\x00\x00\x00\x06"
        "\x00\x00\x00\x42\x4d\x49\x0a\x00\x21\xf7\x28\x28\x28\xc8",
        58);
    // About 1.75 million pixels is a modest area; it is the height that exceeds the limit for a
    // side.
    const Expected<QImage> read = ImageHandler::decodeImage(bitmap);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, int(ImageError::imageTooLarge));
}
