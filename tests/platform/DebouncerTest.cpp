/*
 * Steps a manual clock to check when a Debouncer runs its action: nothing fires by itself,
 * fireIfDue() has to be called once the quiet time has passed.
 */
#include "platform/Debouncer.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

namespace {

class DebouncerTest : public ::testing::Test {
protected:
    ManualClock clock;
    int runs = 0;
    Debouncer debouncer { clock, 0.5, [this] { ++runs; } };
};

TEST_F(DebouncerTest, RunsOnceAfterTheQuietTimeFollowingTheLastRequest)
{
    for (int i = 0; i < 10; ++i) {
        debouncer.request();
        clock.advance(0.1);
        EXPECT_FALSE(debouncer.fireIfDue());
    }
    // The last request came 0.1 before the loop ended, so this makes 0.49 of the 0.5 needed.
    // Counted from the first request, the action would have run within the loop.
    clock.advance(0.39);
    EXPECT_FALSE(debouncer.fireIfDue());
    clock.advance(0.01);
    EXPECT_TRUE(debouncer.fireIfDue());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(debouncer.isPending());
    EXPECT_FALSE(debouncer.fireIfDue());
}

TEST_F(DebouncerTest, CancelledRequestNeverRuns)
{
    debouncer.request();
    debouncer.cancel();
    clock.advance(5);
    EXPECT_FALSE(debouncer.fireIfDue());
    EXPECT_EQ(runs, 0);
}

TEST_F(DebouncerTest, ActionMayRequestAgain)
{
    Debouncer again(clock, 0.5, [&] {
        ++runs;
        if (runs == 1)
            again.request();
    });
    again.request();
    clock.advance(0.5);
    EXPECT_TRUE(again.fireIfDue());
    EXPECT_TRUE(again.isPending());
    clock.advance(0.5);
    EXPECT_TRUE(again.fireIfDue());
    EXPECT_EQ(runs, 2);
}

} // namespace
