/*
 * Moves a point being drawn so that the new stroke or box lines up with the overlay window's
 * centre or with items already on the board. There is one search for the first point, one for the
 * end of a line and one for the dragged corner of a shape. Each returns the adjusted point with
 * the guide lines to show, or the point unchanged and no guides when snapping is switched off. The
 * two axes are matched separately, so x may follow one item and y another. The store is only read,
 * and distances are compared in canvas points.
 */
#include "store/DrawingSnapPositionFinder.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManager.h"
#include "utils/GeometryMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Guides reach this far beyond what they line up, in canvas points.
constexpr double guideOverhang = 20;
// The snip's outline is this wide whatever the stroke width.
constexpr double snipStrokeWidth = 0.5;

// The first of minimum, maximum and middle that the value lies near, in that order.
std::optional<double> firstNear(double value, std::array<double, 3> targets, double threshold)
{
    // The first match wins, not the nearest. For the value 104 with targets 100, 110, 105 and
    // threshold 5 the result is 100, although 105 is closer. A distance equal to the threshold
    // does not count.
    for (double target : targets) {
        if (std::abs(value - target) < threshold)
            return target;
    }
    return std::nullopt;
}

SnapGuide verticalGuide(double x, double from, double to)
{
    // The flag tells a horizontal guide (true) from a vertical one (false). The next value is the
    // guide's fixed coordinate, and the last two are its ends along the other axis.
    return SnapGuide::alignmentGuide(false, x, from, to);
}

SnapGuide horizontalGuide(double y, double from, double to)
{
    return SnapGuide::alignmentGuide(true, y, from, to);
}

// The item's box as the eye sees it: a stroke reaches half its width beyond the stored bounds,
// which run along its middle. A new stroke's outer edge lines up with this box, so that shapes
// of the same stroke drawn over the same span come out the same size.
QRectF drawnBox(const Annotation& annotation)
{
    // Normalized first, so that left is below right and top below bottom even for bounds with a
    // negative width or height. The edge comparisons rely on that.
    const QRectF box = annotation.bounds.normalized();
    // The finite test is needed besides the other one, since NaN <= 0 is false and would otherwise
    // spread into the box.
    if (!traitsOf(annotation.type).hasStrokeWidth || !std::isfinite(annotation.thickness)
        || annotation.thickness <= 0)
        return box;
    // Bounds from 100 to 200 with a thickness of 10 give a box from 95 to 205.
    const double half = annotation.thickness / 2;
    return box.adjusted(-half, -half, half, half);
}

// One axis of a snap: whether it is taken and by how much the point moves along it.
struct AxisSnap {
    // Kept apart from the offset because an offset of 0 is a valid match: the point is already
    // aligned, and later candidates must not move it.
    bool taken = false;
    double offset = 0;
    // Replaces an earlier match. Callers that want to keep the first one test taken before
    // calling.
    void take(double by)
    {
        taken = true;
        offset = by;
    }
};

} // namespace

DrawingSnapPositionFinder::DrawingSnapPositionFinder(const AnnotationManager& store)
    : store_(store)
{
}

double DrawingSnapPositionFinder::threshold() const
{
    // Dividing by the zoom keeps the reach the same on screen: a setting of 8 is 4 canvas points
    // at zoom 2 and 16 at zoom 0.5.
    return store_.snapThreshold() / usableZoomScale(store_.zoomScale());
}

double DrawingSnapPositionFinder::strokeWidth() const
{
    // While an item is being drawn its own thickness counts. Otherwise the width set for the next
    // stroke does.
    const std::optional<Annotation>& current = store_.currentAnnotation();
    return current ? current->thickness : store_.currentStrokeThickness();
}

