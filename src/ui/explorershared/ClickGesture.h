#pragma once

#include "commands/DelayedSteps.h"

#include <functional>
#include <optional>

class Clock;

// Turns the clicks on an explorer row into single and double clicks. Every click is a single
// click; a click less than the threshold after the click that opened the window is also a double
// click (after its single click) and closes the window. A click that opens a window schedules a
// reset at the window's end; resets are never cancelled, so a reset that fires while a later
// window is open closes that window early. Lives as long as the row. Main thread only.
class ClickGesture {
public:
    static constexpr double rowDoubleClickThreshold = 0.2; // seconds

    ClickGesture(const Clock& clock, std::function<void()> onSingleClick,
        std::function<void()> onDoubleClick,
        double doubleClickTimeThreshold = rowDoubleClickThreshold);

    void click();
    // Whether a double-click window is open.
    bool isWindowOpen() const { return clickCount_ == 1; }
    // The resets still to come; tests run them after moving the clock.
    DelayedSteps& delayedSteps() { return steps_; }

private:
    const Clock& clock_;
    std::function<void()> onSingleClick_;
    std::function<void()> onDoubleClick_;
    double threshold_;
    std::optional<double> lastClickTime_;
    int clickCount_ = 0;
    DelayedSteps steps_;
};
