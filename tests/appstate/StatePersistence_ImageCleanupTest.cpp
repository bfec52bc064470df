#include "StatePersistenceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ParkedImages.h"
#include "platform/UuidText.h"

#include <QImage>

#include <stdexcept>

namespace {

// A board with pictures in its Images folder, and the image cache as at a start.
class ImageCleanupTest : public StatePersistenceTest {
protected:
    ImageCleanupTest()
    {
        ImageCache::shared().resetForTesting();
        EXPECT_TRUE(persistence->createBoardState(board));
        persistence->flush();
    }
    ~ImageCleanupTest() override
    {
        persistence->flush();
        ImageCache::shared().resetForTesting();
    }

    static std::shared_ptr<const QImage> picture(const QColor& color)
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(color);
        return std::make_shared<const QImage>(image);
    }
    // A file of the picture in the format ("PNG", "TIFF") at the path.
    static void writePicture(const QString& path, const QColor& color, const char* format)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(picture(color)->save(path, format));
    }
    QString boardFile(const QString& name) const
    {
        return boardImagesFolderPath(board) + '/' + name;
    }
    static QString newUuidId() { return uuidString(QUuid::createUuid()); }
    static QString contentId(char digit) { return QString(64, QLatin1Char(digit)); }

    // Writes a state whose snips name the pictures, with the sequence given.
    Expected<SaveOutcome> saveNaming(const QStringList& imageIds, quint64 sequence)
    {
        return persistence->saveBoardState(
            stateListing({ imageIds.cbegin(), imageIds.cend() }), board, sequence);
    }
    Expected<SaveOutcome> saveNaming(const QStringList& imageIds)
    {
        return saveNaming(imageIds, persistence->nextSnapshotSequence());
    }

    const QUuid board = QUuid::createUuid();
};

TEST_F(ImageCleanupTest, AfterASaveThePicturesItDoesNotNameAreParked)
{
    const QString used = contentId('a');
    const QString unusedPng = contentId('b');
    const QString unusedTiff = newUuidId();
    const QString both = contentId('c');
    const QString parkedBefore = contentId('d');
    const QString upperCase = contentId('e');
    const QString brokenTiff = newUuidId();
    writePicture(boardFile(used + ".png"), Qt::red, "PNG");
    writePicture(boardFile(unusedPng + ".png"), Qt::green, "PNG");
    writePicture(boardFile(unusedTiff + ".tiff"), Qt::blue, "TIFF");
    writePicture(boardFile(both + ".png"), Qt::cyan, "PNG");
    writePicture(boardFile(both + ".tiff"), Qt::cyan, "TIFF");
    writePicture(boardFile(parkedBefore + ".png"), Qt::black, "PNG");
    writeBytes(ParkedImages::path(parkedBefore), "parked by another board");
    writePicture(boardFile(upperCase + ".PNG"), Qt::gray, "PNG");
    writeBytes(boardFile(brokenTiff + ".tiff"), "not a picture");
    writeBytes(boardFile("notes.png"), "not a picture of the board");
    writeBytes(home.path() + "/elsewhere.png", "outside");
    const QString linked = contentId('f');
    ASSERT_TRUE(QFile::link(home.path() + "/elsewhere.png", boardFile(linked + ".png")));
    // Held by the cache for this board (what the undo history or the clipboard still shows),
    // and for another board only.
    const QString held = ImageCache::shared().store(picture(Qt::magenta), board);
    const QString heldElsewhere
        = ImageCache::shared().store(picture(Qt::yellow), QUuid::createUuid());
    writePicture(boardFile(heldElsewhere + ".png"), Qt::yellow, "PNG");
    const QByteArray unusedBytes = readBytes(boardFile(unusedPng + ".png"));

    ASSERT_TRUE(saveNaming({ used }));
    persistence->flush();

    const struct {
        const char* what;
        QString path;
        bool exists;
    } expected[] = {
        { "a named picture stays", boardFile(used + ".png"), true },
        { "an unused PNG leaves the board", boardFile(unusedPng + ".png"), false },
        { "and is parked", ParkedImages::path(unusedPng), true },
        { "an unused TIFF leaves the board", boardFile(unusedTiff + ".tiff"), false },
        { "and is parked as PNG", ParkedImages::path(unusedTiff), true },
        { "the PNG of a picture in both forms goes", boardFile(both + ".png"), false },
        { "its TIFF goes too", boardFile(both + ".tiff"), false },
        { "and the PNG is parked", ParkedImages::path(both), true },
        { "a picture parked already goes from the board", boardFile(parkedBefore + ".png"), false },
        { "a picture with an upper-case extension is parked", ParkedImages::path(upperCase), true },
        { "a TIFF that cannot be read stays", boardFile(brokenTiff + ".tiff"), true },
        { "a file not named by an image id stays", boardFile("notes.png"), true },
        { "a link stays", boardFile(linked + ".png"), true },
        { "what it links to stays", home.path() + "/elsewhere.png", true },
        { "a picture the cache holds for the board stays", boardFile(held + ".png"), true },
        { "one held for another board only is parked", ParkedImages::path(heldElsewhere), true },
    };
    for (const auto& row : expected)
        EXPECT_EQ(QFileInfo::exists(row.path), row.exists) << row.what;

    EXPECT_EQ(readBytes(ParkedImages::path(unusedPng)), unusedBytes);
    EXPECT_EQ(readBytes(ParkedImages::path(parkedBefore)), "parked by another board");
    const Expected<QImage> converted = ImageHandler::loadImageFile(ParkedImages::path(unusedTiff));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted.value().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(userWarnings().isEmpty());
}