// Snaps the point where drawing starts. The window's centre is tried first and then the items in
// board order, and an axis once settled is not changed again.
SnapPosition DrawingSnapPositionFinder::findSnapPositionForInitialPoint(QPointF point) const
{
    if (!store_.areSnapGuidesEnabled())
        return { point, {} };
    const double half = traitsOf(store_.currentTool()).holdsPicture
        ? snipStrokeWidth * 0.5
        : store_.currentStrokeThickness() * 0.5;
    // The first point snaps from twice the distance used by the line and shape searches.
    const double reach = 2 * threshold();
    const double x = point.x();
    const double y = point.y();
    SnapPosition result { point, {} };
    // Each flag stays true until its axis has found a match, and the loop ends early once both are
    // settled.
    bool xFree = true;
    bool yFree = true;

    if (const std::optional<QSizeF> window = store_.overlayWindowSize()) {
        // The first point lines up with the whole-number centre of the window.
        const double width = std::round(window->width());
        const double height = std::round(window->height());
        const double centerX = std::round(width * 0.5);
        const double centerY = std::round(height * 0.5);
        // The centre is rounded after the size is: a window 1366.6 wide counts as 1367, and its
        // centre 683.5 becomes 684.
        if (std::abs(y - centerY) < reach) {
            result.point.setY(centerY);
            yFree = false;
            result.guides.push_back(horizontalGuide(centerY, 0, width));
        }
        if (std::abs(x - centerX) < reach) {
            result.point.setX(centerX);
            xFree = false;
            result.guides.push_back(verticalGuide(centerX, 0, height));
        }
    }

    for (const Annotation& annotation : store_.annotations()) {
        if (!xFree && !yFree)
            break;
        const QRectF box = drawnBox(annotation);
        // The outer edge of the stroke starting at the point lines up with the item's outer edge.
        if (xFree) {
            std::optional<double> edge;
            // The point is set half a stroke inside the edge. With a stroke of 4, an item edge at
            // 100 and x at 103, the outer edge at 101 is 1 away, so the point goes to 102 and the
            // stroke begins exactly at 100.
            if (std::abs(x - half - box.left()) < reach) {
                edge = box.left();
                result.point.setX(box.left() + half);
            } else if (std::abs(x + half - box.right()) < reach) {
                // The guide stands on the item's edge, while the point stays half a stroke to the
                // left of it.
                edge = box.right();
                result.point.setX(box.right() - half);
            } else if (std::abs(x - box.center().x()) < reach) {
                // Centres line up with the point itself, so the stroke's width plays no part. They
                // are tried only when neither edge matched.
                edge = box.center().x();
                result.point.setX(box.center().x());
            }
            if (edge) {
                xFree = false;
                // The guide spans both the item and the point as it was passed in: an item from 50
                // to 150 and y at 200 give a line from 30 to 220.
                result.guides.push_back(verticalGuide(*edge, std::min(box.top(), y) - guideOverhang,
                    std::max(box.bottom(), y) + guideOverhang));
            }
        }
        // Same rules as for x, with top, bottom and centre tried in that order. The item may
        // differ from the one that settled x.
        if (yFree) {
            std::optional<double> edge;
            if (std::abs(y - half - box.top()) < reach) {
                edge = box.top();
                result.point.setY(box.top() + half);
            } else if (std::abs(y + half - box.bottom()) < reach) {
                edge = box.bottom();
                result.point.setY(box.bottom() - half);
            } else if (std::abs(y - box.center().y()) < reach) {
                edge = box.center().y();
                result.point.setY(box.center().y());
            }
            if (edge) {
                yFree = false;
                result.guides.push_back(
                    horizontalGuide(*edge, std::min(box.left(), x) - guideOverhang,
                        std::max(box.right(), x) + guideOverhang));
            }
        }
    }
    return result;
}

