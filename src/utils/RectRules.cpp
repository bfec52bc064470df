/*
 * Works out unions, overlaps, point tests and corners of rectangles with plain minimum and maximum
 * arithmetic, keeping no state. The rules bring their inputs into standard form themselves or
 * through the rule they call, so callers may pass negative sizes. The yes-or-no overlap test and
 * the corner list only reshape another rule's result, so a change to that rule reaches them too.
 */
#include "utils/RectRules.h"

#include <algorithm>

namespace RectRules {

QRectF standardized(const QRectF& rect)
{
    double x = rect.x();
    double y = rect.y();
    double width = rect.width();
    double height = rect.height();
    // An x of 10 with width -4 becomes x 6 with width 4, which covers the same span.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    return { x, y, width, height };
}

QRectF united(const QRectF& a, const QRectF& b)
{
    const QRectF first = standardized(a);
    const QRectF second = standardized(b);
    const double minX = std::min(first.x(), second.x());
    const double minY = std::min(first.y(), second.y());
    const double maxX = std::max(first.x() + first.width(), second.x() + second.width());
    const double maxY = std::max(first.y() + first.height(), second.y() + second.height());
    return { minX, minY, maxX - minX, maxY - minY };
}

bool contains(const QRectF& rect, QPointF point)
{
    const QRectF box = standardized(rect);
    // The half-open test gives a point on an edge shared by two neighbouring boxes to just one of
    // them.
    return box.x() <= point.x() && point.x() < box.x() + box.width() && box.y() <= point.y()
        && point.y() < box.y() + box.height();
}

std::optional<QRectF> intersection(const QRectF& a, const QRectF& b)
{
    const QRectF first = standardized(a);
    const QRectF second = standardized(b);
    // Spans 0 to 4 and 4 to 9 give 4 to 4, an overlap of width zero; 0 to 4 and 5 to 9 give 5 to 4
    // and are apart.
    const double minX = std::max(first.x(), second.x());
    const double minY = std::max(first.y(), second.y());
    const double maxX = std::min(first.x() + first.width(), second.x() + second.width());
    const double maxY = std::min(first.y() + first.height(), second.y() + second.height());
    // Closed spans: touching edges and zero sizes still overlap. Written so that a NaN is apart.
    if (!(minX <= maxX) || !(minY <= maxY))
        return std::nullopt;
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

bool intersects(const QRectF& a, const QRectF& b)
{
    return intersection(a, b).has_value();
}

std::array<QPointF, 4> corners(const QRectF& rect)
{
    const QRectF box = standardized(rect);
    const double minX = box.x();
    const double minY = box.y();
    const double maxX = box.x() + box.width();
    const double maxY = box.y() + box.height();
    return { QPointF(minX, minY), QPointF(maxX, minY), QPointF(maxX, maxY), QPointF(minX, maxY) };
}

std::vector<QPointF> cornerPoints(const QRectF& rect)
{
    const std::array<QPointF, 4> points = corners(rect);
    return { points.begin(), points.end() };
}

} // namespace RectRules
