/*
 * Checks that the system clock agrees with Qt's UTC time and that its uptime is positive and never
 * falls.
 */
#include "platform/Clock.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, SystemClockTellsTheCurrentTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = Clock::system().now();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

TEST(ClockTest, SystemUptimeNeverGoesBackwards)
{
    Clock& clock = Clock::system();
    double previous = clock.uptime();
    EXPECT_GT(previous, 0.0);
    for (int i = 0; i < 10000; ++i) {
        const double next = clock.uptime();
        // Equal readings pass, as two calls may come too close together to differ.
        ASSERT_GE(next, previous);
        previous = next;
    }
}

} // namespace
