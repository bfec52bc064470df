#include "appstate/ImageCache.h"
#include "ImageFileTestSupport.h"
#include "appstate/BoardPaths.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "platform/Paths.h"

#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <sys/stat.h>

namespace {

using Picture = ImageCache::Picture;

const QUuid boardA = QUuid::fromString(QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001"));
const QUuid boardB = QUuid::fromString(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002"));

Picture makePicture(QRgb color, int width = 12, int height = 9)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    image.setPixel(1, 1, qRgb(9, 8, 7));
    return std::make_shared<const QImage>(image);
}

QStringList pngFiles(const QString& folder)
{
    return QDir(folder).entryList({ "*.png" }, QDir::Files, QDir::Name);
}

// Every file under the folder with its size and modification time.
std::map<QString, QString> snapshot(const QString& root)
{
    std::map<QString, QString> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[info.filePath()]
            = QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    return files;
}

bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class ImageCacheTest : public TempHomeTest {
protected:
    void SetUp() override { cache().resetForTesting(); }
    void TearDown() override { cache().resetForTesting(); }

    static ImageCache& cache() { return ImageCache::shared(); }
    static QString images(const QUuid& board) { return boardImagesFolderPath(board); }
};

} // namespace

TEST_F(ImageCacheTest, SamePictureGetsOneIdAndOneFile)
{
    const Picture picture = makePicture(qRgba(200, 10, 10, 255));
    const QString id = cache().store(picture, boardA);
    EXPECT_EQ(id.size(), 64);
    EXPECT_TRUE(ImageHandler::isValidImageId(id));
    const Picture copy = std::make_shared<const QImage>(*picture);
    EXPECT_EQ(cache().store(copy, boardA), id);
    EXPECT_EQ(cache().getImageId(*picture), id);

    EXPECT_EQ(pngFiles(images(boardA)), QStringList { id + ".png" });
    // The file holds the PNG form whose hash is the id.
    QFile file(images(boardA) + "/" + id + ".png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(ImageHasher::hash(file.readAll()), id);
    EXPECT_EQ(cache().retrieve(id, boardA), copy); // the last picture stored under the id
}

TEST_F(ImageCacheTest, SharedPictureSurvivesClearingOneOfItsBoards)
{
    const Picture picture = makePicture(qRgba(10, 200, 10, 255));
    const QString id = cache().store(picture, boardA);
    EXPECT_EQ(cache().store(picture, boardB), id);
    EXPECT_EQ(pngFiles(images(boardB)), QStringList { id + ".png" });

    // Without the files, only the memory copy can answer.
    QDir(boardFolderPath(boardA)).removeRecursively();
    QDir(boardFolderPath(boardB)).removeRecursively();

    cache().clearCache(boardA);
    EXPECT_EQ(cache().retrieve(id, boardB), picture);
    cache().clearCache(boardB);
    EXPECT_EQ(cache().retrieve(id, boardB), nullptr);
}

// Older boards keep pictures as "<id>.tiff". Items go on naming the picture by that id, so after
// the conversion it must still be found under it: after a restart, and after a save has set aside
// every file whose id no item names.
TEST_F(ImageCacheTest, ConvertedTiffStaysReachableUnderTheIdItemsUse)
{
    const QString oldId = QStringLiteral("0F0E0D0C-0B0A-4908-8706-050403020100");
    const Picture original = makePicture(qRgba(30, 60, 90, 255), 16, 16);
    writeFile(images(boardA) + "/" + oldId + ".tiff", encoded(*original, "tiff"));

    const Picture first = cache().retrieve(oldId, boardA);
    ASSERT_TRUE(first);
    EXPECT_TRUE(samePixels(*first, *original));
    const QString contentId = cache().getImageId(*first);
    EXPECT_FALSE(QFile::exists(images(boardA) + "/" + oldId + ".tiff"));
    EXPECT_EQ(pngFiles(images(boardA)), (QStringList { oldId + ".png", contentId + ".png" }));
    EXPECT_EQ(cache().retrieve(oldId, boardA), first);
    EXPECT_EQ(cache().retrieve(contentId, boardA), first);

    // Restart, then the clean-up of a save: only files named by an item's id stay.
    cache().resetForTesting();
    QFile::remove(images(boardA) + "/" + contentId + ".png");

    const Picture afterRestart = cache().retrieve(oldId, boardA);
    ASSERT_TRUE(afterRestart);
    EXPECT_TRUE(samePixels(*afterRestart, *original));
}

TEST_F(ImageCacheTest, HostileIdsAreNotFoundAndTouchNoFile)
{
    // Pictures where ids that climb out of the board's folder would lead.
    const QByteArray png = encoded(*makePicture(qRgba(1, 2, 3, 255)), "png");
    writeFile(Paths::configDir() + "/x.png", png);
    writeFile(Paths::configDir() + "/x.tiff", encoded(*makePicture(qRgba(1, 2, 3, 255)), "tiff"));
    writeFile(home.path() + "/secret.png", png);
    writeFile(images(boardA) + "/" + QString(64, 'e') + ".png", png);
    const auto before = snapshot(home.path());

    const QString hostile[] = {
        "../../../x",
        "../../../../../secret",
        "../" + QString(61, 'a'),
        "",
        "..",
        home.path() + "/secret",
        QString(64, 'E'),
        "x/../../../../x",
        QString(64, 'e') + "\n",
    };
    for (const QString& id : hostile) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(cache().retrieve(id, boardA), nullptr);
        EXPECT_EQ(cache().retrieve(id, boardB), nullptr);
    }
    EXPECT_EQ(snapshot(home.path()), before);
    EXPECT_FALSE(QDir(boardFolderPath(boardB)).exists());
}

TEST_F(ImageCacheTest, ParkedPictureIsCopiedIntoTheBoard)
{
    const Picture picture = makePicture(qRgba(5, 5, 250, 255));
    const QByteArray png = ImageHandler::convertToPreferredFormat(*picture).value();
    const QString id = ImageHasher::hash(png);
    const QString parked = Paths::tempImagesDir() + "/" + id + ".png";
    writeFile(parked, png);

    const Picture restored = cache().retrieve(id, boardA);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(samePixels(*restored, *picture));
    EXPECT_TRUE(QFile::exists(parked));
    EXPECT_EQ(pngFiles(images(boardA)), QStringList { id + ".png" });
    QFile copy(images(boardA) + "/" + id + ".png");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), png);
}

