#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class Clock;

// Steps that must wait a moment (for the explorer or the sidebar to lay out) before they run on
// the main thread. The owner keeps one as a member: a step never outlives it, so a step of a
// destroyed owner never runs. Times are read from the clock, so tests move a manual clock and
// call runDueSteps() instead of waiting. Each step reads the state it needs when it runs.
class DelayedSteps final : public QObject {
public:
    explicit DelayedSteps(const Clock& clock);

    // Runs the step once, the given seconds from now (after the steps already due by then).
    void after(double seconds, std::function<void()> step);
    // Runs, in order of their times, every step whose time has come, also those that a step
    // schedules when they are due already. The owner's timer calls it.
    void runDueSteps();
    bool hasPendingSteps() const { return !pending_.empty(); }

private:
    struct Pending {
        double dueUptime;
        std::function<void()> step;
    };
    void arm();

    const Clock& clock_;
    std::vector<Pending> pending_; // ordered by dueUptime, equal times in scheduling order
    QTimer timer_;
};
