#include "commands/Commands_BoardDeletion.h"

#include "BoardCommandsTestSupport.h"

#include <gtest/gtest.h>

namespace {

class BoardDeletionTest : public BoardCommandsTest {
protected:
    void run(BaseCommand& command)
    {
        store->executeCommand(command);
        endEvent();
    }

    DeleteBoardCommand deleteBoard { *boards, *store };
    DeleteFolderCommand deleteFolder { *boards, *store };
};

TEST_F(BoardDeletionTest, DeletesTheOpenBoardAndOpensItsNeighbourUntilUndone)
{
    const Board a = create(QStringLiteral("A"));
    const Board b = create(QStringLiteral("B"));
    open(a);
    run(deleteBoard);
    EXPECT_FALSE(boards->getBoard(a.id));
    EXPECT_EQ(store->currentBoardId(), b.id);

    store->undo();
    endEvent();
    EXPECT_TRUE(boards->getBoard(a.id));
    EXPECT_EQ(store->currentBoardId(), a.id);
}

TEST_F(BoardDeletionTest, DeletingTheOnlyBoardLeavesAMainBoard)
{
    run(deleteBoard);
    ASSERT_EQ(boards->boards().size(), 1u);
    EXPECT_NE(boards->boards().front().id, mainBoard.id);
    EXPECT_EQ(boards->boards().front().name, QStringLiteral("Main Board.blue"));
    EXPECT_EQ(store->currentBoardId(), boards->boards().front().id);
}

TEST_F(BoardDeletionTest, DeletesAGivenBoardOrFolder)
{
    const Board a = create(QStringLiteral("A"));
    create(QStringLiteral("F/x"));
    create(QStringLiteral("F/G/y"));
    deleteBoard.execute(a.id);
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "F/G/y", "F/x", "Main Board.blue" }));
    deleteFolder.execute(QStringLiteral("F"));
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "Main Board.blue" }));
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "F/G/y", "F/x", "Main Board.blue" }));
}

TEST_F(BoardDeletionTest, DeleteFolderRunByIdDoesNothing)
{
    create(QStringLiteral("F/x"));
    run(deleteFolder);
    EXPECT_EQ(boardPaths(), (QStringList { "F/x", "Main Board.blue" }));
}

} // namespace
