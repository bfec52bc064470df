#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime kStart = utcDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));

TEST(ManualClockTest, StandsStillUntilAdvanced)
{
    ManualClock clock(kStart, 50.0);
    EXPECT_EQ(clock.now(), kStart);
    EXPECT_EQ(clock.uptime(), 50.0);

    clock.advance(1.5);
    EXPECT_EQ(clock.now(), kStart.addMSecs(1500));
    EXPECT_EQ(clock.uptime(), 51.5);
}

TEST(ManualClockTest, ManySmallStepsDoNotDrift)
{
    ManualClock clock(kStart, 0.0);
    for (int i = 0; i < 1000; ++i)
        clock.advance(0.0004); // under a millisecond each
    EXPECT_EQ(clock.now(), kStart.addMSecs(400));
    EXPECT_NEAR(clock.uptime(), 0.4, 1e-9);
}

TEST(ManualClockTest, WallClockAndUptimeAreSetApart)
{
    ManualClock clock(kStart, 10.0);
    const QDateTime earlier = kStart.addDays(-3);
    clock.setNow(earlier);
    EXPECT_EQ(clock.now(), earlier);
    EXPECT_EQ(clock.uptime(), 10.0);

    clock.setUptime(599.0);
    EXPECT_EQ(clock.uptime(), 599.0);
    EXPECT_EQ(clock.now(), earlier);
}

TEST(ManualClockTest, NeverRunsBackwardsOrToNonsense)
{
    ManualClock clock(kStart, 10.0);
    clock.advance(-5.0);
    clock.advance(std::numeric_limits<double>::quiet_NaN());
    clock.advance(std::numeric_limits<double>::infinity());
    EXPECT_EQ(clock.now(), kStart);
    EXPECT_EQ(clock.uptime(), 10.0);
}

} // namespace
