/*
 * Packs outlines into one block of floats, as offsets from the centre of their common bounds, and
 * turns them back into double-precision points for painting. The constructor settles the bounds
 * first, because both the origin and the choice between two and four floats a point depend on
 * them. pointsOf() is the way back, through which fill() and addTo() read each outline.
 */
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
    std::size_t kept = 0;
    for (const QPolygonF& outline : outlines) {
        // The second loop must skip outlines by this same test, or it would write past the arrays
        // sized from these counts.
        if (outline.size() < 2)
            continue;
        count += std::size_t(outline.size());
        ++kept;
        bounds_ = bounds_.united(outline.boundingRect());
    }
    if (count == 0)
        return;
    const QPointF origin = bounds_.center();
    wide_ = std::max(bounds_.width(), bounds_.height()) / 2 > kMostCompactHalfExtent;
    pointCount_ = std::uint32_t(count);
    // The last outline's end is pointCount_ itself, so it is not stored: outlines of 4, 3 and 5
    // points keep the ends 4 and 7, with a point count of 12.
    endCount_ = std::uint32_t(kept - 1);
    coordinates_ = std::make_unique_for_overwrite<float[]>(count * floatsPerPoint());
    if (endCount_ != 0)
        ends_ = std::make_unique_for_overwrite<std::uint32_t[]>(endCount_);
    float* at = coordinates_.get();
    const auto add = [this, &at](double offset) {
        // In a wide area the second float holds what rounding to the first lost, so the sum of the
        // two, taken in double, comes much closer to the offset than one float could.
        const float first = float(offset);
        *at++ = first;
        if (wide_)
            *at++ = float(offset - double(first));
    };
    std::size_t stored = 0;
    std::size_t outline = 0;
    for (const QPolygonF& points : outlines) {
        if (points.size() < 2)
            continue;
        // An outline's end is written when the next one begins, which leaves the last without an
        // entry, as endCount_ expects.
        if (stored != 0)
            ends_[outline++] = std::uint32_t(stored);
        for (const QPointF& point : points) {
            add(point.x() - origin.x());
            add(point.y() - origin.y());
        }
        stored += std::size_t(points.size());
    }
}

FillArea FillArea::translated(QPointF offset) const
{
    FillArea moved;
    // Moving the bounds moves their centre, and with it every point, so the offsets can be copied
    // untouched.
    moved.bounds_ = bounds_.translated(offset);
    moved.pointCount_ = pointCount_;
    moved.endCount_ = endCount_;
    moved.wide_ = wide_;
    if (pointCount_ != 0) {
        const std::size_t floats = std::size_t(pointCount_) * floatsPerPoint();
        moved.coordinates_ = std::make_unique_for_overwrite<float[]>(floats);
        std::copy_n(coordinates_.get(), floats, moved.coordinates_.get());
    }
    if (endCount_ != 0) {
        moved.ends_ = std::make_unique_for_overwrite<std::uint32_t[]>(endCount_);
        std::copy_n(ends_.get(), endCount_, moved.ends_.get());
    }
    return moved;
}

const QPolygonF& FillArea::pointsOf(std::size_t begin, std::size_t end) const
{
    // The next call on the same thread overwrites this buffer, so a caller must be done with the
    // returned points by then.
    thread_local QPolygonF points;
    const std::size_t count = end - begin;
    points.resize(qsizetype(count));
    QPointF* out = points.data();
    const double x = bounds_.center().x();
    const double y = bounds_.center().y();
    const float* at = coordinates_.get() + begin * floatsPerPoint();
    if (wide_) {
        // Each point lies as x, the rest of x, y, the rest of y.
        for (std::size_t i = 0; i < count; ++i, at += 4)
            out[i]
                = QPointF(x + (double(at[0]) + double(at[1])), y + (double(at[2]) + double(at[3])));
    } else {
        for (std::size_t i = 0; i < count; ++i, at += 2)
            out[i] = QPointF(x + double(at[0]), y + double(at[1]));
    }
    return points;
}

void FillArea::fill(QPainter& painter) const
{
    if (isEmpty())
        return;
    painter.setPen(Qt::NoPen);
    // A single outline goes straight to the painter, without building a path.
    if (endCount_ == 0) {
        const QPolygonF& points = pointsOf(0, pointCount_);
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
    for (std::size_t i = 0; i < endCount_; ++i) {
        addOutline(begin, ends_[i]);
        begin = ends_[i];
    }
    // The last outline runs to the end of the block; an empty area has nothing here and adds
    // nothing.
    if (begin < pointCount_)
        addOutline(begin, pointCount_);
}

std::size_t FillArea::memoryBytes() const
{
    // Two outlines of 100 points together, in a narrow area, take 100 * 2 * 4 + 4 = 804 bytes.
    return pointCount_ * floatsPerPoint() * sizeof(float) + endCount_ * sizeof(std::uint32_t);
}