// Only the newest written state of a board decides which of its pictures are in use.
TEST_F(ImageCleanupTest, NoPictureIsParkedByAWriteThatFailedWasSupersededOrWasFollowedByANewer)
{
    const QString first = contentId('1');
    const QString pasted = contentId('2');
    writePicture(boardFile(first + ".png"), Qt::red, "PNG");
    writePicture(boardFile(pasted + ".png"), Qt::green, "PNG");
    const auto bothStay = [&] {
        persistence->flush();
        return QFileInfo::exists(boardFile(first + ".png"))
            && QFileInfo::exists(boardFile(pasted + ".png"));
    };

    // Two writes in a row: the clean-up of the first runs after the second named the new picture.
    persistence->writeQueue().sync([&] {
        const quint64 older = persistence->nextSnapshotSequence();
        const quint64 newer = persistence->nextSnapshotSequence();
        ASSERT_TRUE(saveNaming({ first }, older));
        ASSERT_TRUE(saveNaming({ first, pasted }, newer));
    });
    EXPECT_TRUE(bothStay()) << "a newer state followed";

    // A late snapshot that names less is dropped, and cleans nothing up.
    const Expected<SaveOutcome> late = saveNaming({ first }, 1);
    ASSERT_TRUE(late);
    EXPECT_EQ(late.value(), SaveOutcome::superseded);
    EXPECT_TRUE(bothStay()) << "superseded";

    persistence->setFileHookForTesting([](const QString& path) {
        if (path.endsWith(QStringLiteral("/state.json")))
            throw std::runtime_error("disk full");
    });
    EXPECT_FALSE(saveNaming({}));
    persistence->setFileHookForTesting({});
    EXPECT_TRUE(bothStay()) << "the write failed";

    ASSERT_TRUE(saveNaming({ first }));
    persistence->flush();
    EXPECT_FALSE(QFileInfo::exists(boardFile(pasted + ".png")));
    EXPECT_TRUE(QFileInfo::exists(ParkedImages::path(pasted)));
}

TEST_F(ImageCleanupTest, AFolderKeepingAnEarlierStateOrHavingNoPicturesIsLeftAlone)
{
    const PersistenceLog log;
    const QString unused = contentId('9');
    writePicture(boardFile(unused + ".png"), Qt::red, "PNG");
    for (const char* kept :
        { "state.json.unreadable-20250102T103000Z", "state.json.original-20250102T103000Z" }) {
        const QString path = boardFolderPath(board) + '/' + kept;
        writeBytes(path, "{ the pictures this names are not known");
        ASSERT_TRUE(saveNaming({}));
        persistence->flush();
        EXPECT_TRUE(QFileInfo::exists(boardFile(unused + ".png"))) << kept;
        QFile::remove(path);
    }

    ASSERT_TRUE(QDir(boardImagesFolderPath(board)).removeRecursively());
    ASSERT_TRUE(saveNaming({ unused }));
    persistence->flush();
    EXPECT_FALSE(log.contains("Error during image cleanup"));
    EXPECT_FALSE(QFileInfo::exists(boardImagesFolderPath(board)));
}

} // namespace
