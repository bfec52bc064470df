/*
 * Measures how long the event loop stalls by timing the gaps between turns of a repeating timer.
 * start() takes the first reading, turn() compares each later one with its predecessor, and the
 * result stays readable after stop().
 */
#include "platform/EventLoopBlockWatch.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace {

qint64 monotonicMilliseconds()
{
    // The monotonic clock's reading, which QElapsedTimer gives from its own zero.
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

} // namespace

EventLoopBlockWatch::EventLoopBlockWatch(QObject* parent)
    : EventLoopBlockWatch(monotonicMilliseconds, parent)
{
}

EventLoopBlockWatch::EventLoopBlockWatch(Now now, QObject* parent)
    : QObject(parent)
    , now_(std::move(now))
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &EventLoopBlockWatch::turn);
}

void EventLoopBlockWatch::start()
{
    lastTurn_ = now_();
    longest_ = 0;
    timer_.start();
}

void EventLoopBlockWatch::stop()
{
    timer_.stop();
}

void EventLoopBlockWatch::turn()
{
    const qint64 now = now_();
    // The timer's own interval is part of the gap: readings of 100, 101 and 141 give 1 and then
    // 40, so 40 is kept.
    longest_ = std::max(longest_, now - lastTurn_);
    lastTurn_ = now;
}
