// Turning the selection, or one turned item by its own ring, about a pivot: every step turns
// the snapshot taken at the start by the angle the pointer has swept, so no error builds up
// over a long drag; the end tidies the geometry and records one undo step.

#include "store/SelectionGeometry.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GestureState.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"
#include "utils/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Both radii are in screen units and are divided by the zoom before use.
constexpr double ringInnerScreenRadius = 8;
constexpr double ringOuterScreenRadius = 16;
// Shift turns in steps of this many degrees.
constexpr double shiftRotationStep = 15;

double toDegrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// The direction in radians, between -pi and pi; a point that lies on the centre gives 0.
double angleFrom(QPointF center, QPointF point)
{
    return std::atan2(point.y() - center.y(), point.x() - center.x());
}

// The result points into the given vector, so it holds only while that vector is unchanged; null
// when the id is absent.
const Annotation* findById(const std::vector<Annotation>& annotations, const QUuid& id)
{
    const auto found = std::find_if(annotations.begin(), annotations.end(),
        [&id](const Annotation& annotation) { return annotation.id == id; });
    return found == annotations.end() ? nullptr : &*found;
}

// The first item of each id, for turning many items without a scan per item.
QHash<QUuid, const Annotation*> firstById(const std::vector<Annotation>& annotations)
{
    QHash<QUuid, const Annotation*> byId;
    byId.reserve(qsizetype(annotations.size()));
    // Walking backwards lets an earlier item overwrite a later one with the same id, so the first
    // one remains, as findById would return. The values point into the vector, which must outlive
    // the map unchanged.
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        byId.insert(it->id, &*it);
    return byId;
}

// The centre of the union of the snapshot's selected items' boxes (calculateSelectionBounds),
// without copying the items.
QPointF selectionPivot(const std::vector<Annotation>& snapshot, const QSet<QUuid>& selected)
{
    // Starting empty rather than from a default rectangle keeps the origin out of the union. With
    // no selected item in the snapshot the pivot is (0, 0).
    std::optional<QRectF> united;
    for (const Annotation& annotation : snapshot) {
        if (selected.contains(annotation.id))
            united = united ? RectRules::united(*united, annotation.bounds) : annotation.bounds;
    }
    return united.value_or(QRectF()).center();
}

// The change that brings the reference's turn to a multiple of 15 degrees (halves away from
// zero). The reference is taken within one turn, which gives the same change.
double snappedToShiftStep(double delta, double referenceRotation)
{
    // With a reference at 20 and a delta of 30, the sum 50 rounds to 45, so the returned change is
    // 25 and the item ends at 45, not at 20 plus a multiple of 15.
    const double reference = normalizedDegrees(referenceRotation);
    return std::round((delta + reference) / shiftRotationStep) * shiftRotationStep - reference;
}

// The snapshot turned by delta degrees about the pivot, written into the item.
void applyRotation(Annotation& annotation, const Annotation& original, double delta, QPointF pivot)
{
    // The turn is set up once here and reused for each point the text case passes through it.
    const auto turned = [turn = PointTurn(pivot, delta)](
                            QPointF point) { return roundedToHundredths(turn(point)); };
    switch (original.type) {
    case AnnotationType::pen:
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
    case AnnotationType::line:
    case AnnotationType::arrow: {
        // Reads the snapshot's points and writes the turned ones into the item, so repeated steps
        // never turn already turned points.
        const QRectF bounds
            = turnPointsInto(original.points, pivot, delta, annotation.points.edit());
        // Items not drawn from end points carry their turn in the rotation field: 350 turned by 20
        // gives 370, brought back within one turn. The others read it off the direction from their
        // first point to their second.
        if (!traitsOf(original.type).isDrawnFromEndPoints) {
            annotation.rotation = normalizedDegrees(normalizedDegrees(original.rotation) + delta);
        } else if (annotation.points.size() >= 2) {
            const QPointF span = annotation.points[1] - annotation.points[0];
            annotation.rotation = toDegrees(std::atan2(span.y(), span.x()));
        }
        annotation.bounds = bounds;
        // Comes last because it works on the item as a whole, with its points, rotation and bounds
        // already written.
        calculateOBBPointsInto(annotation, annotation.obbPoints);
        break;
    }
    case AnnotationType::text: {
        annotation.rotation = normalizedDegrees(normalizedDegrees(original.rotation) + delta);
        if (!original.points.empty())
            annotation.points = { turned(original.points.front()) };
        // A text box keeps its size and stays upright; only its centre travels, and the rotation
        // field carries the turn. A 40 by 20 box centred at (100, 50), turned 180 degrees about
        // (100, 0), gets its centre at (100, -50) and its corner at (80, -60).
        const QRectF box = original.bounds.normalized();
        const QPointF center = turned(box.center());
        annotation.bounds = QRectF(
            center.x() - box.width() / 2, center.y() - box.height() / 2, box.width(), box.height());
        annotation.obbPoints = calculateOBBPoints(annotation);
        break;
    }
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        break;
    }
}

} // namespace

