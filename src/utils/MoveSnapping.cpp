/*
 * Pulls a dragged selection onto nearby lines and spacings, and separately works out the guide
 * lines for a box at a given place. An offset passes through three stages, alignment, equal
 * spacing and equidistance, and each moves the untouched original box by the offset it receives,
 * so the result is the whole displacement from the original place, not a correction to add. The
 * guide functions repeat the same threshold tests on the final box and are not told which rule
 * moved it. Both halves share the row, gap and neighbour helpers, so a change to one of these
 * alters the pull and the guides together. Horizontal and vertical spacing run through the same
 * code by way of Axis.
 */
#include "utils/MoveSnapping.h"

#include "utils/GeometryMath.h"

#include <algorithm>
#include <cmath>

namespace {

// A guide runs this far past the boxes it joins, in canvas points.
constexpr double kGuideOverhang = 20;
// How far equal spacing may pull the selection, in thresholds.
constexpr double kLongestSpacingPull = 3;

bool within(double a, double b, double threshold)
{
    // The comparison is strict: with a threshold of 5, a distance of 4.9 matches and 5 does not,
    // and a threshold of 0 matches nothing.
    return std::abs(a - b) < threshold;
}

// One axis of a rectangle: along it (min, max, length) and across it (centre, min, length).
struct Axis {
    // True when "along" means left to right; the cross methods then read the vertical extent, and
    // the other way round when false.
    bool isX;

