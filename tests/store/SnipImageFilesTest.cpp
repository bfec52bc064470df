/*
 * Follows a snip's picture file between two places: the board's Images folder while a snip on the
 * board uses it, and the temporary images folder, where it is parked, once none does. The first
 * tests go through the store with delete, undo and redo, and call endEvent() after a removal
 * before they undo it or look at the disk. The later ones hand a list of items straight to
 * SnipImageFiles. Comparing bytes tells a file that was moved from one written anew.
 */
#include "SnipTestSupport.h"

#include "appstate/ImageHandler.h"
#include "store/ItemRemoval.h"
#include "store/SnipImageFiles.h"

#include <QDir>
#include <QDirIterator>

namespace {

using SnipImagesTest = SnipStoreTest;

TEST_F(SnipImagesTest, DeletingASnipParksItsFileUntilUndoBringsItBack)
{
    const Annotation snip = storedSnip(picture(Qt::red));
    const QString id = *snip.backgroundImageId;
    const QByteArray bytes = read(boardFile(id));
    store->setAnnotations({ snip });
    store->setSelectedAnnotations({ snip.id });
    // Closes the setup as an event of its own, so that the undo below takes back the deletion
    // alone.
    endEvent();

    store->deleteSelectedAnnotations();
    endEvent();
    EXPECT_FALSE(onBoard(id));
    EXPECT_EQ(read(parkedFile(id)), bytes);

    store->undo();
    EXPECT_EQ(read(boardFile(id)), bytes);
    // The file is moved back, not copied: a parked copy left here would make the redo pass the
    // picture over.
    EXPECT_FALSE(parked(id));

    store->redo();
    EXPECT_FALSE(onBoard(id));
    EXPECT_TRUE(parked(id));
}

// Two snips of one picture share one file: while either is on the board the file stays there,
// whichever way the other leaves and comes back.
TEST_F(SnipImagesTest, TwinSnipKeepsItsFileThroughout)
{
    // One image for both snips gives them the same id. Their squares, 0 to 10 and 50 to 60 across,
    // do not overlap.
    const auto image = picture(Qt::blue);
    const Annotation snip = storedSnip(image, 0);
    const Annotation twin = storedSnip(image, 50);
    const QString id = *snip.backgroundImageId;
    ASSERT_EQ(twin.backgroundImageId, snip.backgroundImageId);
    store->setAnnotations({ snip, twin });
    endEvent();

    // Each way must remove the first snip alone. The eraser point (0, 5) lies on that snip's left
    // edge and 50 away from the twin.
    const std::function<void()> removals[] = {
        [&] {
            store->setSelectedAnnotations({ snip.id });
            store->deleteSelectedAnnotations();
        },
        [&] { ItemRemoval(*store).deleteAnnotation(snip); },
        [&] { ItemRemoval(*store).handleEraserAnnotation(QPointF(0, 5)); },
    };
    for (const auto& remove : removals) {
        remove();
        endEvent();
        ASSERT_EQ(ids(), std::vector<QUuid> { twin.id });
        EXPECT_TRUE(onBoard(id));
        EXPECT_FALSE(parked(id));
        // The redo removes the snip a second time without going through the removal code above.
        // The last undo then puts both snips back in their old order, ready for the next way.
        store->undo();
        store->redo();
        EXPECT_TRUE(onBoard(id));
        EXPECT_FALSE(parked(id));
        store->undo();
        ASSERT_EQ(ids(), (std::vector<QUuid> { snip.id, twin.id }));
        EXPECT_TRUE(onBoard(id));
    }

    // Once the last user leaves, the file goes too, and comes back with it.
    ItemRemoval(*store).deleteAnnotation(snip);
    // Two separate events, so the single undo below brings back the twin alone, and that is enough
    // to bring back the file.
    endEvent();
    ItemRemoval(*store).deleteAnnotation(twin);
    endEvent();
    EXPECT_FALSE(onBoard(id));
    EXPECT_TRUE(parked(id));
    store->undo();
    EXPECT_TRUE(onBoard(id));
    EXPECT_FALSE(parked(id));
}

TEST_F(SnipImagesTest, DeletingBothTwinsAtOnceParksTheirFileOnce)
{
    const auto image = picture(Qt::green);
    const Annotation snip = storedSnip(image, 0);
    const Annotation twin = storedSnip(image, 50);
    const QString id = *snip.backgroundImageId;
    const QByteArray bytes = read(boardFile(id));
    store->setAnnotations({ snip, twin });
    store->setSelectedAnnotations({ snip.id, twin.id });
    endEvent();

    // Created after the setup, so it collects only what the deletion logs.
    StoreLog log;
    store->deleteSelectedAnnotations();
    endEvent();
    EXPECT_FALSE(onBoard(id));
    EXPECT_EQ(read(parkedFile(id)), bytes);
    // Both removed items name the same id, yet the file is moved once.
    EXPECT_EQ(log.lines.filter("Successfully moved image to temp").size(), 1);

    store->undo();
    EXPECT_EQ(read(boardFile(id)), bytes);
}

TEST_F(SnipImagesTest, TiffFileIsParkedAsPngWithItsBytesAndComesBackAsPng)
{
    const Annotation snip = storedSnip(picture(Qt::yellow));
    const QString id = *snip.backgroundImageId;
    // These bytes are no readable picture, so finding them again shows that the file was renamed
    // and not decoded and converted.
    const QByteArray tiffBytes("older picture bytes");
    ASSERT_TRUE(QFile::remove(boardFile(id)));
    QFile tiff(boardFile(id, ".tiff"));
    ASSERT_TRUE(tiff.open(QIODevice::WriteOnly));
    tiff.write(tiffBytes);
    tiff.close();

    // The snip is not in the store here, so no item on the board holds its file back.
    SnipImageFiles(*store).handleSnipImagesForDeletion({ snip });
    EXPECT_FALSE(QFileInfo::exists(boardFile(id, ".tiff")));
    EXPECT_EQ(read(parkedFile(id)), tiffBytes);

    // The old suffix is not remembered: the file returns as .png, still with the bytes of the
    // .tiff.
    SnipImageFiles(*store).handleSnipImagesForRestoration({ snip });
    EXPECT_EQ(read(boardFile(id)), tiffBytes);
    EXPECT_FALSE(parked(id));
}

TEST_F(SnipImagesTest, MissingFilesAreMadeFromThePictureInMemory)
{
    const auto image = picture(Qt::cyan);
    const Annotation snip = storedSnip(image);
    const QString id = *snip.backgroundImageId;
    const QByteArray png = *ImageHandler::convertToPreferredFormat(*image);
    ASSERT_TRUE(QFile::remove(boardFile(id)));

    SnipImageFiles(*store).handleSnipImagesForDeletion({ snip });
    EXPECT_EQ(read(parkedFile(id)), png);

    // The board's file was removed earlier, so now neither folder has one and restoring must write
    // it from the picture in memory.
    ASSERT_TRUE(QFile::remove(parkedFile(id)));
    SnipImageFiles(*store).handleSnipImagesForRestoration({ snip });
    EXPECT_EQ(read(boardFile(id)), png);
}

// A picture parked already is passed over, and bringing back never removes the parked copy:
// another removed snip may still come back to it.
TEST_F(SnipImagesTest, AnAlreadyParkedPictureIsLeftWhereItIs)
{
    const Annotation snip = storedSnip(picture(Qt::magenta));
    const QString id = *snip.backgroundImageId;
    const QByteArray bytes = read(boardFile(id));
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(Paths::tempImagesDir());
    ASSERT_TRUE(QFile::copy(boardFile(id), parkedFile(id)));

    SnipImageFiles(*store).handleSnipImagesForDeletion({ snip });
    EXPECT_EQ(read(boardFile(id)), bytes);
    SnipImageFiles(*store).handleSnipImagesForRestoration({ snip });
    EXPECT_EQ(read(boardFile(id)), bytes);
    EXPECT_EQ(read(parkedFile(id)), bytes);
}

// Each item fails one condition: the first has an id and a file but no picture in memory, the
// second is not a snip, and the third has an id that is a path.
TEST_F(SnipImagesTest, ItemsWithoutAPictureOrWithAForeignIdLeaveNoTrace)
{
    Annotation withoutPicture = storedSnip(picture(Qt::gray));
    withoutPicture.backgroundImage.reset();
    Annotation notASnip = storedSnip(picture(Qt::darkRed));
    notASnip.type = AnnotationType::rectangle;
    Annotation foreign
        = makeAnnotation(AnnotationType::snip, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    foreign.backgroundImage = picture(Qt::darkBlue);
    // Joined to a folder path, this id would climb three levels out of it, which is why the whole
    // home is searched below.
    foreign.backgroundImageId = QStringLiteral("../../../escaped");

    StoreLog log;
    SnipImageFiles(*store).handleSnipImagesForDeletion({ withoutPicture, notASnip, foreign });
    SnipImageFiles(*store).handleSnipImagesForRestoration({ withoutPicture, notASnip, foreign });
    EXPECT_TRUE(onBoard(*withoutPicture.backgroundImageId));
    EXPECT_TRUE(onBoard(*notASnip.backgroundImageId));
    EXPECT_TRUE(QDir(Paths::tempImagesDir()).isEmpty());
    QDirIterator files(home.path(), { "escaped*" }, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext());
    EXPECT_TRUE(log.contains("not a valid image id"));
}

TEST_F(SnipImagesTest, WithoutAnOpenBoardOnlyTheErrorIsLogged)
{
    const Annotation snip = storedSnip(picture(Qt::darkGreen));
    const QString id = *snip.backgroundImageId;
    // The snip's file had to be written while the board was open; only then is the store replaced
    // by one without a board.
    store = makeStore(std::nullopt);

    StoreLog log;
    SnipImageFiles(*store).handleSnipImagesForDeletion({ snip });
    SnipImageFiles(*store).handleSnipImagesForRestoration({ snip });
    EXPECT_TRUE(onBoard(id));
    EXPECT_FALSE(parked(id));
    EXPECT_TRUE(log.contains("No current board ID when handling snip deletion"));
    EXPECT_TRUE(log.contains("No current board ID when handling snip restoration"));
}

} // namespace

namespace {

// The saved state names the item's own id: the file must be written under it, not under an id
// computed again from the picture, or the next clean-up parks it as unused.
TEST_F(SnipImagesTest, MissingPicturesAreStoredUnderTheItemsOwnId)
{
    Annotation snip = storedSnip(picture(Qt::blue));
    // A random id, so it differs from the one the cache works out for the picture.
    const QString own = QUuid::createUuid().toString(QUuid::WithoutBraces);
    snip.backgroundImageId = own;
    // storedSnip() wrote the file under the cache's id. It is removed so that the last check on
    // that id can only see a file written by the call below.
    QFile::remove(boardFile(ImageCache::shared().getImageId(*snip.backgroundImage)));

    SnipImageFiles::ensureImagesStored(boardId, { snip });
    EXPECT_TRUE(onBoard(own));
    EXPECT_FALSE(onBoard(ImageCache::shared().getImageId(*snip.backgroundImage)));

    // A board whose folder is gone is not given one again.
    const QUuid gone = QUuid::createUuid();
    SnipImageFiles::ensureImagesStored(gone, { snip });
    EXPECT_FALSE(QFileInfo::exists(boardFolderPath(gone)));
}

} // namespace
