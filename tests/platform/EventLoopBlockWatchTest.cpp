#include "platform/EventLoopBlockWatch.h"

#include "support/PollUntil.h"

#include <gtest/gtest.h>

namespace {

// A watch on a clock the test moves; each reading is one turn of the loop (or the start).
class EventLoopBlockWatchTest : public ::testing::Test {
protected:
    qint64 now = 1000;
    int readings = 0;
    EventLoopBlockWatch watch { [this] {
        ++readings;
        return now;
    } };

    // Holds the loop for the time, then lets it turn once.
    void block(qint64 milliseconds)
    {
        now += milliseconds;
        const int before = readings;
        ASSERT_TRUE(pollUntil([&] { return readings > before; }));
    }
};

TEST_F(EventLoopBlockWatchTest, KeepsTheLongestTimeBetweenTwoTurns)
{
    watch.start();
    EXPECT_TRUE(watch.isWatching());
    for (const qint64 milliseconds : { 3, 40, 7 })
        block(milliseconds);
    EXPECT_EQ(watch.longestBlockMilliseconds(), 40);
}

// What runs between the start and the first turn is a block too: the work that made the start.
TEST_F(EventLoopBlockWatchTest, CountsTheWorkRightAfterTheStart)
{
    watch.start();
    block(25);
    block(2);
    EXPECT_EQ(watch.longestBlockMilliseconds(), 25);
}

TEST_F(EventLoopBlockWatchTest, AStartForgetsWhatCameBeforeAndAStopEndsTheWatch)
{
    watch.start();
    block(40);
    watch.start();
    block(5);
    EXPECT_EQ(watch.longestBlockMilliseconds(), 5);

    watch.stop();
    EXPECT_FALSE(watch.isWatching());
    const int before = readings;
    now += 100;
    QCoreApplication::processEvents();
    EXPECT_EQ(readings, before);
    EXPECT_EQ(watch.longestBlockMilliseconds(), 5);
}

} // namespace
