/*
 * Narrows a point or area query to the few items that may matter. Each item's reach box comes from
 * its kind's geometry; rebuild files the item's list position under the grid cells the box
 * touches, or in wide_ when the box is too large or not finite. topmostAt merges one cell with
 * wide_ and lets the exact test decide, while candidatesIn only gathers positions. topmostAt
 * relies on rebuild appending positions in ascending order.
 */
#include "utils/HitTestIndex.h"

#include "models/AnnotationKind.h"
#include "utils/AnnotationPaths.h"
#include "utils/GeometryMath.h"
#include "utils/HitTest.h"
#include "utils/KindGeometry.h"
#include "utils/RectRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At least the least reach of every per-kind test (paths and arrow heads 4, edges 2,
// outlines 1), in canvas units.
constexpr double kWidestLeastReach = 4;
// Rounding of turned text boxes.
constexpr double kTextSlack = 1;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Starts inside out, so the first finite point added sets all four sides and isEmpty holds until
// then.
struct Box {
    double minX = kInfinity;
    double minY = kInfinity;
    double maxX = -kInfinity;
    double maxY = -kInfinity;

    void add(QPointF point)
    {
        minX = std::min(minX, point.x());
        minY = std::min(minY, point.y());
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
    }
    bool isEmpty() const { return minX > maxX; }
    QRectF grown(double reach) const
    {
        return QRectF(QPointF(minX - reach, minY - reach), QPointF(maxX + reach, maxY + reach));
    }
};

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.left()) && std::isfinite(rect.top()) && std::isfinite(rect.right())
        && std::isfinite(rect.bottom());
}

const QRectF kEverywhere(QPointF(-kInfinity, -kInfinity), QPointF(kInfinity, kInfinity));

} // namespace

// A 100 × 20 box centred on (50, 10) covers x 40 to 60 and y -40 to 60 after a quarter turn; the
// slack makes that 39 to 61 and -41 to 61.
QRectF turnedBoxHitReach(const Annotation& annotation)
{
    const QRectF box = RectRules::standardized(annotation.bounds);
    Box turned;
    for (const QPointF& corner : RectRules::corners(box))
        turned.add(annotation.rotation == 0
                ? corner
                : rotatedPoint(corner, box.center(), annotation.rotation));
    return turned.grown(kTextSlack);
}

QRectF strokeHitReach(const Annotation& annotation)
{
    Box box;
    for (const QPointF& point : annotation.points)
        box.add(point);
    // The head's ends can lie outside the box of the points, so they are added before it grows.
    if (traitsOf(annotation.type).hasArrowHead && annotation.points.size() >= 2) {
        if (const auto wings = arrowHeadEnds(
                annotation.points.front(), annotation.points.back(), annotation.thickness)) {
            box.add(wings->first);
            box.add(wings->second);
        }
    }
    if (box.isEmpty())
        return {};
    // A thickness that is not finite counts as 0. Thickness 20 reaches 10, but thickness 3 reaches
    // 4 rather than 1.5.
    const double halfStroke
        = std::isfinite(annotation.thickness) ? std::abs(annotation.thickness) * 0.5 : 0.0;
    return box.grown(std::max(halfStroke, kWidestLeastReach));
}

std::optional<QRectF> hitTestReach(const Annotation& annotation)
{
    const std::optional<QRectF> reach = geometryOf(annotation.type).hitReach(annotation);
    if (!reach)
        return std::nullopt;
    // Nothing and everywhere are opposites for rebuild: the first leaves the item out, the second
    // puts it in wide_.
    return isFinite(*reach) ? *reach : kEverywhere;
}

HitTestIndex::CellKey HitTestIndex::keyOf(std::int64_t column, std::int64_t row)
{
    // The casts to 32 bits come first so that a negative row cannot spill its sign bits into the
    // column's half: (-1, 2) becomes 0xFFFFFFFF00000002.
    return (CellKey(std::uint32_t(column)) << 32) | CellKey(std::uint32_t(row));
}

