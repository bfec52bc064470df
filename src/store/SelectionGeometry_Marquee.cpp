// The marquee: what it touches, the live highlight while it is drawn and the selection it
// makes when it is released.

#include "store/SelectionGeometry.h"

#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/MarqueeHitTest.h"
#include "utils/RectRules.h"

#include <algorithm>

namespace {

// The smallest unfilled rectangle or circle (by the area of its bounds, the lower one first
// on a tie) that holds the whole marquee; snips never count.
std::optional<QUuid> smallestShapeAround(const std::vector<Annotation>& annotations,
    const std::vector<std::size_t>& candidates, const QRectF& marquee)
{
    // Stays empty until a shape qualifies. The caller then adds nothing to the hits.
    std::optional<QUuid> smallest;
    double smallestArea = 0;
    for (const std::size_t index : candidates) {
        const Annotation& annotation = annotations[index];
        if (annotation.filled)
            continue;
        const bool holds = (annotation.type == AnnotationType::circle
                               && isSelectionRectContainedInCircle(marquee, annotation))
            || (annotation.type == AnnotationType::rectangle
                && isSelectionRectContainedInRectangle(marquee, annotation));
        const QRectF bounds = RectRules::standardized(annotation.bounds);
        const double area = bounds.width() * bounds.height();
        // The test for an empty result is needed because smallestArea starts at 0, and no area is
        // below that. The strict comparison keeps the earlier candidate on a tie: of two holding
        // shapes of area 400, the first one stays.
        if (holds && (!smallest || area < smallestArea)) {
            smallest = annotation.id;
            smallestArea = area;
        }
    }
    return smallest;
}

} // namespace

// The board first narrows the items to candidates, and the exact hit test then runs on those
// alone, in parallel once there are enough of them. The result holds indices into
// board_.annotations(), so use them before that list changes.
std::vector<std::size_t> SelectionGeometry::annotationsTouchedBy(const QRectF& rect) const
{
    const QRectF marquee = RectRules::standardized(rect);
    const std::vector<std::size_t> candidates = board_.candidatesIn(marquee);
    const MarqueeExecution execution = candidates.size() >= parallelMarqueeCandidates
        ? MarqueeExecution::parallel
        : MarqueeExecution::sequential;
    return annotationsTouchedByMarquee(board_.annotations(), candidates, marquee, execution);
}

void SelectionGeometry::selectAnnotationsInRect(
    const QRectF& rect, bool addToSelection, bool isCommandPressed)
{
    // With no items there is nothing to hit: a plain marquee clears the selection, an adding one
    // leaves it, and neither records an undo step.
    if (board_.annotations().empty()) {
        if (!addToSelection)
            board_.setSelectedAnnotations({});
        return;
    }
    const QRectF marquee = RectRules::standardized(rect);
    QSet<QUuid> hits;
    for (const std::size_t index : annotationsTouchedBy(marquee))
        hits.insert(board_.annotations()[index].id);
    // A marquee drawn inside an unfilled shape's border picks that shape.
    if (hits.isEmpty() && !isCommandPressed) {
        if (const std::optional<QUuid> around
            = smallestShapeAround(board_.annotations(), board_.candidatesIn(marquee), marquee))
            hits.insert(*around);
    }
    // Copied before the selection is replaced, because both the union and the undo step need the
    // old set.
    const QSet<QUuid> oldSelection = board_.selectedAnnotations();
    // Adding is a union, so an adding marquee that hits nothing keeps the old selection, and an
    // item already selected stays selected.
    board_.setSelectedAnnotations(addToSelection ? oldSelection | hits : hits);
    qCDebug(lcAnnotationManager) << "Selected" << board_.selectedAnnotations().size()
                                 << "annotations in the marquee";
    if (!board_.selectedAnnotations().isEmpty())
        board_.registerUndoForSelection(oldSelection, board_.selectedAnnotations());
}

// The second argument is ignored. Only touched items light up here; the surrounding shape that
// selectAnnotationsInRect may pick is not highlighted.
void SelectionGeometry::updateHighlightedAnnotations(const QRectF& rect, bool)
{
    QSet<QUuid> hits;
    for (const std::size_t index : annotationsTouchedBy(rect))
        hits.insert(board_.annotations()[index].id);
    // Compared first, so that a pointer step that changes no hit does not set the highlight again.
    if (hits != board_.highlightedAnnotations())
        board_.setHighlightedAnnotations(std::move(hits));
}