// Snaps the free end of a line while its start stays put. Both the end and the line's middle are
// matched, and the result is worked out from the offsets only after all items have been looked at.
SnapPosition DrawingSnapPositionFinder::findSnapPositionForLine(
    QPointF startPoint, QPointF endPoint) const
{
    if (!store_.areSnapGuidesEnabled())
        return { endPoint, {} };
    const double reach = threshold();
    const double half = strokeWidth() / 2;
    const QPointF middle = (startPoint + endPoint) / 2;
    // Middle and end keep separate matches on each axis, because the choice between them is made
    // at the very end.
    AxisSnap middleX, middleY, endX, endY;
    std::vector<SnapGuide> guides;

    if (const std::optional<QSizeF> window = store_.overlayWindowSize()) {
        const double centerX = window->width() / 2;
        const double centerY = window->height() / 2;
        if (std::abs(middle.x() - centerX) < reach) {
            middleX.take(centerX - middle.x());
            guides.push_back(verticalGuide(centerX, 0, window->height()));
        }
        if (std::abs(middle.y() - centerY) < reach) {
            middleY.take(centerY - middle.y());
            guides.push_back(horizontalGuide(centerY, 0, window->width()));
        }
        // The end is tried against the window's centre only where the middle did not take it on
        // the same axis.
        if (!middleX.taken && std::abs(endPoint.x() - centerX) < reach) {
            endX.take(centerX - endPoint.x());
            guides.push_back(verticalGuide(centerX, 0, window->height()));
        }
        if (!middleY.taken && std::abs(endPoint.y() - centerY) < reach) {
            endY.take(centerY - endPoint.y());
            guides.push_back(horizontalGuide(centerY, 0, window->width()));
        }
    }

    // The outer edges of the stroke at the end, the end itself and the middle, in this order.
    enum class Kind { strokeEdge, end, midpoint };
    struct Candidate {
        QPointF position;
        Kind kind;
    };
    // Each candidate offers both its coordinates. The first two differ from the end only in y, so
    // the end's own x is tried before the side edges at x plus or minus half a stroke.
    const std::array<Candidate, 6> candidates { {
        { { endPoint.x(), endPoint.y() + half }, Kind::strokeEdge },
        { { endPoint.x(), endPoint.y() - half }, Kind::strokeEdge },
        { { endPoint.x() + half, endPoint.y() }, Kind::strokeEdge },
        { { endPoint.x() - half, endPoint.y() }, Kind::strokeEdge },
        { endPoint, Kind::end },
        { middle, Kind::midpoint },
    } };
    const double lowY = std::min(startPoint.y(), endPoint.y());
    const double highY = std::max(startPoint.y(), endPoint.y());
    const double lowX = std::min(startPoint.x(), endPoint.x());
    const double highX = std::max(startPoint.x(), endPoint.x());

    for (const Annotation& annotation : store_.annotations()) {
        const QRectF box = drawnBox(annotation);
        for (const Candidate& candidate : candidates) {
            // Once the end is matched on either axis the stroke's edges are out, but the plain end
            // may still take the other axis.
            if (candidate.kind == Kind::strokeEdge && (endX.taken || endY.taken))
                continue;
            // One match of the middle, the window's centre included, rules out further item
            // matches for it on both axes.
            if (candidate.kind == Kind::midpoint && (middleX.taken || middleY.taken))
                continue;
            AxisSnap& axisX = candidate.kind == Kind::midpoint ? middleX : endX;
            AxisSnap& axisY = candidate.kind == Kind::midpoint ? middleY : endY;
            if (!axisX.taken) {
                if (const std::optional<double> target = firstNear(candidate.position.x(),
                        { box.left(), box.right(), box.center().x() }, reach)) {
                    // Measured from the candidate and later added to the end, so the candidate
                    // itself lands on the target. With half a stroke of 3, the end at 96, a reach
                    // of 3 and an item edge at 100, the side edge at 99 gives an offset of 1. The
                    // end goes to 97 and its outer edge to 100.
                    axisX.take(*target - candidate.position.x());
                    guides.push_back(
                        verticalGuide(*target, std::min(box.top(), lowY) - guideOverhang,
                            std::max(box.bottom(), highY) + guideOverhang));
                }
            }
            if (!axisY.taken) {
                if (const std::optional<double> target = firstNear(candidate.position.y(),
                        { box.top(), box.bottom(), box.center().y() }, reach)) {
                    axisY.take(*target - candidate.position.y());
                    guides.push_back(
                        horizontalGuide(*target, std::min(box.left(), lowX) - guideOverhang,
                            std::max(box.right(), highX) + guideOverhang));
                }
            }
        }
    }

    // The end moves by the middle's own offset, so the middle goes half-way.
    const double x
        = endPoint.x() + (middleX.taken ? middleX.offset : (endX.taken ? endX.offset : 0.0));
    // On each axis a matched middle outranks a matched end: with offsets 3 for the middle and -2
    // for the end, the end moves by 3. Without either, the coordinate stays as it was.
    const double y
        = endPoint.y() + (middleY.taken ? middleY.offset : (endY.taken ? endY.offset : 0.0));
    return { { x, y }, std::move(guides) };
}

namespace {

// Where the dragged corner goes along one axis, from the matches of the box's two outer edges
// and its centre. The start corner never moves.
double snappedCorner(double start, double end, double center, const AxisSnap& low,
    const AxisSnap& high, const AxisSnap& middle, double outerLow, double outerHigh, double stroke)
{
    // Example: start 10, end 108 and stroke 4 have outer edges at 8 and 110. Matched to 9 and 112,
    // the size is 112 - 9 - 4 = 99 and the corner goes to 109. The outer size is then 103, the
    // distance between the matched edges, though the fixed start keeps the low edge at 8.
    if (low.taken && high.taken) {
        // The outer size becomes the distance between the two matched edges.
        const double size = (outerHigh + high.offset) - (outerLow + low.offset) - stroke;
        // The corner lies above or below the start depending on the drag, so the size is added or
        // subtracted.
        if (end > start)
            return start + size;
        if (end < start)
            return start - size;
        // Reached only when start and end are equal on this axis and the drag has no direction.
        // The corner is put half the size beyond the middle of the two matched edges.
        return center + (low.offset + high.offset) / 2 + size / 2;
    }
    // A matched centre outranks a single matched edge, but not a matched pair.
    if (middle.taken)
        return end + middle.offset;
    // Only the side being dragged can follow its match. When the end lies below the start that is
    // the low side, and a match on the start's side is ignored.
    if (end < start)
        return end + (low.taken ? low.offset : 0.0);
    if (end > start)
        return end + (high.taken ? high.offset : 0.0);
    // With no extent on this axis either side may be the dragged one, so the low match is tried
    // before the high one.
    if (low.taken)
        return end + low.offset;
    return end + (high.taken ? high.offset : 0.0);
}

} // namespace