RotationHandle SelectionGeometry::getRotationHandleAtPoint(
    QPointF point, const GestureState& gesture) const
{
    if (board_.isPresentationModeEnabled() || board_.selectedAnnotations().isEmpty()
        || !traitsOf(board_.currentTool()).selectsItems)
        return RotationHandle::none;
    // During a turn the handle stays the one already held, even when the pointer leaves the ring.
    if (gesture.isRotating())
        return rotationHandle_;
    if (board_.getSingleLineOrArrow())
        return RotationHandle::none;
    const double zoom = usableZoomScale(board_.zoomScale());
    // At zoom 2 the ring spans 4 to 8 canvas points, and so looks the same on screen at any usable
    // zoom.
    const double inner = ringInnerScreenRadius / zoom;
    const double outer = ringOuterScreenRadius / zoom;
    const QRectF box = board_.selectedAnnotationsBounds().normalized();
    const std::pair<RotationHandle, QPointF> corners[] = {
        { RotationHandle::topLeft, box.topLeft() },
        { RotationHandle::topRight, box.topRight() },
        { RotationHandle::bottomLeft, box.bottomLeft() },
        { RotationHandle::bottomRight, box.bottomRight() },
    };
    for (const auto& [handle, corner] : corners) {
        const double distance = std::hypot(point.x() - corner.x(), point.y() - corner.y());
        // The inner radius is excluded and the outer one included. Where the rings of a small box
        // overlap, the earlier corner in the list wins.
        if (inner < distance && distance <= outer)
            return handle;
    }
    return RotationHandle::none;
}

// Begins a turn of either one item, when the gesture holds that item's own rotation handle, or the
// whole selection. An early return leaves the gesture not rotating, so handleRotation and
// endRotation then do nothing.
void SelectionGeometry::startRotation(QPointF point, GestureState& gesture)
{
    if (!gesture.currentAnnotationRotationHandle()) {
        rotatingAnnotationId_.reset();
        if (board_.selectedAnnotations().isEmpty())
            return;
        board_.setActiveSnapGuides({});
        // The snapshot has to be taken before the pivot is worked out, since the pivot is read
        // from it here and again at every step in turnTowards.
        board_.keepOriginalAnnotations();
        gesture.setIsRotating(true);
        initialRotationPoint_ = point;
        const QPointF pivot
            = selectionPivot(board_.originalAnnotations(), board_.selectedAnnotations());
        initialRotationAngle_ = angleFrom(pivot, point);
        qCDebug(lcAnnotationManager).nospace()
            << "Starting selection rotation operation. Center: " << pivot
            << ", Initial angle: " << *initialRotationAngle_;
        return;
    }
    const QUuid id = gesture.currentAnnotationRotationHandle()->first;
    const std::optional<Annotation> annotation = board_.getAnnotationById(id);
    if (!annotation)
        return;
    board_.setActiveSnapGuides({});
    board_.keepOriginalAnnotations();
    gesture.setIsRotating(true);
    initialRotationPoint_ = point;
    // Matches the pivot turnTowards takes from the snapshot; the starting angle is only of use
    // when both are measured about the same centre.
    const QPointF pivot = annotation->bounds.normalized().center();
    initialRotationAngle_ = angleFrom(pivot, point);
    rotatingAnnotationId_ = id;
    qCDebug(lcAnnotationManager).nospace()
        << "Starting individual annotation rotation. Center: " << pivot
        << ", Initial angle: " << *initialRotationAngle_;
}

