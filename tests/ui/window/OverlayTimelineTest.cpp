/*
 * Feeds the steps of a show or a hide to an OverlayTimeline on a hand-driven clock, and checks the
 * one line of text that the last step gives back. Times count from the ask, and a step without an
 * ask behind it gives nullopt.
 */
#include "ui/window/OverlayTimeline.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

namespace {

TEST(OverlayTimeline, AnAskedShowGivesEachStepsTimeSinceTheAskOnce)
{
    ManualClock clock;
    OverlayTimeline timeline(clock);
    timeline.asked();
    clock.advance(0.0005);
    timeline.showing();
    clock.advance(0.0020);
    timeline.showReturned();
    clock.advance(0.0080);
    timeline.exposed();
    // A later exposure of the same show changes nothing.
    clock.advance(0.0050);
    timeline.exposed();
    // The advances add up from the ask: 0.5, then 0.5 + 2 = 2.5, then 2.5 + 8 = 10.5, and 15.5 ms
    // with the last 5.
    EXPECT_EQ(timeline.frameSent(),
        QStringLiteral("asked to show: show called after 0.5 ms, returned after 2.5 ms, "
                       "exposed after 10.5 ms, first frame sent after 15.5 ms"));
    // The first report used up the ask, so neither ending has anything left to tell.
    EXPECT_EQ(timeline.frameSent(), std::nullopt);
    EXPECT_EQ(timeline.hidden(), std::nullopt);
}

TEST(OverlayTimeline, AnAskedHideGivesItsTimeOnce)
{
    ManualClock clock;
    OverlayTimeline timeline(clock);
    timeline.asked();
    clock.advance(0.002);
    EXPECT_EQ(timeline.hidden(), QStringLiteral("asked to hide: hidden after 2.0 ms"));
    EXPECT_EQ(timeline.hidden(), std::nullopt);
}

// A show at start-up or after a capture, and a hide of a show under way, were not asked for.
TEST(OverlayTimeline, StepsThatNoAskStartedGiveNothing)
{
    struct Case {
        const char* what;
        bool ask;
        bool show;
        bool expose;
    };
    const Case cases[] = {
        { "an unasked show", false, true, true },
        { "an unasked exposure", false, false, true },
        { "an exposure before the show", true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        OverlayTimeline timeline(clock);
        if (c.ask)
            timeline.asked();
        if (c.show)
            timeline.showing();
        if (c.expose)
            timeline.exposed();
        EXPECT_EQ(timeline.frameSent(), std::nullopt);
    }
    ManualClock clock;
    OverlayTimeline timeline(clock);
    timeline.asked();
    timeline.showing();
    // The ask already became a show, so a hide now cannot claim it.
    EXPECT_EQ(timeline.hidden(), std::nullopt);
}

TEST(OverlayTimeline, ANewAskStartsAfresh)
{
    ManualClock clock;
    OverlayTimeline timeline(clock);
    timeline.asked();
    timeline.showing();
    clock.advance(1.0);
    timeline.asked();
    clock.advance(0.001);
    timeline.showing();
    timeline.exposed();
    // The full second before the second ask is dropped. No return was noted, yet it reads 1.0 ms
    // like the steps around it.
    EXPECT_EQ(timeline.frameSent(),
        QStringLiteral("asked to show: show called after 1.0 ms, returned after 1.0 ms, "
                       "exposed after 1.0 ms, first frame sent after 1.0 ms"));
}

} // namespace
