/*
 * Checks how dropped pictures are read from files, raw bytes and mime data under a byte limit.
 * Mime data goes through two steps, takePicture and then readPicture, and the limit is applied in
 * the second. Folders, missing files and plain text must give an error instead of a picture.
 */
#include "utils/DroppedImageReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(DroppedImageReaderTest, RefusesWhatIsTooLargeBeforeReadingIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("small.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    // Closing flushes the bytes to disk; otherwise readFile might find a shorter file.
    file.close();

    EXPECT_TRUE(DroppedImageReader::readFile(path, 1 << 20));
    // A PNG is longer than 10 bytes from its signature and header alone, so this limit must refuse
    // it, and the message must name the file.
    const Expected<PreparedPicture> capped = DroppedImageReader::readFile(path, 10);
    ASSERT_FALSE(capped);
    EXPECT_TRUE(capped.error().message.contains(QLatin1String("small.png")));

    EXPECT_TRUE(DroppedImageReader::decode(pngBytes(), 1 << 20));
    EXPECT_FALSE(DroppedImageReader::decode(pngBytes(), 10));
}

TEST(DroppedImageReaderTest, RefusesWhatIsNotAFile)
{
    QTemporaryDir folder;
    // The folder exists, so existence alone must not be enough.
    EXPECT_FALSE(DroppedImageReader::readFile(folder.path(), 1 << 20));
    EXPECT_FALSE(
        DroppedImageReader::readFile(folder.filePath(QStringLiteral("none.png")), 1 << 20));
}

TEST(DroppedImageReaderTest, ReadsThePictureOfMimeDataWithinTheLimits)
{
    QMimeData bytes;
    bytes.setData(QStringLiteral("image/png"), pngBytes());
    EXPECT_EQ(DroppedImageReader::pictureFormat(bytes), QStringLiteral("image/png"));
    const Expected<PreparedPicture> read
        = DroppedImageReader::readPicture(DroppedImageReader::takePicture(bytes), 1 << 20);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->picture->size(), QSize(4, 3));
    EXPECT_FALSE(DroppedImageReader::readPicture(DroppedImageReader::takePicture(bytes), 10));

    QMimeData inMemory;
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    inMemory.setImageData(image);
    // An image held in memory has no encoded format. The limit of 10 does not stop it either,
    // although its 5 × 5 pixels of 32 bits take 100 bytes: the limit concerns encoded data.
    EXPECT_TRUE(DroppedImageReader::pictureFormat(inMemory).isEmpty());
    ASSERT_TRUE(DroppedImageReader::readPicture(DroppedImageReader::takePicture(inMemory), 10));

    QMimeData text;
    text.setText(QStringLiteral("no picture"));
    EXPECT_FALSE(DroppedImageReader::readPicture(DroppedImageReader::takePicture(text), 1 << 20));
}

} // namespace
