#pragma once

#include "platform/Clock.h"

#include <QDateTime>

#include <mutex>

// A clock that stands still until it is told to move: tests set and advance it. Thread-safe, so
// work on other threads may read it while a test advances it.
class ManualClock final : public Clock {
public:
    // Starts at 2025-01-01T00:00:00Z with an uptime of 1000 s unless told otherwise.
    ManualClock();
    ManualClock(const QDateTime& now, double uptime);

    QDateTime now() const override;
    double uptime() const override;

    // Moves both the wall clock and the uptime forward by the given seconds (negative values
    // are ignored: the uptime never goes backwards).
    void advance(double seconds);
    // Sets the wall clock alone, as a user changing the system time would; the uptime stays.
    void setNow(const QDateTime& now);
    // Sets the uptime alone, for code that looks at how long the system has been up.
    void setUptime(double seconds);

private:
    mutable std::mutex mutex_;
    QDateTime base_;
    double sinceBase_ = 0; // seconds advanced since base_ was set, kept exact
    double uptime_ = 0;
};
