#include "appstate/ImageHandler.h"

#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return bytes;
}

// A picture file whose header claims a size far beyond what is accepted; its pixels are never
// there, so only a reader that trusts the header would try to allocate them.
QByteArray hugePortableBitmap()
{
    return QByteArray("P4\n10000 10000\n") + QByteArray(64, '\0');
}

class ImageHandlerFiles : public TempHomeTest {
protected:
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

    EXPECT_FALSE(ImageHandler::convertToPreferredFormat(QImage()));
}

TEST(ImageHandler, HighDensityPictureKeepsItsPixels)
{
    QImage image = picture(20, 10);
    image.setDevicePixelRatio(2);
    const QByteArray png = ImageHandler::convertToPreferredFormat(image).value();
    const QImage back = QImage::fromData(png, "PNG");
    EXPECT_EQ(back.size(), QSize(20, 10));
    EXPECT_NEAR(back.dotsPerMeterX(), 2 * 72 / 0.0254, 1); // 144 dpi: 10 × 5 points
}

TEST(ImageHandler, ImageIdsAreContentIdsOrUuids)
{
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
    const Expected<QImage> hostile = ImageHandler::loadImage(folder(), "../outside");
    ASSERT_FALSE(hostile);
    EXPECT_EQ(hostile.error().code, int(ImageError::fileNotFound));
}

TEST_F(ImageHandlerFiles, OversizedPicturesAreRefusedBeforeDecoding)
{
    const QString id(64, 'd');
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
    EXPECT_EQ(QImageReader::allocationLimit(), 256);

    // At the limit, a picture still reads.
    EXPECT_TRUE(ImageHandler::decodeImage(encoded(picture(ImageHandler::maxImageSide, 1), "png")));
}