    double min(const QRectF& r) const { return isX ? r.left() : r.top(); }
    double max(const QRectF& r) const { return isX ? r.right() : r.bottom(); }
    double length(const QRectF& r) const { return isX ? r.width() : r.height(); }
    double crossCentre(const QRectF& r) const { return isX ? r.center().y() : r.center().x(); }
    double crossMin(const QRectF& r) const { return isX ? r.top() : r.left(); }
    double crossLength(const QRectF& r) const { return isX ? r.height() : r.width(); }
    double along(QPointF offset) const { return isX ? offset.x() : offset.y(); }
};

// The order matters: the offset functions take entry 0 for the x and entry 1 for the y of the
// point they return.
constexpr Axis kAxes[] = { { true }, { false } };

// ---- Alignment ----

QPointF alignmentOffset(const QRectF& original, QPointF offset, const MoveSnapTargets& targets)
{
    const double t = targets.threshold;
    // The box stays at the dragged position for the whole function. A match changes only dx or dy,
    // so later tests still measure from where the pointer put the selection and not from a line it
    // has already been pulled to.
    const QRectF m = original.translated(offset);
    double dx = offset.x();
    double dy = offset.y();
    // The window counts as starting at (0, 0) in the coordinates of the boxes, so its middle is
    // half its size.
    if (targets.window) {
        const double midX = targets.window->width() / 2;
        const double midY = targets.window->height() / 2;
        if (within(m.center().y(), midY, t))
            dy = midY - original.center().y();
        if (within(m.center().x(), midX, t))
            dx = midX - original.center().x();
    }
    // A later box replaces an earlier match even when it is farther away. With a threshold of 5,
    // an original left edge at 0 and an offset of 98, a box with its left edge at 100 sets dx to
    // 100; a later one at 95 is 3 away and sets it to 95.
    for (const QRectF& b : targets.all) {
        // Within one box the top edge goes before the bottom edge and the bottom before the
        // centre, so boxes of equal height give one answer here. The horizontal chain below works
        // alike.
        if (within(m.top(), b.top(), t))
            dy = b.top() - original.top();
        else if (within(m.bottom(), b.bottom(), t))
            dy = b.bottom() - original.bottom();
        else if (within(m.center().y(), b.center().y(), t))
            dy = b.center().y() - original.center().y();
        if (within(m.left(), b.left(), t))
            dx = b.left() - original.left();
        else if (within(m.right(), b.right(), t))
            dx = b.right() - original.right();
        else if (within(m.center().x(), b.center().x(), t))
            dx = b.center().x() - original.center().x();
        // The edges meeting the opposite edges come last and so win.
        if (within(m.left(), b.right(), t))
            dx = b.right() - original.left();
        if (within(m.right(), b.left(), t))
            dx = b.left() - original.right();
        if (within(m.top(), b.bottom(), t))
            dy = b.bottom() - original.top();
        if (within(m.bottom(), b.top(), t))
            dy = b.top() - original.bottom();
    }
    return { dx, dy };
}

// ---- Equal spacing ----

struct Gap {
    double size; // rounded to hundredths
    // The two boxes the gap lies between, kept so that a guide can be drawn across it.
    QRectF before;
    QRectF after;
};

// The visible boxes whose centres across the axis lie in the moving box's row.
std::vector<QRectF> rowOf(const QRectF& moving, const MoveSnapTargets& targets, Axis axis)
{
    // The row keeps the order of the visible boxes; gapsOf sorts its own copy.
    std::vector<QRectF> row;
    const double centre = axis.crossCentre(moving);
    for (const QRectF& box : targets.visible) {
        if (within(axis.crossCentre(box), centre, targets.rowTolerance))
            row.push_back(box);
    }
    return row;
}

// The positive gaps between neighbours of the row along the axis, in order along it.
std::vector<Gap> gapsOf(std::vector<QRectF> row, Axis axis)
{
    std::stable_sort(row.begin(), row.end(),
        [axis](const QRectF& a, const QRectF& b) { return axis.min(a) < axis.min(b); });
    std::vector<Gap> gaps;
    // Starting at the second box means an empty or single-box row gives no gaps. Boxes at 0 to 10,
    // 30 to 40 and 45 to 60 give gaps of 20 and 5; touching or overlapping neighbours give none.
    for (size_t i = 1; i < row.size(); ++i) {
        const double gap = axis.min(row[i]) - axis.max(row[i - 1]);
        if (gap > 0)
            gaps.push_back({ roundedToHundredths(gap), row[i - 1], row[i] });
    }
    return gaps;
}

// Compares the space between the moved box and the boxes of its row with the gaps already in that
// row, and takes over the closest gap. The result is measured from the original box, like the
// offset itself.
double equalSpacingDisplacement(
    const QRectF& moved, const QRectF& original, const MoveSnapTargets& targets, Axis axis)
{
    const double current = axis.min(moved) - axis.min(original);
    const std::vector<QRectF> row = rowOf(moved, targets, axis);
    // One box has no gap to copy, so the offset stays as it is.
    if (row.size() < 2)
        return current;
    const std::vector<Gap> gaps = gapsOf(row, axis);
    const double t = targets.threshold;
    // Shared by both loops below, so a match behind the box must be strictly closer than one found
    // ahead of it; on a tie the first found stays.
    double best = t;
    std::optional<double> adjustment;
    // Boxes ahead of the moved one. With a gap of 20 in the row, a box starting at 0 and the moved
    // box ending at -23, the space is 23, which is 3 off, so the adjustment is (0 - 20) + 23 = 3.
    for (const QRectF& c : row) {
        if (axis.min(c) <= axis.max(moved))
            continue;
        const double g = roundedToHundredths(axis.min(c) - axis.max(moved));
        for (const Gap& gap : gaps) {
            const double d = std::abs(gap.size - g);
            if (d < t && d < best) {
                adjustment = (axis.min(c) - gap.size) - axis.max(moved);
                best = d;
            }
        }
    }
    // Boxes behind it, mirrored. With row boxes at 0 to 10 and 30 to 40, a moved box starting at
    // 57 is 17 past the second; the gap of 20 is 3 off, and (40 + 20) - 57 moves it on by 3.
    for (const QRectF& c : row) {
        if (axis.max(c) >= axis.min(moved))
            continue;
        const double g = roundedToHundredths(axis.min(moved) - axis.max(c));
        for (const Gap& gap : gaps) {
            const double d = std::abs(gap.size - g);
            if (d < t && d < best) {
                adjustment = (axis.max(c) + gap.size) - axis.min(moved);
                best = d;
            }
        }
    }
    if (adjustment && std::abs(*adjustment) <= kLongestSpacingPull * t)
        return current + *adjustment;
    return current;
}

QPointF equalSpacingOffset(const QRectF& original, QPointF offset, const MoveSnapTargets& targets)
{
    if (targets.visible.size() < 2)
        return offset;
    // Both axes are judged from this one box, so a pull along x does not change which boxes form
    // the row for y.
    const QRectF moved = original.translated(offset);
    return { equalSpacingDisplacement(moved, original, targets, kAxes[0]),
        equalSpacingDisplacement(moved, original, targets, kAxes[1]) };
}

// ---- Equidistance ----

// The nearest visible boxes wholly before and wholly after the box along the axis.
struct Neighbours {
    QRectF before;
    QRectF after;
};

// Position across the axis is not looked at, unlike in rowOf, so a box counts as a neighbour
// however far to the side it lies.
std::optional<Neighbours> neighboursOf(const QRectF& box, const MoveSnapTargets& targets, Axis axis)
{
    std::optional<QRectF> before;
    std::optional<QRectF> after;
    for (const QRectF& other : targets.visible) {
        // A box that touches or overlaps the selection along the axis is on neither side. Of two
        // equally near boxes the first in the list is kept.
        if (axis.max(other) < axis.min(box) && (!before || axis.max(other) > axis.max(*before)))
            before = other;
        if (axis.min(other) > axis.max(box) && (!after || axis.min(other) < axis.min(*after)))
            after = other;
    }
    if (!before || !after)
        return std::nullopt;
    return Neighbours { *before, *after };
}

// Whether the gaps on both sides are within the threshold of each other.
bool isNearlyEquidistant(const QRectF& box, const Neighbours& n, double threshold, Axis axis)
{
    // Both gaps are positive for neighbours that neighboursOf found for the same box.
    const double beforeGap = axis.min(box) - axis.max(n.before);
    const double afterGap = axis.min(n.after) - axis.max(box);
    return std::abs(beforeGap - afterGap) < threshold;
}

double equidistantDisplacement(const QRectF& moved, const QRectF& original, double current,
    const MoveSnapTargets& targets, Axis axis)
{
    const std::optional<Neighbours> n = neighboursOf(moved, targets, axis);
    if (!n || !isNearlyEquidistant(moved, *n, targets.threshold, axis))
        return current;
    // With neighbours ending at 10 and starting at 110 and a box 20 long standing at 48, the gaps
    // are 38 and 42. The space is 100, so the box goes to 10 + 50 - 10 = 50, where both gaps are
    // 40.
    const double space = axis.min(n->after) - axis.max(n->before);
    return (axis.max(n->before) + space * 0.5 - axis.length(moved) * 0.5) - axis.min(original);
}

QPointF equidistantOffset(const QRectF& original, QPointF offset, const MoveSnapTargets& targets)
{
    if (targets.visible.size() < 2)
        return offset;
    const QRectF moved = original.translated(offset);
    return { equidistantDisplacement(moved, original, offset.x(), targets, kAxes[0]),
        equidistantDisplacement(moved, original, offset.y(), targets, kAxes[1]) };
}

// ---- Guides ----

void addAlignmentGuides(
    const QRectF& r, const MoveSnapTargets& targets, std::vector<SnapGuide>& guides)
{
    const double t = targets.threshold;
    if (targets.window) {
        const double width = targets.window->width();
        const double height = targets.window->height();
        if (within(r.center().y(), height / 2, t))
            guides.push_back(SnapGuide::alignmentGuide(true, height / 2, 0, width));
        if (within(r.center().x(), width / 2, t))
            guides.push_back(SnapGuide::alignmentGuide(false, width / 2, 0, height));
    }
    // These tests are independent, without the else chains of alignmentOffset, so each line that
    // matches gets its guide: a box of the same height at the same level gives top, bottom and
    // centre. A guide lies on the target's line, not on the moved box's edge.
    for (const QRectF& b : targets.all) {
        const double fromX = std::min(r.left(), b.left()) - kGuideOverhang;
        const double toX = std::max(r.right(), b.right()) + kGuideOverhang;
        const double fromY = std::min(r.top(), b.top()) - kGuideOverhang;
        const double toY = std::max(r.bottom(), b.bottom()) + kGuideOverhang;
        const auto horizontal
            = [&](double y) { guides.push_back(SnapGuide::alignmentGuide(true, y, fromX, toX)); };
        const auto vertical
            = [&](double x) { guides.push_back(SnapGuide::alignmentGuide(false, x, fromY, toY)); };
        if (within(r.top(), b.top(), t))
            horizontal(b.top());
        if (within(r.bottom(), b.bottom(), t))
            horizontal(b.bottom());
        if (within(r.center().y(), b.center().y(), t))
            horizontal(b.center().y());
        if (within(r.left(), b.left(), t))
            vertical(b.left());
        if (within(r.right(), b.right(), t))
            vertical(b.right());
        if (within(r.center().x(), b.center().x(), t))
            vertical(b.center().x());
        if (within(r.left(), b.right(), t))
            vertical(b.right());
        if (within(r.right(), b.left(), t))
            vertical(b.left());
        if (within(r.top(), b.bottom(), t))
            horizontal(b.bottom());
        if (within(r.bottom(), b.top(), t))
            horizontal(b.top());
    }
}

// The segment across the gap from `from` to `to` along the axis, at their centres across it.
SnapGuide gapGuide(const QRectF& from, const QRectF& to, double size, Axis axis)
{
    // Each end sits at the centre of its own box, so the two ends can differ across the axis by as
    // much as the row tolerance lets the centres differ.
    const QPointF start = axis.isX ? QPointF(from.right(), from.center().y())
                                   : QPointF(from.center().x(), from.bottom());
    const QPointF end
        = axis.isX ? QPointF(to.left(), to.center().y()) : QPointF(to.center().x(), to.top());
    return SnapGuide::spacingGuide(!axis.isX, start, end, size);
}

// Adds at most one pair of guides per axis: the gap already in the row and the matching gap beside
// the box. The first match ends the search, and boxes behind are tried only when none ahead
// matches.
void addEqualSpacingGuides(
    const QRectF& r, const MoveSnapTargets& targets, Axis axis, std::vector<SnapGuide>& guides)
{
    const std::vector<QRectF> row = rowOf(r, targets, axis);
    if (row.size() < 2)
        return;
    const std::vector<Gap> gaps = gapsOf(row, axis);
    const double t = targets.threshold;
    for (const QRectF& c : row) {
        if (axis.min(c) <= axis.max(r))
            continue;
        const double g = roundedToHundredths(axis.min(c) - axis.max(r));
        for (const Gap& gap : gaps) {
            if (std::abs(gap.size - g) < t) {
                guides.push_back(gapGuide(gap.before, gap.after, gap.size, axis));
                // Carries the size of the existing gap instead of the measured one, so both guides
                // of the pair show the same number.
                guides.push_back(gapGuide(r, c, gap.size, axis));
                return;
            }
        }
    }
    for (const QRectF& c : row) {
        if (axis.max(c) >= axis.min(r))
            continue;
        const double g = roundedToHundredths(axis.min(r) - axis.max(c));
        for (const Gap& gap : gaps) {
            if (std::abs(gap.size - g) < t) {
                guides.push_back(gapGuide(gap.before, gap.after, gap.size, axis));
                guides.push_back(gapGuide(c, r, gap.size, axis));
                return;
            }
        }
    }
}

void addEquidistantGuides(
    const QRectF& r, const MoveSnapTargets& targets, Axis axis, std::vector<SnapGuide>& guides)
{
    const std::optional<Neighbours> n = neighboursOf(r, targets, axis);
    if (!n || !isNearlyEquidistant(r, *n, targets.threshold, axis))
        return;
    // Half the space left over once the box is taken out, given to both guides: neighbours 100
    // apart around a box 20 long give 40 each, even if the box stands slightly off the middle.
    const double gap
        = roundedToHundredths(((axis.min(n->after) - axis.max(n->before)) - axis.length(r)) * 0.5);
    const double across = axis.crossMin(r) + axis.crossLength(r) * 0.5;
    guides.push_back(
        SnapGuide::equidistantGuide(axis.isX, across, axis.max(n->before), axis.min(r), gap));
    guides.push_back(
        SnapGuide::equidistantGuide(axis.isX, across, axis.max(r), axis.min(n->after), gap));
}

} // namespace

QPointF snapMoveOffset(const QRectF& selection, QPointF offset, const MoveSnapTargets& targets)
{
    // Later stages have the last word: each may replace a coordinate set before it, so a selection
    // aligned with an edge can still leave it to stand evenly between its neighbours.
    offset = alignmentOffset(selection, offset, targets);
    offset = equalSpacingOffset(selection, offset, targets);
    return equidistantOffset(selection, offset, targets);
}

std::vector<SnapGuide> moveSnapGuides(const QRectF& moved, const MoveSnapTargets& targets)
{
    std::vector<SnapGuide> guides;
    addAlignmentGuides(moved, targets, guides);
    // Alignment works with a single target, but both spacing rules need two visible boxes.
    if (targets.visible.size() < 2)
        return guides;
    for (const Axis axis : kAxes)
        addEqualSpacingGuides(moved, targets, axis, guides);
    for (const Axis axis : kAxes)
        addEquidistantGuides(moved, targets, axis, guides);
    return guides;
}