void SelectionGeometry::handleRotation(QPointF point, const GestureState& gesture)
{
    if (gesture.isRotating())
        turnTowards(point, gesture.isShiftKeyPressed());
}

void SelectionGeometry::endRotation(GestureState& gesture)
{
    // Without this check a second end would register another undo step.
    if (!gesture.isRotating())
        return;
    finishRotation();
    gesture.setIsRotating(false);
}

// Sets the items to the snapshot turned by the pointer's present angle less the starting angle. It
// depends on no earlier step, so steps may be skipped or repeated. Needs the snapshot and both
// starting values in place.
void SelectionGeometry::turnTowards(QPointF point, bool snapsToSteps)
{
    if (!initialRotationPoint_ || !initialRotationAngle_)
        return;
    // An infinite or undefined coordinate would spread into every turned point, so the step is
    // dropped and the items stay as they were.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;

    bool wroteItems = false;
    const Annotation* single = rotatingAnnotationId_
        ? findById(board_.originalAnnotations(), *rotatingAnnotationId_)
        : nullptr;
    if (single && board_.containsAnnotation(single->id)) {
        // A copy, so the update below does not lean on the snapshot's storage.
        const Annotation original = *single;
        const QPointF pivot = original.bounds.normalized().center();
        // The difference may jump by a whole turn where the angle wraps: from 170 to -170 it gives
        // -340, which turns the item exactly as 20 would.
        double delta = toDegrees(angleFrom(pivot, point) - *initialRotationAngle_);
        if (snapsToSteps)
            delta = snappedToShiftStep(delta, original.rotation);
        if (std::isfinite(delta)) {
            wroteItems = board_.updateAnnotation(original.id,
                [&](Annotation& annotation) { applyRotation(annotation, original, delta, pivot); });
        }
    } else {
        // Also when the item turned alone has gone: the selection turns about its pivot.
        if (board_.selectedAnnotations().isEmpty()) {
            board_.refreshShapes();
            board_.refreshTexts();
            return;
        }
        const QPointF pivot
            = selectionPivot(board_.originalAnnotations(), board_.selectedAnnotations());
        double delta = toDegrees(angleFrom(pivot, point) - *initialRotationAngle_);
        if (snapsToSteps) {
            // The first member the selection yields is the reference for the whole gesture.
            const QUuid reference = *board_.selectedAnnotations().begin();
            const Annotation* referenceOriginal = findById(board_.originalAnnotations(), reference);
            // If the reference is missing from the snapshot or the board, the delta is used
            // without snapping.
            if (referenceOriginal && board_.containsAnnotation(reference))
                delta = snappedToShiftStep(delta, referenceOriginal->rotation);
        }
        if (std::isfinite(delta)) {
            const QHash<QUuid, const Annotation*> originals
                = firstById(board_.originalAnnotations());
            // Only ids found in the snapshot are turned, which is what lets the callback below
            // dereference its lookup without a null check.
            QSet<QUuid> turning;
            turning.reserve(board_.selectedAnnotations().size());
            for (const QUuid& id : board_.selectedAnnotations()) {
                if (originals.contains(id))
                    turning.insert(id);
            }
            // Ends with this block, so the isInBatch() test further down sees only batches opened
            // outside this method.
            const SelectionGeometryBoard::Batch batch(board_);
            // The callback may run for several items at once: it only reads what it captures and
            // writes to nothing but the item it is given.
            wroteItems = board_.updateAnnotationsConcurrently(turning, [&](Annotation& annotation) {
                applyRotation(annotation, *originals.value(annotation.id), delta, pivot);
            }) > 0;
        }
    }
    // A write outside any batch has brought the selection's box up to date already; computing
    // it again would go over every point once more.
    if (!wroteItems || board_.isInBatch())
        board_.updateSelectedAnnotationsBounds();
    board_.refreshShapes();
    board_.refreshTexts();
}

