// Snapping of the edges a resize handle moves: each lands on the nearest edge of an unselected
// item, or on the window centre when that is strictly nearer.

#include "store/SelectionGeometry.h"

#include "store/GestureState.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/GeometryMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Guides reach this far beyond the resized box, in canvas points.
constexpr double guideOverhang = 20;

// The nearest target found so far for one moving edge.
struct EdgeCandidate {
    EdgeCandidate(bool movesEdge, double edgeBefore)
        : moves(movesEdge)
        , edge(edgeBefore)
    {
    }

    bool moves = false;
    double edge = 0; // where the edge lies before snapping
    // Empty until some value lies within the threshold; distance has a meaning only once this is
    // set.
    std::optional<double> target;
    double distance = 0;

    // Both comparisons are strict: a value exactly one threshold away does not snap, and of two
    // equally near values the one offered first stays, so the order of the calls settles ties.
    void consider(double value, double threshold)
    {
        if (!moves)
            return;
        const double gap = std::abs(edge - value);
        if (gap < threshold && (!target || gap < distance)) {
            target = value;
            distance = gap;
        }
    }
};

} // namespace

SnapPosition SelectionGeometry::findSnapPositionForResize(
    ResizeHandle handle, QPointF translation, const GestureState& gesture) const
{
    if (gesture.isCommandKeyPressed() || !board_.areSnapGuidesEnabled())
        return { translation, {} };
    // The translation is added to the box held since the resize began, if there is one; otherwise
    // to the selection's current box.
    const QRectF base = initialResizeRect_.value_or(board_.selectedAnnotationsBounds());
    const ResizeHandleEdges edges = movedEdges(handle);
    // An edge the handle leaves alone keeps its base position. It takes no target, yet still helps
    // to set how long the guides are.
    EdgeCandidate left { edges.minX, base.left() + (edges.minX ? translation.x() : 0) };
    EdgeCandidate right { edges.maxX, base.right() + (edges.maxX ? translation.x() : 0) };
    EdgeCandidate top { edges.minY, base.top() + (edges.minY ? translation.y() : 0) };
    EdgeCandidate bottom { edges.maxY, base.bottom() + (edges.maxY ? translation.y() : 0) };
    // Dividing by the zoom keeps the pull the same size on screen: a threshold of 10 becomes 5
    // canvas points at zoom 2.
    const double threshold = board_.snapThreshold() / usableZoomScale(board_.zoomScale());

    for (const Annotation& annotation : board_.annotations()) {
        if (board_.selectedAnnotations().contains(annotation.id))
            continue;
        const QRectF box = annotation.bounds.normalized();
        // The like edge is offered before the opposite one, so left to left wins over left to
        // right at equal distance.
        left.consider(box.left(), threshold);
        left.consider(box.right(), threshold);
        right.consider(box.right(), threshold);
        right.consider(box.left(), threshold);
        top.consider(box.top(), threshold);
        top.consider(box.bottom(), threshold);
        bottom.consider(box.bottom(), threshold);
        bottom.consider(box.top(), threshold);
    }
    // Offered after all items, which is what makes the centre win only when strictly nearer.
    if (const std::optional<QSizeF> window = board_.overlayWindowSize()) {
        left.consider(window->width() / 2, threshold);
        right.consider(window->width() / 2, threshold);
        top.consider(window->height() / 2, threshold);
        bottom.consider(window->height() / 2, threshold);
    }

    SnapPosition result { translation, {} };
    // The extents come from the edges before snapping, so a snap on one axis does not change the
    // length of the other axis's guide.
    const double guideTop = std::min(top.edge, bottom.edge) - guideOverhang;
    const double guideBottom = std::max(top.edge, bottom.edge) + guideOverhang;
    const double guideLeft = std::min(left.edge, right.edge) - guideOverhang;
    const double guideRight = std::max(left.edge, right.edge) + guideOverhang;
    for (const EdgeCandidate* vertical : { &left, &right }) {
        if (!vertical->target)
            continue;
        // The correction is the way from the edge to its target: an edge at 103 with its target at
        // 100 takes 3 off the translation.
        result.point.rx() += *vertical->target - vertical->edge;
        result.guides.push_back(
            SnapGuide::alignmentGuide(false, *vertical->target, guideTop, guideBottom));
    }
    for (const EdgeCandidate* horizontal : { &top, &bottom }) {
        if (!horizontal->target)
            continue;
        result.point.ry() += *horizontal->target - horizontal->edge;
        result.guides.push_back(
            SnapGuide::alignmentGuide(true, *horizontal->target, guideLeft, guideRight));
    }
    return result;
}