TEST_F(ImageCacheTest, ParkedEntryThatIsNoFileIsNotRead)
{
    // A pipe would block a plain read for ever; a link to a device would never end.
    const QString id(64, 'c');
    const QString parked = Paths::tempImagesDir() + "/" + id + ".png";
    ASSERT_TRUE(QDir().mkpath(Paths::tempImagesDir()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(parked).constData(), 0600), 0);

    EXPECT_EQ(cache().retrieve(id, boardA), nullptr);
    EXPECT_TRUE(pngFiles(images(boardA)).isEmpty());
}

// A board copied by an earlier version names the source's pictures, whose files only the source
// has. The picture is copied from the other board as it is, under its name; the other board keeps
// its file. A TIFF file is then converted as the board's own would be.
TEST_F(ImageCacheTest, APictureOnlyAnotherBoardHoldsIsCopiedAsItIs)
{
    struct Case {
        const char* what;
        QString id;
        QString suffix;
        const char* format;
    };
    const Case cases[] = {
        { "a PNG named by no hash of it", QString(64, 'a'), ".png", "png" },
        { "a TIFF named by a UUID", "0F0E0D0C-0B0A-4908-8706-050403020100", ".tiff", "tiff" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache().resetForTesting();
        const Picture picture = makePicture(qRgba(40, 160, 80, 255));
        const QByteArray bytes = encoded(*picture, c.format);
        const QString sourceFile = images(boardB) + "/" + c.id + c.suffix;
        writeFile(sourceFile, bytes);

        const Picture found = cache().retrieve(c.id, boardA);
        ASSERT_TRUE(found);
        EXPECT_TRUE(samePixels(*found, *picture));
        QFile kept(sourceFile);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        // Found in the board's own folder from now on, also after a restart.
        cache().resetForTesting();
        QDir(boardFolderPath(boardB)).removeRecursively();
        const Picture again = cache().retrieve(c.id, boardA);
        ASSERT_TRUE(again);
        EXPECT_TRUE(samePixels(*again, *picture));
        if (c.suffix == ".png") {
            QFile copy(images(boardA) + "/" + c.id + ".png");
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), bytes);
        }
        QDir(boardFolderPath(boardA)).removeRecursively();
    }
}