// Tidies each selected item by its type, then refreshes the selection's box, registers the undo
// step and clears the rotation state. The tidying comes first so that the box and the undo step
// hold the final geometry.
void SelectionGeometry::finishRotation()
{
    {
        const SelectionGeometryBoard::Batch batch(board_);
        for (const QUuid& id : board_.selectedAnnotations()) {
            const std::optional<Annotation> annotation = board_.getAnnotationById(id);
            if (!annotation)
                continue;
            // Circles, rectangles and snips are tidied only with at least four points; pen strokes
            // are tidied whatever their count.
            const bool hasCorners = annotation->points.size() >= 4;
            switch (annotation->type) {
            case AnnotationType::text:
                board_.updateAnnotation(
                    id, [](Annotation& text) { normalizeTextAnchorPoint(text); });
                break;
            case AnnotationType::circle:
                if (!hasCorners)
                    break;
                board_.updateAnnotation(id, [](Annotation& circle) {
                    for (QPointF& point : circle.points.edit())
                        point = roundedToHundredths(point);
                    // Taken from the points after rounding, so the bounds agree with what is
                    // stored.
                    circle.bounds = calculateExactBounds(circle.points);
                    circle.obbPoints = calculateOBBPoints(circle);
                });
                break;
            case AnnotationType::rectangle:
            case AnnotationType::snip:
                if (!hasCorners)
                    break;
                [[fallthrough]];
            case AnnotationType::pen:
                board_.updateAnnotation(id, [](Annotation& shape) {
                    shape.bounds = calculateExactBounds(shape.points);
                    shape.obbPoints = calculateOBBPoints(shape);
                });
                break;
            // These need no tidying: for lines and arrows applyRotation has already written
            // points, rotation and bounds at each step.
            case AnnotationType::line:
            case AnnotationType::arrow:
            case AnnotationType::move:
            case AnnotationType::eraser:
            case AnnotationType::hand:
                break;
            }
        }
    }
    board_.updateSelectedAnnotationsBounds();
    std::vector<Annotation> modified;
    for (const Annotation& annotation : board_.annotations()) {
        if (board_.selectedAnnotations().contains(annotation.id))
            modified.push_back(annotation);
    }
    board_.registerUndoForGroupChanges(
        board_.originalAnnotations(), modified, QStringLiteral("rotate"));
    qCDebug(lcAnnotationManager) << "Ending rotation operation";
    // With the starting values gone, turnTowards returns at once until a new rotation sets them.
    initialRotationPoint_.reset();
    initialRotationAngle_.reset();
    rotationHandle_ = RotationHandle::none;
    rotatingAnnotationId_.reset();
    board_.setActiveSnapGuides({});
    board_.refreshShapes();
    board_.refreshTexts();
}

// Turns the selection in one go by acting out a whole drag: snapshot, one step, finish. It sets
// the starting state itself and leaves the gesture's rotating flag alone.
void SelectionGeometry::rotateSelectionBy(double degrees, bool snapsToSteps)
{
    if (board_.selectedAnnotations().isEmpty())
        return;
    board_.keepOriginalAnnotations();
    // A drag from the centre of the box towards the angle; the synthetic pointer's distance
    // does not count, only its direction.
    constexpr double pointerDistance = 100;
    const QPointF center
        = selectionPivot(board_.originalAnnotations(), board_.selectedAnnotations());
    // turnTowards only checks that this point is set; the angle below is what it measures from.
    initialRotationPoint_ = center;
    initialRotationAngle_ = 0.0;
    rotatingAnnotationId_.reset();
    const double radians = degrees * std::numbers::pi / 180;
    // For 90 degrees the pointer lies 100 below the centre in canvas coordinates, where y grows
    // downwards, and its angle less the starting 0 gives 90 again.
    turnTowards(
        center + QPointF(pointerDistance * std::cos(radians), pointerDistance * std::sin(radians)),
        snapsToSteps);
    finishRotation();
}
