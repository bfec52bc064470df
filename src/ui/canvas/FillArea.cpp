#include "ui/canvas/FillArea.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

FillArea::FillArea(std::vector<QPolygonF> outlines)
{
    std::size_t count = 0;
    for (const QPolygonF& outline : outlines) {
        if (outline.size() >= 2)
            count += std::size_t(outline.size());
    }
    points_.reserve(count);
    for (const QPolygonF& outline : outlines) {
        if (outline.size() < 2)
            continue;
        bounds = bounds.united(outline.boundingRect());
        if (!points_.empty())
            ends_.push_back(std::uint32_t(points_.size()));
        points_.insert(points_.end(), outline.begin(), outline.end());
    }
}

void FillArea::fill(QPainter& painter) const
{
    if (points_.empty())
        return;
    painter.setPen(Qt::NoPen);
    if (ends_.empty()) {
        painter.drawPolygon(points_.data(), int(points_.size()), Qt::WindingFill);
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
    for (const std::uint32_t end : ends_) {
        addOutlineTo(path, begin, end);
        begin = end;
    }
    if (begin < points_.size())
        addOutlineTo(path, begin, points_.size());
}

void FillArea::addOutlineTo(QPainterPath& path, std::size_t begin, std::size_t end) const
{
    // Through a polygon of this thread's, reused: the path takes outlines as polygons.
    thread_local QPolygonF outline;
    outline.resize(qsizetype(end - begin));
    std::copy(points_.begin() + std::ptrdiff_t(begin), points_.begin() + std::ptrdiff_t(end),
        outline.begin());
    path.addPolygon(outline);
}

std::size_t FillArea::memoryBytes() const
{
    return points_.capacity() * sizeof(QPointF) + ends_.capacity() * sizeof(std::uint32_t);
}
