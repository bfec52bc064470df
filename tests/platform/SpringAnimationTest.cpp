/*
 * Checks the spring formula on its own and then the animation that applies it to a value. Spring
 * turns elapsed seconds into the share of the way gone, and SpringAnimation scales that share
 * between a start and an end value each time advance() is called. Time comes from a ManualClock,
 * so a test moves the clock first and calls advance() after it.
 */
#include "platform/SpringAnimation.h"

#include "platform/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(SpringTest, TheShareOfTheWayGoneFollowsADampedSpring)
{
    // The response is the period of the undamped swing, so ω = 2π/0.2 ≈ 31.4. With damping 0.8 the
    // swing slows by √(1−0.64) = 0.6, which puts its half period at 0.1/0.6 ≈ 0.167 s and the
    // overshoot at e^(−4.19) ≈ 0.015.
    const struct {
        Spring spring;
        double seconds;
        double progress;
    } cases[] = {
        { { 0.2, 0.8 }, 0, 0 },
        { { 0.2, 0.8 }, 0.05, 0.5257 },
        { { 0.2, 0.8 }, 0.1, 0.9223 },
        // The greatest overshoot, e^(−πζ/√(1−ζ²)), half a damped swing after the start.
        { { 0.2, 0.8 }, 0.1 / 0.6, 1 + std::exp(-std::numbers::pi * 0.8 / 0.6) },
        { { 0.1, 0.6 }, 0.1 / 0.8 / 2, 1 + std::exp(-std::numbers::pi * 0.6 / 0.8) },
        // Critically damped and overdamped springs never pass their rest.
        { { 0.2, 1.0 }, 0.1, 1 - std::exp(-std::numbers::pi) * (1 + std::numbers::pi) },
        { { 0.2, 2.0 }, 0.1, 0.5357 },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.spring.progressAt(c.seconds), c.progress, 1e-4)
            << c.spring.response << " " << c.spring.dampingFraction << " at " << c.seconds;
    }
}

TEST(SpringTest, ASpringStaysSettledFromItsSettlingTimeOn)
{
    for (const Spring spring :
        { Spring { 0.2, 0.8 }, Spring { 0.1, 0.6 }, Spring { 0.2, 1.0 }, Spring { 0.3, 1.5 } }) {
        const double settled = spring.settlingTime();
        for (double t = settled; t < settled * 3; t += settled / 50)
            EXPECT_LE(std::abs(1 - spring.progressAt(t)), 1e-3) << spring.dampingFraction;
    }
    // Here the envelope e^(−ζωt)/√(1−ζ²) has shrunk to 0.001: ln(1000/0.6) ≈ 7.42, divided by ζω ≈
    // 25.1, gives 0.295 s.
    EXPECT_NEAR(Spring({ 0.2, 0.8 }).settlingTime(), 0.295, 0.001);
}

class SpringAnimationTest : public ::testing::Test {
protected:
    double value() const { return animation.currentValue().toDouble(); }

    // Declared before the animation, whose initializer uses it.
    ManualClock clock;
    SpringAnimation animation { clock, Spring { 0.2, 0.8 } };
};

TEST_F(SpringAnimationTest, MovesOnTheClockAndEndsExactlyAtItsEnd)
{
    QSignalSpy changes(&animation, &SpringAnimation::valueChanged);
    animation.start(0.0, 100.0);
    EXPECT_TRUE(animation.isRunning());
    EXPECT_EQ(value(), 0);
    animation.advance();
    EXPECT_EQ(value(), 0) << "the clock stands still";

    clock.advance(0.05);
    animation.advance();
    EXPECT_NEAR(value(), 52.57, 0.01);
    clock.advance(0.1 / 0.6 - 0.05);
    animation.advance();
    EXPECT_NEAR(value(), 101.52, 0.05) << "past its end";

    // The total is now about 0.367 s, past the settling time of 0.295 s, so the value snaps to the
    // exact end instead of staying within a thousandth of it.
    clock.advance(0.2);
    animation.advance();
    EXPECT_EQ(value(), 100);
    EXPECT_FALSE(animation.isRunning());
    const qsizetype emitted = changes.size();
    EXPECT_EQ(changes.last().first().toDouble(), 100);
    clock.advance(1);
    animation.advance();
    EXPECT_EQ(changes.size(), emitted) << "a settled animation stays put";
}

TEST_F(SpringAnimationTest, ANewEndKeepsTheShareOfTheWayGone)
{
    animation.start(0.0, 100.0);
    clock.advance(0.05);
    animation.advance();
    // The share gone by 0.05 s is 0.5257, so the value jumps from 52.57 to 0.5257 × 200 = 105.14
    // without a restart of the clock.
    animation.setEndValue(200.0);
    EXPECT_NEAR(value(), 105.14, 0.01);
    clock.advance(1);
    animation.advance();
    EXPECT_EQ(value(), 200);

    animation.setEndValue(300.0);
    EXPECT_EQ(animation.endValue().toDouble(), 200) << "ignored once settled";
}

} // namespace