std::int64_t HitTestIndex::cellOf(double coordinate)
{
    // Far-away coordinates share the outermost cells; the exact test still decides.
    constexpr double limit = double(std::numeric_limits<std::int32_t>::max());
    // floor puts -1 in cell -1, where truncation would put it in cell 0. Clamping comes before the
    // conversion, which is undefined for a double outside the integer's range. Callers must pass
    // finite numbers, since clamp lets NaN through.
    return std::int64_t(std::clamp(std::floor(coordinate / cellSize), -limit, limit));
}

void HitTestIndex::rebuild(std::span<const Annotation> annotations)
{
    cells_.clear();
    wide_.clear();
    itemCount_ = annotations.size();
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        const std::optional<QRectF> reach = hitTestReach(annotations[i]);
        if (!reach)
            continue;
        const auto index = std::uint32_t(i);
        if (!isFinite(*reach)) {
            wide_.push_back(index);
            continue;
        }
        const std::int64_t left = cellOf(reach->left());
        const std::int64_t right = cellOf(reach->right());
        const std::int64_t top = cellOf(reach->top());
        const std::int64_t bottom = cellOf(reach->bottom());
        // A box from (0, 0) to (2048, 2048) touches columns and rows 0 to 16, which is 17 × 17 =
        // 289 cells, so it goes to wide_.
        if ((right - left + 1) * (bottom - top + 1) > mostCellsPerItem) {
            wide_.push_back(index);
            continue;
        }
        for (std::int64_t column = left; column <= right; ++column) {
            for (std::int64_t row = top; row <= bottom; ++row)
                cells_[keyOf(column, row)].push_back(index);
        }
    }
}

std::optional<std::size_t> HitTestIndex::topmostAt(
    std::span<const Annotation> annotations, QPointF point) const
{
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;
    static const std::vector<std::uint32_t> none;
    const auto found = cells_.find(keyOf(cellOf(point.x()), cellOf(point.y())));
    const std::vector<std::uint32_t>& local = found == cells_.end() ? none : found->second;

    // Both lists ascend; walk them together from the top of the paint order down.
    auto cell = local.rbegin();
    auto wide = wide_.rbegin();
    while (cell != local.rend() || wide != wide_.rend()) {
        // Takes the larger of the two next positions; no position is in both lists. Cell {2, 7}
        // with wide_ {5} is tried as 7, 5, 2, so the first hit is the topmost.
        std::uint32_t index = 0;
        if (wide == wide_.rend() || (cell != local.rend() && *cell > *wide))
            index = *cell++;
        else
            index = *wide++;
        if (index < annotations.size() && isPointOnAnnotation(point, annotations[index]))
            return index;
    }
    return std::nullopt;
}

std::vector<std::size_t> HitTestIndex::candidatesIn(const QRectF& area) const
{
    std::vector<std::size_t> found;
    const QRectF box = RectRules::standardized(area);
    if (!isFinite(box)) {
        found.resize(itemCount_);
        for (std::size_t i = 0; i < itemCount_; ++i)
            found[i] = i;
        return found;
    }
    found.assign(wide_.begin(), wide_.end());
    const std::int64_t left = cellOf(box.left());
    const std::int64_t right = cellOf(box.right());
    const std::int64_t top = cellOf(box.top());
    const std::int64_t bottom = cellOf(box.bottom());
    const auto take = [&found](const std::vector<std::uint32_t>& cell) {
        found.insert(found.end(), cell.begin(), cell.end());
    };
    // A large area looks through the occupied cells rather than every cell it covers.
    const double areaCells = double(right - left + 1) * double(bottom - top + 1);
    if (areaCells <= double(cells_.size())) {
        for (std::int64_t column = left; column <= right; ++column) {
            for (std::int64_t row = top; row <= bottom; ++row) {
                if (const auto cell = cells_.find(keyOf(column, row)); cell != cells_.end())
                    take(cell->second);
            }
        }
    } else {
        for (const auto& [key, cell] : cells_) {
            // Undoes keyOf: going through int32 brings back the sign of a negative column or row.
            const std::int64_t column = std::int32_t(std::uint32_t(key >> 32));
            const std::int64_t row = std::int32_t(std::uint32_t(key));
            if (column >= left && column <= right && row >= top && row <= bottom)
                take(cell);
        }
    }
    // An item spanning several cells was gathered once per cell, and the map has no useful order.
    // unique only drops neighbours, so the sort must come first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
