#include "platform/X11PointerHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Record = X11PointerHistory::Record;

Record button(std::uint32_t time)
{
    return { QPoint(0, 0), time, true };
}

// The X server's records of a zigzag, as Xvfb 21.1 made them (the end-to-end case's stroke):
// forty moves 24 points apart from the press at (300, 300), at 6998718 and 6998719. With each
// move the server records the position the pointer left: the first record is where the pointer
// was before the move to (300, 300), and the last move's position, (1260, 300), is recorded only
// with the release's record after it.
std::vector<Record> zigzag(std::uint32_t pressTime = 6998718)
{
    std::vector<Record> records { { { 640, 400 }, 6998718 }, button(pressTime) };
    for (int i = 0; i < 40; ++i)
        records.push_back({ { 300 + 24 * i, 300 + 24 * (i % 2) }, i < 18 ? 6998718u : 6998719u });
    return records;
}

// The records of the zigzag's positions first to last.
std::vector<Record> zigzagBetween(int first, int last)
{
    const std::vector<Record> records = zigzag();
    return { records.begin() + 2 + first, records.begin() + 3 + last };
}

// The program is given every move: it is given nothing more.
TEST(X11PointerHistoryTest, ADragWhoseMovesAllArriveGetsNothingMore)
{
    X11PointerHistory::Drag drag;
    const std::vector<Record> records = zigzag();
    EXPECT_EQ(drag.pressedAt(records, { { 300, 300 }, 6998718 }), std::nullopt);
    for (int i = 1; i < 40; ++i) {
        // What the records held when the move arrived: up to the move's own record.
        const std::vector<Record> then(records.begin(), records.begin() + 2 + i);
        const Record move { { 300 + 24 * i, 300 + 24 * (i % 2) }, then.back().time };
        EXPECT_TRUE(drag.passedBefore(then, move).empty()) << "move " << i;
    }
}

// The window manager held the pointer from the press: the program was given one move for the
// forty, or some of them, and the press where the pointer was by then.
TEST(X11PointerHistoryTest, ADragWhoseMovesWereMergedGetsThemBack)
{
    {
        SCOPED_TRACE("one move for the forty");
        X11PointerHistory::Drag drag;
        EXPECT_EQ(drag.pressedAt(zigzag(), { { 300, 300 }, 6998718 }), std::nullopt);
        EXPECT_EQ(drag.passedBefore(zigzag(), { { 1260, 300 }, 6998719 }), zigzagBetween(1, 39));
    }
    {
        SCOPED_TRACE("the press handed on late, at (1020, 300), and some moves merged");
        X11PointerHistory::Drag drag;
        EXPECT_EQ(drag.pressedAt(zigzag(), { { 1020, 300 }, 6998718 }), QPoint(300, 300));
        // The move to (1020, 300) comes with the records of the moves after it in its
        // millisecond; those come one by one.
        EXPECT_EQ(drag.passedBefore(zigzag(), { { 1020, 300 }, 6998719 }), zigzagBetween(1, 29));
        EXPECT_TRUE(drag.passedBefore(zigzag(), { { 1044, 324 }, 6998719 }).empty());
        EXPECT_EQ(drag.passedBefore(zigzag(), { { 1116, 300 }, 6998719 }), zigzagBetween(32, 33));
    }
}

TEST(X11PointerHistoryTest, RecordsThatDoNotReachThePressAreNotFollowed)
{
    X11PointerHistory::Drag drag;
    // Another press's record: this one's has gone from the history.
    EXPECT_EQ(drag.pressedAt(zigzag(6998000), { { 300, 300 }, 6998718 }), std::nullopt);
    EXPECT_TRUE(drag.follows());
    EXPECT_TRUE(drag.passedBefore(zigzag(6998000), { { 1260, 300 }, 6998719 }).empty());
    EXPECT_FALSE(drag.follows());
    EXPECT_TRUE(drag.passedBefore(zigzag(), { { 1260, 300 }, 6998719 }).empty());
}

} // namespace