// Only a picture file of a board folder is copied, and the board's own files stay as they are.
TEST_F(ImageCacheTest, NothingButAnotherBoardsPictureFileIsCopied)
{
    const QString id(64, 'b');
    const QByteArray png = encoded(*makePicture(qRgba(1, 2, 3, 255)), "png");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "a link to a picture",
            [&] {
                writeFile(home.path() + "/elsewhere.png", png);
                QDir().mkpath(images(boardB));
                QFile::link(home.path() + "/elsewhere.png", images(boardB) + "/" + id + ".png");
            } },
        { "a folder named by no board id",
            [&] {
                writeFile(Paths::boardsDir() + "/bbbbbbbb-0000-4000-8000-000000000002/Images/" + id
                        + ".png",
                    png);
                writeFile(Paths::boardsDir() + "/Pictures/Images/" + id + ".png", png);
            } },
        { "a file that is no picture",
            [&] { writeFile(images(boardB) + "/" + id + ".png", "not a picture"); } },
        { "a board file of that name that does not decode",
            [&] {
                writeFile(images(boardA) + "/" + id + ".png", "damaged");
                writeFile(images(boardB) + "/" + id + ".png", png);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache().resetForTesting();
        QDir(Paths::configDir()).removeRecursively();
        QFile::remove(home.path() + "/elsewhere.png");
        c.arrange();
        const auto before = snapshot(home.path());

        EXPECT_EQ(cache().retrieve(id, boardA), nullptr);
        EXPECT_EQ(snapshot(home.path()), before);
    }
}

TEST_F(ImageCacheTest, FolderScanFindsAPictureFiledUnderAnotherName)
{
    const Picture picture = makePicture(qRgba(90, 90, 0, 255));
    const QByteArray png = ImageHandler::convertToPreferredFormat(*picture).value();
    const QString id = ImageHasher::hash(png);
    writeFile(images(boardA) + "/renamed.png", png);
    writeFile(images(boardA) + "/other.PNG", png);

    const Picture found = cache().retrieve(id, boardA);
    ASSERT_TRUE(found);
    EXPECT_TRUE(samePixels(*found, *picture));
    EXPECT_EQ(QDir(images(boardA)).entryList(QDir::Files, QDir::Name),
        (QStringList { "other.PNG", "renamed.png" }));
}

TEST_F(ImageCacheTest, OversizedPictureIsNotFoundAndNothingIsWritten)
{
    const QString id(64, '7');
    writeFile(
        images(boardA) + "/" + id + ".png", QByteArray("P4\n10000 10000\n") + QByteArray(64, '\0'));
    writeFile(Paths::tempImagesDir() + "/" + id + ".png", QByteArray("P4\n9000 9000\n"));
    const auto before = snapshot(home.path());

    EXPECT_EQ(cache().retrieve(id, boardA), nullptr);
    EXPECT_EQ(snapshot(home.path()), before);
}

