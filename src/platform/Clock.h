#pragma once

#include <QDateTime>

// The time as the program sees it. Code whose behaviour depends on time takes a Clock, so that
// tests can drive it with a ManualClock instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;

    // The current instant (wall-clock time; it may jump when the user changes the time).
    virtual QDateTime now() const = 0;
    // Seconds since the system started, never going backwards: for intervals and timeouts.
    virtual double uptime() const = 0;

    // The real clock of the machine. Thread-safe.
    static Clock& system();
};
