#pragma once

#include <QPolygonF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPainterPath;

// An area given by its outlines, filled together with the non-zero rule (so holes and
// overlaps come out right), with its bounding box. Kept read-only once made, it may be painted
// from several threads at once. The outlines' points lie in one block of exactly their number,
// as single-precision offsets from the box's centre: a board's items keep many thousands of
// areas, most of them of one short outline, and their points are most of a board's memory.
// Moved, not copied.
class FillArea {
public:
    explicit FillArea(std::vector<QPolygonF> outlines = {});
    FillArea(FillArea&&) noexcept = default;
    FillArea& operator=(FillArea&&) noexcept = default;

    // The same area moved by the offset: its points copied as they are kept, nothing made
    // anew (the glyphs of a text repeat a few outlines at many places).
    FillArea translated(QPointF offset) const;

    const QRectF& bounds() const { return bounds_; }
    bool isEmpty() const { return pointCount_ == 0; }
    // Fills the area with the painter's brush and no pen.
    void fill(QPainter& painter) const;
    // Adds each outline to the path as a subpath of its own.
    void addTo(QPainterPath& path) const;
    // The memory the outlines take, in bytes, this object's own size left out.
    std::size_t memoryBytes() const;

private:
    // The points of the outline from `begin` to `end` (in points), in a buffer of this
    // thread's, reused: the painter and paths take full-precision points.
    const QPolygonF& pointsOf(std::size_t begin, std::size_t end) const;
    std::size_t floatsPerPoint() const { return wide_ ? 4 : 2; }

    QRectF bounds_;
    // x and y of each point, less the box's centre. A point of an area wider than floats place
    // within a hundredth of a device pixel at the deepest zoom keeps each as two floats, the
    // second what the first leaves.
    std::unique_ptr<float[]> coordinates_;
    // Where each outline but the last ends, in points: none for a single outline.
    std::unique_ptr<std::uint32_t[]> ends_;
    std::uint32_t pointCount_ = 0;
    std::uint32_t endCount_ : 31 = 0;
    std::uint32_t wide_ : 1 = 0;
};
