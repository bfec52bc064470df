#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The longest time the thread's event loop was held by one piece of work over a stretch: a timer
// asked for every millisecond comes late by as much as the loop was busy, so the longest wait
// between two of its turns is the longest block. Its own thread only.
class EventLoopBlockWatch final : public QObject {
    Q_OBJECT
public:
    // Milliseconds from a fixed point.
    using Now = std::function<qint64()>;

    // Reads the monotonic clock.
    explicit EventLoopBlockWatch(QObject* parent = nullptr);
    explicit EventLoopBlockWatch(Now now, QObject* parent = nullptr);

    // Watches from now on, forgetting what came before: work that runs before the loop's next
    // turn counts as a block.
    void start();
    void stop();
    bool isWatching() const { return timer_.isActive(); }
    // The longest time between two turns of the loop while watched, from the start on.
    qint64 longestBlockMilliseconds() const { return longest_; }

private:
    void turn();

    Now now_;
    QTimer timer_;
    qint64 lastTurn_ = 0;
    qint64 longest_ = 0;
};
