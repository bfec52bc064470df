/*
 * Keeps the deadline in clock time and uses the timer only as a wake-up, after which fireIfDue()
 * runs the action or waits on.
 */
#include "platform/Debouncer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <utility>

Debouncer::Debouncer(
    const Clock& clock, double intervalSeconds, std::function<void()> action, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , interval_(std::max(0.0, intervalSeconds))
    , action_(std::move(action))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { fireIfDue(); });
}

void Debouncer::request()
{
    dueTime_ = clock_.uptime() + interval_;
    armTimer(interval_);
}

void Debouncer::cancel()
{
    dueTime_.reset();
    timer_.stop();
}

bool Debouncer::fireIfDue()
{
    if (!dueTime_)
        return false;
    const double remaining = *dueTime_ - clock_.uptime();
    if (remaining > 0) {
        // Woken early (or driven by a clock that has not moved yet): wait for the rest.
        armTimer(remaining);
        return false;
    }
    // Cleared before the action runs, so that a request() made by the action itself stays pending.
    cancel();
    if (action_)
        action_();
    return true;
}

void Debouncer::armTimer(double remainingSeconds)
{
    // Rounded up: 0.2 ms left becomes 1 ms, not a zero timeout that fires too early.
    timer_.start(int(std::ceil(remainingSeconds * 1000)));
}
