#include "BoardOperationsTestSupport.h"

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
