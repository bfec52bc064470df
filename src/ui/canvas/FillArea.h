#pragma once

#include <QPolygonF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <vector>

class QPainter;
class QPainterPath;

// An area given by its outlines, filled together with the non-zero rule (so holes and
// overlaps come out right), with its bounding box. Kept read-only once made, it may be painted
// from several threads at once. The outlines' points lie in one block of exactly their number:
// a board's items keep many thousands of areas, most of them of one short outline.
struct FillArea {
    QRectF bounds;

    explicit FillArea(std::vector<QPolygonF> outlines = {});

    bool isEmpty() const { return points_.empty(); }
    // Fills the area with the painter's brush and no pen.
    void fill(QPainter& painter) const;
    // Adds each outline to the path as a subpath of its own.
    void addTo(QPainterPath& path) const;
    // The memory the outlines take, in bytes, this object's own size left out.
    std::size_t memoryBytes() const;

private:
    // The outline from `begin` to `end` in points_.
    void addOutlineTo(QPainterPath& path, std::size_t begin, std::size_t end) const;

    std::vector<QPointF> points_;
    // Where each outline but the last ends in points_: none for a single outline.
    std::vector<std::uint32_t> ends_;
};
