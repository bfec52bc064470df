#include "BoardOperationsTestSupport.h"

#include "appstate/ImageCache.h"
#include "store/PendingPictures.h"
#include "store/SnipCreation.h"
#include "support/PollUntil.h"

#include <QSemaphore>

namespace {

// A picture asked for on one board and ready only after the user went to another: it lands on
// the board it was asked for, never on the one open when it is ready.
class PendingPicturesTest : public BoardOperationsTest {
protected:
    PendingPicturesTest() { ImageCache::shared().resetForTesting(); }
    ~PendingPicturesTest() override
    {
        // A picture still held by a test is let go before the store goes.
        ready.release(16);
        QThreadPool::globalInstance()->waitForDone();
        ImageCache::shared().resetForTesting();
    }

    // A picture whose making waits for `ready`, asked for the open board, placed at (0, 0).
    void pasteHeldPicture()
    {
        settled = false;
        store->pendingPictures().prepare(
            store->currentBoardId(),
            [this] {
                ready.acquire();
                QImage image(8, 6, QImage::Format_RGB32);
                image.fill(Qt::darkCyan);
                return PreparedPicture::fromImage(image);
            },
            [this](const PreparedPicture& picture) {
                SnipCreation(*store).createSnipAnnotation(QRectF(0, 0, 8, 6), picture);
            },
            [](const Error&) { ADD_FAILURE() << "the picture was refused"; },
            [this] { settled = true; });
        undoManager.closeEventGroup(); // the paste's key ends
    }
    int snipsOn(const QUuid& boardId)
    {
        persistence.flush();
        const LoadResult<BoardState> state = persistence.loadBoardState(boardId);
        if (!state.isLoaded())
            return -1;
        return int(std::count_if(state.value().annotations.cbegin(),
            state.value().annotations.cend(), [](const SerializableAnnotation& item) {
                return item.type == QLatin1String("snip") && item.backgroundImageID;
            }));
    }

    QSemaphore ready;
    bool settled = false;
};

TEST_F(PendingPicturesTest, APictureReadyAfterASwitchWaitsAndLandsWhenItsBoardIsOpenAgain)
{
    const QUuid a = mainBoard.id;
    const Board b = create("B");
    pasteHeldPicture();
    store->switchBoard(b.id);
    endEvent();

    ready.release();
    ASSERT_TRUE(pollUntil([this] { return settled; }));
    EXPECT_TRUE(store->annotations().empty()); // not on B
    EXPECT_EQ(store->pendingPictures().count(), 1u);

    store->undo(); // back to A
    endEvent();
    ASSERT_EQ(store->currentBoardId(), a);
    QCoreApplication::processEvents();
    endEvent();
    ASSERT_EQ(store->annotations().size(), 1u);
    const Annotation& placed = store->annotations().front();
    ASSERT_TRUE(placed.backgroundImageId);
    EXPECT_TRUE(QFileInfo::exists(
        boardImagesFolderPath(a) + '/' + *placed.backgroundImageId + QStringLiteral(".png")));
    EXPECT_EQ(store->pendingPictures().count(), 0u);
    store->flushPendingSave();
    EXPECT_EQ(snipsOn(a), 1);
    EXPECT_EQ(snipsOn(b.id), 0);
}

TEST_F(PendingPicturesTest, AtTheEndAPictureStillBeingMadeIsSavedWithItsBoardNotTheOpenOne)
{
    const QUuid a = mainBoard.id;
    const Board b = create("B");
    pasteHeldPicture();
    store->switchBoard(b.id);
    endEvent();

    ready.release();
    store->pendingPictures().finishAll();
    store->flushPendingSave();
    EXPECT_EQ(store->currentBoardId(), b.id); // the board the user left open
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(store->pendingPictures().count(), 0u);
    EXPECT_EQ(snipsOn(a), 1);
    EXPECT_EQ(snipsOn(b.id), 0);
}

TEST_F(PendingPicturesTest, APictureReadyOnItsOwnBoardIsPlacedAtOnce)
{
    pasteHeldPicture();
    ready.release();
    ASSERT_TRUE(pollUntil([this] { return settled; }));
    EXPECT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(store->selectedAnnotations().size(), 1);
    EXPECT_EQ(store->pendingPictures().count(), 0u);
}

// Ctrl+Z right after the paste, while the picture is made: the paste is undone (the picture is
// not placed when ready) and nothing older; Ctrl+Shift+Z places it, and its undo takes it away.
TEST_F(PendingPicturesTest, UndoBeforeThePictureIsReadyUndoesThePasteAndRedoPlacesIt)
{
    const Annotation drawn = makeRectangle(10, 10);
    store->appendAnnotation(drawn);
    store->registerUndo(drawn.id);
    endEvent();
    pasteHeldPicture();
    store->undo();
    endEvent();
    ready.release();
    ASSERT_TRUE(pollUntil([this] { return settled; }));
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { drawn });

    store->redo();
    endEvent();
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_TRUE(store->annotations().back().backgroundImage);
    store->undo();
    endEvent();
    EXPECT_EQ(store->annotations(), std::vector<Annotation> { drawn });
    store->undo(); // the rectangle, one step further back
    endEvent();
    EXPECT_TRUE(store->annotations().empty());
}

// A picture that cannot be made leaves no step: the next undo is the one before it.
TEST_F(PendingPicturesTest, ARefusedPictureLeavesNoUndoStep)
{
    const Annotation drawn = makeRectangle(10, 10);
    store->appendAnnotation(drawn);
    store->registerUndo(drawn.id);
    endEvent();
    bool refused = false;
    store->pendingPictures().prepare(
        store->currentBoardId(),
        []() -> Expected<PreparedPicture> {
            return Error { QStringLiteral("Test"), 1, QStringLiteral("no picture") };
        },
        [](const PreparedPicture&) { ADD_FAILURE() << "a refused picture was placed"; },
        [&refused](const Error&) { refused = true; });
    undoManager.closeEventGroup();
    ASSERT_TRUE(pollUntil([&refused] { return refused; }));
    store->undo();
    endEvent();
    EXPECT_TRUE(store->annotations().empty());
}

} // namespace
