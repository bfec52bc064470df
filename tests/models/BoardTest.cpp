/*
 * Checks how a board's full path is put together and that boards are compared by id.
 */
#include "models/Board.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardTest, FullPathIsTheNameAloneAtTheRoot)
{
    Board board;
    board.name = QStringLiteral("Ideas");
    EXPECT_EQ(board.fullPath(), QStringLiteral("Ideas"));
    board.path = QStringLiteral("Work/2024");
    EXPECT_EQ(board.fullPath(), QStringLiteral("Work/2024/Ideas"));
}

TEST(BoardTest, BoardsWithTheSameIdAreEqualWhateverElseDiffers)
{
    Board a;
    a.name = QStringLiteral("One");
    Board b = a;
    b.name = QStringLiteral("Two.red");
    b.path = QStringLiteral("Elsewhere");
    b.createdAt = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(a, b);
    // A newly made board has an id of its own, so it must differ.
    EXPECT_NE(a, Board {});
}

} // namespace
