/*
 * Tells double clicks from single ones by comparing each click's time with the last one kept,
 * while a delayed step forgets that time once the threshold has passed.
 */
#include "ui/explorershared/ClickGesture.h"

#include "platform/Clock.h"

ClickGesture::ClickGesture(const Clock& clock, std::function<void()> onSingleClick,
    std::function<void()> onDoubleClick, double doubleClickTimeThreshold)
    : clock_(clock)
    , onSingleClick_(std::move(onSingleClick))
    , onDoubleClick_(std::move(onDoubleClick))
    , threshold_(doubleClickTimeThreshold)
    , steps_(clock)
{
}

void ClickGesture::click()
{
    const double now = clock_.uptime();
    onSingleClick_();
    // With 0.2 s, clicks at 1.00 and 1.15 make a double click, and a third at 1.25 opens a new
    // window.
    if (lastClickTime_ && now - *lastClickTime_ < threshold_) {
        clickCount_ = 0;
        lastClickTime_.reset();
        onDoubleClick_();
        return;
    }
    lastClickTime_ = now;
    clickCount_ = 1;
    steps_.after(threshold_, [this] {
        if (clickCount_ != 1)
            return;
        clickCount_ = 0;
        lastClickTime_.reset();
    });
}
