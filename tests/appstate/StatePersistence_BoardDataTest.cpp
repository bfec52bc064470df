/*
 * Checks that a deleted board's folder is parked and can be put back unchanged, and that a board
 * with nothing parked is left as it is. The tests compare folders before and after as maps of file
 * contents. A deletion is followed by a flush wherever a test looks at the disk next, while a
 * restore is checked as soon as it returns. The last test also follows a TIFF into the
 * process-wide image cache.
 */
#include "StatePersistenceTestSupport.h"
#include "ImageFileTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

using BoardDataTest = StatePersistenceTest;

// Keys are paths relative to the folder, so the maps of a board folder and of its parked copy are
// equal when names and bytes agree. Hidden files count; an empty subfolder leaves no trace, and a
// missing folder gives an empty map.
std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

TEST_F(BoardDataTest, AParkedBoardComesBackWithTheSameFilesAndReplacesAFolderInTheWay)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    persistence->flush(); // the clean-up after the first state, before the picture comes
    writeFile(boardImagesFolderPath(board) + "/picture.png", "pixels");
    const auto files = filesUnder(boardFolderPath(board));

    persistence->deleteBoardData(board);
    persistence->flush();
    EXPECT_FALSE(QFileInfo::exists(boardFolderPath(board)));
    EXPECT_EQ(filesUnder(parkedBoardFolderPath(board)), files);
    // A second deletion finds no folder and keeps the parked one.
    persistence->deleteBoardData(board);
    persistence->flush();
    EXPECT_EQ(filesUnder(parkedBoardFolderPath(board)), files);

    // This file stands where the parked folder has to go; the comparison below holds only if its
    // text "newer" is gone.
    writeFile(boardFolderPath(board) + "/state.json", "newer");
    ASSERT_TRUE(persistence->restoreBoardData(board));
    EXPECT_EQ(filesUnder(boardFolderPath(board)), files);
    EXPECT_FALSE(QFileInfo::exists(parkedBoardFolderPath(board)));
}

TEST_F(BoardDataTest, RestoringWithoutAParkedCopyFailsAndChangesNothing)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    const auto files = filesUnder(boardFolderPath(board));
    EXPECT_FALSE(persistence->restoreBoardData(board));
    EXPECT_EQ(filesUnder(boardFolderPath(board)), files);
}

TEST_F(BoardDataTest, ARestoredBoardsTiffPicturesAreReadIntoTheImageCache)
{
    ImageCache::shared().resetForTesting();
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    persistence->flush(); // the clean-up after the first state, before the pictures come
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QString tiffId = uuidString(QUuid::createUuid());
    const QString tiff = boardImagesFolderPath(board) + '/' + tiffId + ".tiff";
    ASSERT_TRUE(image.save(tiff, "TIFF"));
    const QString pngId = QString(64, QLatin1Char('a'));
    writeFile(boardImagesFolderPath(board) + '/' + pngId + ".png", "not read");
    persistence->deleteBoardData(board);
    const PersistenceLog log;

    ASSERT_TRUE(persistence->restoreBoardData(board));
    const Expected<QImage> read = ImageHandler::loadImageFile(tiff);
    ASSERT_TRUE(read);
    const QString contentId = ImageCache::shared().getImageId(read.value());
    // Exactly one id may be held: that of the TIFF's pixels, not the UUID in its file name and not
    // the PNG's id.
    EXPECT_EQ(ImageCache::shared().heldImageIds(board), QSet<QString> { contentId });
    const ImageCache::Picture cached = ImageCache::shared().retrieve(contentId, board);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->pixelColor(2, 1), QColor(Qt::blue));
    // Both forms are on disk after the restore: a PNG under the content id, and the TIFF under its
    // old name.
    EXPECT_TRUE(QFileInfo::exists(boardImagesFolderPath(board) + '/' + contentId + ".png"));
    EXPECT_TRUE(QFileInfo::exists(tiff));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Restored image %1 to cache for board %2").arg(tiffId, boardIdText(board))));
    ImageCache::shared().resetForTesting();
}

} // namespace
