#include "ui/canvas/FillArea.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Half the widest area whose points are kept as one float each way, in canvas units: a float
// is then within 2^-14 units of the point, a hundredth of a device pixel at the deepest zoom
// (50 times) on a screen of three device pixels a point.
constexpr double kMostCompactHalfExtent = 1024;

} // namespace

FillArea::FillArea(std::vector<QPolygonF> outlines)
{
    std::size_t count = 0;
    for (const QPolygonF& outline : outlines) {
        if (outline.size() < 2)
            continue;
        count += std::size_t(outline.size());
        bounds_ = bounds_.united(outline.boundingRect());
    }
    if (count == 0)
        return;
    const QPointF origin = bounds_.center();
    wide_ = std::max(bounds_.width(), bounds_.height()) / 2 > kMostCompactHalfExtent;
    coordinates_.reserve(count * (wide_ ? 4 : 2));
    const auto add = [this](double offset) {
        const float first = float(offset);
        coordinates_.push_back(first);
        if (wide_)
            coordinates_.push_back(float(offset - double(first)));
    };
    std::size_t stored = 0;
    for (const QPolygonF& outline : outlines) {
        if (outline.size() < 2)
            continue;
        if (stored != 0)
            ends_.push_back(std::uint32_t(stored));
        for (const QPointF& point : outline) {
            add(point.x() - origin.x());
            add(point.y() - origin.y());
        }
        stored += std::size_t(outline.size());
    }
}

const QPolygonF& FillArea::pointsOf(std::size_t begin, std::size_t end) const
{
    thread_local QPolygonF points;
    points.resize(qsizetype(end - begin));
    const QPointF origin = bounds_.center();
    const std::size_t stride = wide_ ? 4 : 2;
    const float* at = coordinates_.data() + begin * stride;
    for (QPointF& point : points) {
        if (wide_)
            point = origin + QPointF(double(at[0]) + double(at[1]), double(at[2]) + double(at[3]));
        else
            point = origin + QPointF(at[0], at[1]);
        at += stride;
    }
    return points;
}

void FillArea::fill(QPainter& painter) const
{
    if (isEmpty())
        return;
    painter.setPen(Qt::NoPen);
    if (ends_.empty()) {
        const QPolygonF& points = pointsOf(0, pointCount());
        painter.drawPolygon(points.constData(), int(points.size()), Qt::WindingFill);
        return;
    }
    // One fill of every outline, each its own subpath: lines joining them would cost the
    // rasteriser dearly. The path is this thread's own.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    addTo(path);
    painter.drawPath(path);
}

void FillArea::addTo(QPainterPath& path) const
{
    std::size_t begin = 0;
    const auto addOutline
        = [this, &path](std::size_t from, std::size_t to) { path.addPolygon(pointsOf(from, to)); };
    for (const std::uint32_t end : ends_) {
        addOutline(begin, end);
        begin = end;
    }
    if (begin < pointCount())
        addOutline(begin, pointCount());
}

std::size_t FillArea::memoryBytes() const
{
    return coordinates_.capacity() * sizeof(float) + ends_.capacity() * sizeof(std::uint32_t);
}
