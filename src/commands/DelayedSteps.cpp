/*
 * Holds waiting steps sorted by due time, with one single-shot timer set for the earliest. Both
 * after() and runDueSteps() finish in arm(), which sets the timer anew for the current front.
 */
#include "commands/DelayedSteps.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>

DelayedSteps::DelayedSteps(const Clock& clock)
    : clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DelayedSteps::runDueSteps);
}

void DelayedSteps::after(double seconds, std::function<void()> step)
{
    const double due = clock_.uptime() + std::max(0.0, seconds);
    const auto place = std::upper_bound(pending_.begin(), pending_.end(), due,
        [](double time, const Pending& pending) { return time < pending.dueUptime; });
    pending_.insert(place, Pending { due, std::move(step) });
    arm();
}

void DelayedSteps::runDueSteps()
{
    while (!pending_.empty() && pending_.front().dueUptime <= clock_.uptime()) {
        // The step leaves the queue before it runs, since it may call after(), which inserts into
        // the same vector.
        const std::function<void()> step = std::move(pending_.front().step);
        pending_.erase(pending_.begin());
        step();
    }
    arm();
}

void DelayedSteps::arm()
{
    if (pending_.empty()) {
        timer_.stop();
        return;
    }
    const double remaining = std::max(0.0, pending_.front().dueUptime - clock_.uptime());
    // Rounded up: 12.3 ms remaining gives 13, as 12 could fire before the step is due.
    timer_.start(int(std::ceil(remaining * 1000)));
}
