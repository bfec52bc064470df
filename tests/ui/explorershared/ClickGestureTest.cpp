#include "ui/explorershared/ClickGesture.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

// Clicks at the given times (seconds from the start), running the resets that fall due between
// them; what each click called: "s" single, "sd" single then double.
QStringList clicksAt(const std::vector<double>& times)
{
    ManualClock clock;
    QString calls;
    ClickGesture gesture(
        clock, [&calls] { calls += u's'; }, [&calls] { calls += u'd'; });
    QStringList perClick;
    double elapsed = 0;
    for (const double time : times) {
        clock.advance(time - elapsed);
        elapsed = time;
        gesture.delayedSteps().runDueSteps();
        calls.clear();
        gesture.click();
        perClick << calls;
    }
    return perClick;
}

TEST(ClickGestureTest, SeparatesSingleAndDoubleClicksByTheWindowAndItsResets)
{
    struct Case {
        std::vector<double> times;
        QStringList expected;
    };
    const Case cases[] = {
        { { 0, 0.1 }, { "s", "sd" } },
        { { 0, 0.2 }, { "s", "s" } }, // the window is open strictly less than 0.2 s
        { { 0, 0.5 }, { "s", "s" } },
        { { 0, 0.1, 0.15 }, { "s", "sd", "s" } }, // the third opens a new window
        // The first click's reset at 0.2 closes the window the third click opened.
        { { 0, 0.1, 0.15, 0.3 }, { "s", "sd", "s", "s" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(clicksAt(c.times), c.expected);
}

} // namespace
