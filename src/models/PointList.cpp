/*
 * Gives a list its own block of points before a write, so that copies sharing the old block do not
 * see the change. A null pointer stands for a list without points.
 */
#include "models/PointList.h"

#include <atomic>
#include <utility>

PointList::PointList(std::vector<QPointF> points)
{
    // An empty vector allocates nothing; reads then go to none().
    if (!points.empty())
        points_ = std::make_shared<std::vector<QPointF>>(std::move(points));
}

PointList::PointList(std::initializer_list<QPointF> points)
    : PointList(std::vector<QPointF>(points))
{
}

std::vector<QPointF>& PointList::edit()
{
    if (!points_) {
        points_ = std::make_shared<std::vector<QPointF>>();
    } else if (points_.use_count() > 1) {
        points_ = std::make_shared<std::vector<QPointF>>(*points_);
    } else {
        // The last other holder may have let go on another thread: what it read comes before
        // this write.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *points_;
}

std::vector<QPointF>& PointList::overwritten()
{
    // A block held by this list alone is reused, which keeps its capacity for the new points.
    if (!points_ || points_.use_count() > 1)
        points_ = std::make_shared<std::vector<QPointF>>();
    else
        std::atomic_thread_fence(std::memory_order_acquire);
    return *points_;
}

const std::vector<QPointF>& PointList::none()
{
    static const std::vector<QPointF> empty;
    return empty;
}
