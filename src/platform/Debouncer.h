#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class Clock;

// Runs an action once a given quiet time has passed since the last request: every request
// restarts the wait. Time is read from the given clock, so tests drive it with a ManualClock and
// fireIfDue() instead of waiting; the program's own timer calls fireIfDue() when the wait should
// be over. Lives on the thread that made it.
class Debouncer : public QObject {
    Q_OBJECT
public:
    Debouncer(const Clock& clock, double intervalSeconds, std::function<void()> action,
        QObject* parent = nullptr);

    // Starts, or restarts, the wait.
    void request();
    // Forgets a pending request.
    void cancel();
    bool isPending() const { return dueTime_.has_value(); }
    // The clock's uptime at which the pending action runs.
    std::optional<double> dueTime() const { return dueTime_; }
    double interval() const { return interval_; }

    // Runs the action when a request is pending and its quiet time has passed by the clock;
    // otherwise waits on. Returns whether it ran.
    bool fireIfDue();

private:
    void armTimer(double remainingSeconds);

    const Clock& clock_;
    const double interval_;
    std::function<void()> action_;
    std::optional<double> dueTime_;
    QTimer timer_;
};