// Pictures come into memory by being stored, loaded from a board's files, converted from older
// files or brought back from the parked ones: clearing the board lets go of all of them, except
// those another board holds too.
TEST_F(ImageCacheTest, ClearingABoardLetsGoOfEveryPictureItHolds)
{
    const auto pngOf = [](const Picture& picture) {
        return ImageHandler::convertToPreferredFormat(*picture).value();
    };
    const Picture loaded = makePicture(qRgba(10, 20, 30, 255));
    const Picture shared = makePicture(qRgba(40, 50, 60, 255));
    const Picture parked = makePicture(qRgba(70, 80, 90, 255));
    const QString loadedId = ImageHasher::hash(pngOf(loaded));
    const QString sharedId = ImageHasher::hash(pngOf(shared));
    const QString parkedId = ImageHasher::hash(pngOf(parked));
    const QString tiffId = QStringLiteral("0F0E0D0C-0B0A-4908-8706-050403020101");
    writeFile(images(boardA) + "/" + loadedId + ".png", pngOf(loaded));
    writeFile(images(boardA) + "/" + sharedId + ".png", pngOf(shared));
    writeFile(images(boardB) + "/" + sharedId + ".png", pngOf(shared));
    writeFile(
        images(boardA) + "/" + tiffId + ".tiff", encoded(*makePicture(qRgb(1, 99, 1)), "tiff"));
    writeFile(Paths::tempImagesDir() + "/" + parkedId + ".png", pngOf(parked));

    std::vector<std::weak_ptr<const QImage>> ofA;
    for (const QString& id : { loadedId, tiffId, parkedId })
        ofA.push_back(cache().retrieve(id, boardA));
    {
        const Picture stored = makePicture(qRgba(9, 9, 9, 255));
        cache().store(stored, boardA);
        ofA.push_back(stored);
    }
    const std::weak_ptr<const QImage> sharedPicture = cache().retrieve(sharedId, boardA);
    ASSERT_FALSE(sharedPicture.expired());
    EXPECT_EQ(cache().retrieve(sharedId, boardB), sharedPicture.lock());
    for (const auto& picture : ofA)
        ASSERT_FALSE(picture.expired());

    cache().clearCache(boardA);
    for (const auto& picture : ofA)
        EXPECT_TRUE(picture.expired());
    EXPECT_FALSE(sharedPicture.expired());
    cache().clearCache(boardB);
    EXPECT_TRUE(sharedPicture.expired());
}

// A picture from a high-density screen is stored at its pixel ratio and read back at it, after a
// restart too, and storing what was read gives the same id.
TEST_F(ImageCacheTest, PicturesKeepTheirSizeInPointsThroughStoreAndRetrieve)
{
    QImage highDensity(40, 20, QImage::Format_ARGB32);
    highDensity.fill(qRgba(20, 40, 60, 255));
    highDensity.setDevicePixelRatio(2);
    const QString id = cache().store(std::make_shared<const QImage>(highDensity), boardA);

    cache().resetForTesting();
    const Picture back = cache().retrieve(id, boardA);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->devicePixelRatio(), 2);
    EXPECT_EQ(back->deviceIndependentSize(), QSizeF(20, 10));
    EXPECT_EQ(cache().store(back, boardB), id);

    // Written at 144 dpi elsewhere, under its own content id.
    QImage elsewhere = highDensity;
    elsewhere.setDevicePixelRatio(1);
    elsewhere.setDotsPerMeterX(5669);
    elsewhere.setDotsPerMeterY(5669);
    const QByteArray png = encoded(elsewhere, "png");
    const QString elsewhereId = ImageHasher::hash(png);
    writeFile(images(boardA) + "/" + elsewhereId + ".png", png);
    const Picture read = cache().retrieve(elsewhereId, boardA);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->deviceIndependentSize(), QSizeF(20, 10));
}

TEST_F(ImageCacheTest, FailedWriteStillGivesTheIdAndTheMemoryCopy)
{
    // A file where the board's folder should be: no Images folder can be made.
    writeFile(boardFolderPath(boardA), "in the way");
    const Picture picture = makePicture(qRgba(1, 1, 1, 255));
    const QString id = cache().store(picture, boardA);
    EXPECT_EQ(id, cache().getImageId(*picture));
    EXPECT_EQ(cache().retrieve(id, boardA), picture);
}

TEST_F(ImageCacheTest, UnconvertiblePictureGetsAFreshUuidEachTime)
{
    const QString first = cache().getImageId(QImage());
    const QString second = cache().getImageId(QImage());
    EXPECT_NE(first, second);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_FALSE(QUuid::fromString(first).isNull());
}

TEST_F(ImageCacheTest, StoresAndRetrievalsFromManyThreads)
{
    std::vector<int> seeds(32);
    std::iota(seeds.begin(), seeds.end(), 0);
    std::vector<QString> ids(seeds.size());
    QtConcurrent::blockingMap(seeds, [&](int seed) {
        const QUuid board = seed % 2 ? boardA : boardB;
        const Picture picture = makePicture(qRgba(seed * 7, 255 - seed, seed, 255));
        ids[std::size_t(seed)] = cache().store(picture, board);
        EXPECT_EQ(cache().retrieve(ids[std::size_t(seed)], board), picture);
    });
    EXPECT_EQ(pngFiles(images(boardA)).size() + pngFiles(images(boardB)).size(), seeds.size());
}
