#pragma once

#include "models/Annotation.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

// The box outside which the item's hit test never holds: the box of its points (a text's
// turned box, an arrow's head included) grown by the widest reach of any hit test. Nothing for
// the tools, which are never hit; an infinite box when a number of the item is not finite.
std::optional<QRectF> hitTestReach(const Annotation& annotation);

// The reach boxes of the kinds, before a box that is not finite is made infinite.
// A text's turned box, grown by its rounding.
QRectF turnedBoxHitReach(const Annotation& annotation);
// The box of the points (an arrow's head included) grown by half the stroke, or the widest
// least reach of the hit tests when that is more; the zero rectangle without points.
QRectF strokeHitReach(const Annotation& annotation);

// The items under a canvas point, answered at once on boards of any size: a uniform grid holds
// the paint-order index of every item in each cell its reach box touches (items whose box
// spans very many cells are kept in one list that every query looks at), and a query runs the
// exact per-kind test only on the candidates of the point's cell, from the top down.
//
// The index describes the list it was last built from; build it again after the list changed.
// Pure data, no locks: one thread at a time.
class HitTestIndex {
public:
    static constexpr double cellSize = 128;
    // Items whose reach box touches more cells than this are looked at by every query.
    static constexpr std::int64_t mostCellsPerItem = 256;

    void rebuild(std::span<const Annotation> annotations);

    // The index of the topmost item (the last in paint order) that the point hits, among the
    // items the index was built from, which must be the ones given.
    std::optional<std::size_t> topmostAt(
        std::span<const Annotation> annotations, QPointF point) const;

    // The indices, ascending, of the items whose reach box may touch the area: every item that
    // a marquee over it can touch is among them. All items for an area that is not finite.
    std::vector<std::size_t> candidatesIn(const QRectF& area) const;

    std::size_t itemCount() const { return itemCount_; }

private:
    using CellKey = std::uint64_t;
    static CellKey keyOf(std::int64_t column, std::int64_t row);
    static std::int64_t cellOf(double coordinate);

    std::unordered_map<CellKey, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> wide_; // ascending paint order
    std::size_t itemCount_ = 0;
};