// Snaps the corner opposite the start of a box-shaped item. It collects matches for the four outer
// edges and the centre over all items, then lets snappedCorner turn them into one coordinate per
// axis.
SnapPosition DrawingSnapPositionFinder::findSnapPositionForShape(
    QPointF startPoint, QPointF endPoint) const
{
    if (!store_.areSnapGuidesEnabled())
        return { endPoint, {} };
    const double reach = threshold();
    const double stroke = strokeWidth();
    const double half = stroke / 2;
    const double minX = std::min(startPoint.x(), endPoint.x());
    const double maxX = std::max(startPoint.x(), endPoint.x());
    const double minY = std::min(startPoint.y(), endPoint.y());
    const double maxY = std::max(startPoint.y(), endPoint.y());
    const QPointF center((minX + maxX) / 2, (minY + maxY) / 2);
    // Compared with drawnBox, which also includes the stroke, so outer edges are matched with
    // outer edges. The point returned is still the stored corner, half a stroke further in.
    const double outerLeft = minX - half;
    const double outerRight = maxX + half;
    const double outerTop = minY - half;
    const double outerBottom = maxY + half;
    AxisSnap left, right, top, bottom, centerX, centerY;
    std::vector<SnapGuide> guides;

    // The window offers only its centre. A match here also keeps items' centres from being taken
    // on that axis.
    if (const std::optional<QSizeF> window = store_.overlayWindowSize()) {
        const double windowCenterX = window->width() / 2;
        const double windowCenterY = window->height() / 2;
        if (std::abs(center.x() - windowCenterX) < reach) {
            centerX.take(windowCenterX - center.x());
            guides.push_back(verticalGuide(windowCenterX, 0, window->height()));
        }
        if (std::abs(center.y() - windowCenterY) < reach) {
            centerY.take(windowCenterY - center.y());
            guides.push_back(horizontalGuide(windowCenterY, 0, window->width()));
        }
    }

    for (const Annotation& annotation : store_.annotations()) {
        const QRectF box = drawnBox(annotation);
        const double guideTop = std::min(box.top(), minY) - guideOverhang;
        const double guideBottom = std::max(box.bottom(), maxY) + guideOverhang;
        const double guideLeft = std::min(box.left(), minX) - guideOverhang;
        const double guideRight = std::max(box.right(), maxX) + guideOverhang;
        // Every edge match counts, the last item's offset winning; centres keep the first.
        if (std::abs(outerLeft - box.left()) < reach) {
            // The offset is the target minus the outer edge. It fits the stored corner too,
            // because the two are always half a stroke apart.
            left.take(box.left() - outerLeft);
            guides.push_back(verticalGuide(box.left(), guideTop, guideBottom));
        }
        if (std::abs(outerRight - box.right()) < reach) {
            right.take(box.right() - outerRight);
            guides.push_back(verticalGuide(box.right(), guideTop, guideBottom));
        }
        if (std::abs(outerTop - box.top()) < reach) {
            top.take(box.top() - outerTop);
            guides.push_back(horizontalGuide(box.top(), guideLeft, guideRight));
        }
        if (std::abs(outerBottom - box.bottom()) < reach) {
            bottom.take(box.bottom() - outerBottom);
            guides.push_back(horizontalGuide(box.bottom(), guideLeft, guideRight));
        }
        if (!centerX.taken && std::abs(center.x() - box.center().x()) < reach) {
            centerX.take(box.center().x() - center.x());
            guides.push_back(verticalGuide(box.center().x(), guideTop, guideBottom));
        }
        if (!centerY.taken && std::abs(center.y() - box.center().y()) < reach) {
            centerY.take(box.center().y() - center.y());
            guides.push_back(horizontalGuide(box.center().y(), guideLeft, guideRight));
        }
    }

    // Left and top serve as the low side, right and bottom as the high side. The corner's x does
    // not depend on what was matched for y.
    const double x = snappedCorner(startPoint.x(), endPoint.x(), center.x(), left, right, centerX,
        outerLeft, outerRight, stroke);
    const double y = snappedCorner(startPoint.y(), endPoint.y(), center.y(), top, bottom, centerY,
        outerTop, outerBottom, stroke);
    return { { x, y }, std::move(guides) };
}
