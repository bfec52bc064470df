#pragma once

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <limits>
#include <span>

class PointTurn;

// The running minimum and maximum of points, and how many there were. Every pass below takes
// the points in order and compares as std::min(minimum, point) and std::max(maximum, point)
// do, so a signed zero or a value that is not a number lands where a plain loop puts it.
struct PointExtent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    std::size_t count = 0;

    void add(QPointF point);
    void add(std::span<const QPointF> points);
    // The box from the minimum to the maximum; the zero rectangle without points.
    QRectF rect() const;
};

// Each point turned and rounded to 0.01 (exactly as roundedToHundredths(turn(point))), written
// to `turned` (of the same length, which may be `points` itself) and added to the extent.
void turnRoundedInto(std::span<const QPointF> points, const PointTurn& turn,
    std::span<QPointF> turned, PointExtent& extent);

// The same points turned and rounded, only added to the extent.
void addTurnedRounded(std::span<const QPointF> points, const PointTurn& turn, PointExtent& extent);
