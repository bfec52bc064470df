#include "BoardOperationsTestSupport.h"

#include "store/SaveScheduler.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

using BoardSwitchTest = BoardOperationsTest;

TEST_F(BoardSwitchTest, UndoReopensTheBoardLeftAsItWasAndRedoTheTargetAsRead)
{
    const QUuid a = *store->currentBoardId();
    const Board b = create("B");
    store->appendAnnotation(makeRectangle(1, 2));
    store->setIsBackgroundEnabled(true);
    endEvent();

    store->switchBoard(b.id);
    endEvent();
    EXPECT_EQ(store->currentBoardId(), b.id);
    EXPECT_TRUE(store->annotations().empty());
    // The board left is on disk as it was at the switch.
    const LoadResult<BoardState> savedA = persistence.loadBoardState(a);
    ASSERT_TRUE(savedA.isLoaded());
    EXPECT_EQ(savedA.value().annotations.size(), 1u);

    for (int round = 0; round < 2; ++round) {
        store->undo();
        endEvent();
        EXPECT_EQ(store->currentBoardId(), a);
        EXPECT_EQ(boards->selectedBoardId(), a);
        EXPECT_EQ(boards->recentBoards().front(), a);
        EXPECT_EQ(store->annotations().size(), 1u);
        EXPECT_TRUE(store->isBackgroundEnabled());
        store->redo();
        endEvent();
        EXPECT_EQ(store->currentBoardId(), b.id);
        EXPECT_TRUE(store->annotations().empty()); // as read right after the switch
    }
}

// Zoom and pan ask for no save of their own: the switch writes the board it leaves, also when
// nothing else was waiting to be saved, and a save of that board asked for before the switch
// does not write it again afterwards.
TEST_F(BoardSwitchTest, EachBoardLeftIsWrittenAsItWasWithItsZoom)
{
    const QUuid a = *store->currentBoardId();
    const Board b = create("B");
    const auto stored = [this](const QUuid& board) {
        persistence.flush();
        const LoadResult<BoardState> loaded = persistence.loadBoardState(board);
        EXPECT_TRUE(loaded.isLoaded());
        return loaded.isLoaded() ? loaded.value() : BoardState {};
    };
    store->appendAnnotation(makeRectangle(1, 2));
    clock.advance(1);
    ASSERT_TRUE(saver->fireIfDue());
    endEvent();
    view.setZoomLevel(1.267, QSizeF(-40, -25));
    store->appendAnnotation(makeRectangle(30, 2)); // its save still waits for the quiet time

    store->switchBoard(b.id);
    store->appendAnnotation(makeRectangle(5, 5)); // on B, within the quiet time
    clock.advance(4);
    saver->fireIfDue();
    endEvent();
    BoardState savedA = stored(a);
    EXPECT_EQ(savedA.annotations.size(), 2u);
    EXPECT_EQ(savedA.zoomScale, 1.267);
    EXPECT_EQ(savedA.zoomOffset, QSizeF(-40, -25));

    view.setZoomLevel(3, QSizeF(7, 8));
    store->undo(); // back on A, as it was at the switch; B is left at its zoom
    endEvent();
    EXPECT_EQ(store->currentBoardId(), a);
    EXPECT_EQ(view.zoom, 1.267);
    const BoardState savedB = stored(b.id);
    EXPECT_EQ(savedB.annotations.size(), 1u);
    EXPECT_EQ(savedB.zoomScale, 3);
    EXPECT_EQ(savedB.zoomOffset, QSizeF(7, 8));

    view.setZoomLevel(0.5, QSizeF(100, 50));
    store->redo(); // the redo leaves A in the same way
    endEvent();
    savedA = stored(a);
    EXPECT_EQ(savedA.annotations.size(), 2u);
    EXPECT_EQ(savedA.zoomScale, 0.5);
    EXPECT_EQ(savedA.zoomOffset, QSizeF(100, 50));
}

// A board left whose file cannot be written keeps its items: opened again, it shows them, and
// they reach its file once it can be written.
TEST_F(BoardSwitchTest, ABoardLeftThatCouldNotBeWrittenOpensAsItWasLeftAndIsWrittenLater)
{
    const QUuid a = *store->currentBoardId();
    const Board b = create("B");
    store->switchBoard(a);
    endEvent();
    persistence.flush();
    const QString fileOfA = StatePersistence::boardStateFilePath(a);
    persistence.setFileHookForTesting([fileOfA](const QString& path) {
        if (path == fileOfA)
            throw std::runtime_error("the disk is full");
    });
    store->appendAnnotation(makeRectangle(1, 2));
    endEvent();

    store->switchBoard(b.id);
    endEvent();
    persistence.flush();
    QCoreApplication::sendPostedEvents();
    store->switchBoard(a);
    endEvent();
    EXPECT_EQ(store->annotations().size(), 1u);

    persistence.setFileHookForTesting({});
    clock.advance(SaveScheduler::retrySeconds);
    EXPECT_TRUE(saver->retryIfDue());
    persistence.flush();
    QCoreApplication::sendPostedEvents();
    const LoadResult<BoardState> stored = persistence.loadBoardState(a);
    ASSERT_TRUE(stored.isLoaded());
    EXPECT_EQ(stored.value().annotations.size(), 1u);
}

TEST_F(BoardSwitchTest, ABoardWithoutStoredStateOpensEmptyWithoutAStep)
{
    const Board b = create("B");
    persistence.flush();
    QFile::remove(StatePersistence::boardStateFilePath(b.id));
    store->appendAnnotation(makeRectangle(1, 2));
    endEvent();
    store->switchBoard(b.id);
    endEvent();
    EXPECT_EQ(store->currentBoardId(), b.id);
    EXPECT_TRUE(store->annotations().empty());
    store->undo(); // the creation of B, not a switch
    EXPECT_EQ(store->currentBoardId(), *boards->selectedBoardId());
    EXPECT_NE(store->currentBoardId(), b.id);
}

TEST_F(BoardSwitchTest, AnUnlistedIdOrTheOpenBoardChangesNothing)
{
    const QUuid a = *store->currentBoardId();
    store->appendAnnotation(makeRectangle(1, 2));
    endEvent();
    const std::vector<QUuid> recents = boards->recentBoards();
    for (const QUuid& target : { QUuid::createUuid(), a }) {
        store->switchBoard(target);
        endEvent();
        EXPECT_EQ(store->currentBoardId(), a);
        EXPECT_EQ(store->annotations().size(), 1u);
        EXPECT_EQ(boards->recentBoards(), recents);
    }
    EXPECT_FALSE(QFileInfo::exists(Paths::boardsDir() + "/" + boardIdText(QUuid())));
}

} // namespace
