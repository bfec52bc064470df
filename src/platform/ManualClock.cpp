/*
 * Keeps the wall clock as a base moment plus the seconds advanced since, next to a separate
 * uptime, with one mutex around each read and change.
 */
#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"

#include <cmath>

ManualClock::ManualClock()
    : ManualClock(utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 1000.0)
{
}

ManualClock::ManualClock(const QDateTime& now, double uptime)
    : base_(now)
    , uptime_(uptime)
{
}

QDateTime ManualClock::now() const
{
    const std::lock_guard lock(mutex_);
    // Adding the whole distance from base_ at once keeps many small steps from drifting.
    return base_.addMSecs(std::llround(sinceBase_ * 1000.0));
}

double ManualClock::uptime() const
{
    const std::lock_guard lock(mutex_);
    return uptime_;
}

void ManualClock::advance(double seconds)
{
    // The negated comparison also turns away NaN, which a plain "seconds <= 0" would let through.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    const std::lock_guard lock(mutex_);
    sinceBase_ += seconds;
    uptime_ += seconds;
}

void ManualClock::setNow(const QDateTime& now)
{
    const std::lock_guard lock(mutex_);
    base_ = now;
    // Without this, earlier advances would be added on top of the new time.
    sinceBase_ = 0;
}

void ManualClock::setUptime(double seconds)
{
    const std::lock_guard lock(mutex_);
    uptime_ = seconds;
}
