#include "platform/Clock.h"

#include <ctime>

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    double uptime() const override
    {
        // CLOCK_MONOTONIC counts from boot and is not moved by changes of the wall clock.
        timespec ts {};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
