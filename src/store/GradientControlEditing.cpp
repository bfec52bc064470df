// The gradient controls of the one selected item on the canvas: which control lies under a
// point, and the changes a drag of the end handles and the stops makes.

#include "store/GradientControlEditing.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/GradientStopEditing.h"
#include "store/InteractionState.h"
#include "utils/GradientControlsGeometry.h"
#include "utils/GradientHelper.h"

#include <algorithm>
#include <cmath>

namespace {

// A square test, not a circle: a point up to reach away on both axes counts, edges included.
bool withinControlSquare(QPointF point, QPointF centre, double reach)
{
    return std::abs(point.x() - centre.x()) <= reach && std::abs(point.y() - centre.y()) <= reach;
}

} // namespace

GradientControlEditing::GradientControlEditing(AnnotationManager& store)
    : store_(store)
{
}

std::optional<GradientHitTestResult> GradientControlEditing::hitTestGradientControls(
    QPointF p) const
{
    // Controls exist only for a single selected item outside presentation mode, which also makes
    // the cbegin() below valid.
    if (store_.isPresentationModeEnabled() || store_.selectedAnnotations().size() != 1)
        return std::nullopt;
    const QUuid id = *store_.selectedAnnotations().cbegin();
    const std::optional<qsizetype> index = store_.indexOfAnnotation(id);
    if (!index)
        return std::nullopt;
    const Annotation& annotation = store_.annotations()[size_t(*index)];
    if (!annotation.borderStyle.isGradient())
        return std::nullopt;
    const Gradient& gradient = annotation.borderStyle.gradientValue();

    // Gradient ends are stored as unit points of the item's box; mapping them through its corners
    // gives canvas points to compare with the pointer.
    const QPointF start = mapUnitPointToOBB(gradient.startPoint, annotation.obbPoints);
    const QPointF end = mapUnitPointToOBB(gradient.endPoint, annotation.obbPoints);
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    // The axis turned a quarter and scaled to length 1: an axis of (100, 0) gives (0, 1). With
    // both ends on one spot there is no direction, so it stays zero rather than dividing by zero.
    const QPointF normal = length > 0 ? QPointF(-axis.y(), axis.x()) / length : QPointF();
    const GradientControlSizes sizes = GradientControlSizes::at(store_.zoomScale());

    // Colours and positions are separate lists, so only indices present in both are tested.
    const std::size_t stops = std::min(gradient.colors.size(), gradient.positions.size());
    for (std::size_t i = 0; i < stops; ++i) {
        // Markers sit beside the axis, not on it: with start (0, 0) and axis (100, 0), a stop at
        // 0.25 is centred at (25, stopDistance). On a zero-length axis they all lie on the start
        // point and the lowest index wins.
        QPointF centre = start + axis * gradient.positions[i];
        if (length > 0)
            centre += normal * sizes.stopDistance;
        // Half the marker's side plus 1 canvas point of slack.
        if (withinControlSquare(p, centre, sizes.stopSide / 2 + 1))
            return GradientHitTestResult::colorStop(id, int(i));
    }
    if (withinControlSquare(p, start, sizes.endHandle / 2 + 1))
        return GradientHitTestResult::startHandle(id);
    if (withinControlSquare(p, end, sizes.endHandle / 2 + 1))
        return GradientHitTestResult::endHandle(id);
    // Tested last because this band also covers the markers; earlier it would take their presses.
    if (length > 0
        && distanceFromPointToLine(p, start, end) <= sizes.stopSide / 2 + sizes.stopDistance) {
        // Signed distance from the axis along the normal. For start (0, 0), axis (100, 0) and a
        // point (25, 10) it is 10 * 100 / 100 = 10; a negative value is the side without markers
        // and misses.
        const double side
            = ((p.y() - start.y()) * axis.x() - (p.x() - start.x()) * axis.y()) / length;
        if (side >= 0) {
            // Projection onto the axis as a fraction: the same point gives 2500 / 10000 = 0.25.
            // The clamp covers points beyond either end that are still within reach.
            const double position = QPointF::dotProduct(p - start, axis) / (length * length);
            return GradientHitTestResult::gradientLine(id, std::clamp(position, 0.0, 1.0));
        }
    }
    return std::nullopt;
}

// ---- Drags (GradientControlDrag keeps them) ----

void GradientControlEditing::writeGradient(
    const QUuid& annotationId, const std::function<void(Gradient&)>& change)
{
    store_.updateAnnotation(annotationId, [&change](Annotation& annotation) {
        if (!annotation.borderStyle.isGradient())
            return;
        Gradient gradient = annotation.borderStyle.gradientValue();
        change(gradient);
        // The border takes a copy and the fill then takes the original by move; swapping the two
        // would give the border a moved-from gradient.
        annotation.borderStyle = ColorStyle(gradient);
        annotation.fillStyle = ColorStyle(std::move(gradient));
    });
}

void GradientControlEditing::updateGradientStartPoint(const QUuid& annotationId, QPointF newPoint)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    if (!annotation || !annotation->borderStyle.isGradient())
        return;
    // Uses the same box corners from which the hit test places the handle, so the point is
    // relative to the item's own box, turned or not.
    const UnitPoint unit = mapWorldPointToUnitPoint(newPoint, annotation->obbPoints);
    writeGradient(annotationId, [unit](Gradient& gradient) { gradient.startPoint = unit; });
}

void GradientControlEditing::updateGradientEndPoint(const QUuid& annotationId, QPointF newPoint)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    if (!annotation || !annotation->borderStyle.isGradient())
        return;
    const UnitPoint unit = mapWorldPointToUnitPoint(newPoint, annotation->obbPoints);
    writeGradient(annotationId, [unit](Gradient& gradient) { gradient.endPoint = unit; });
}

void GradientControlEditing::updateGradientStopPosition(
    const QUuid& annotationId, int stopIndex, QPointF newPoint)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    if (!annotation || !annotation->borderStyle.isGradient())
        return;
    // The index was fixed at the press, so it is checked against the gradient as it is now.
    const Gradient& gradient = annotation->borderStyle.gradientValue();
    if (stopIndex < 0 || size_t(stopIndex) >= gradient.positions.size())
        return;
    const QPointF start = mapUnitPointToOBB(gradient.startPoint, annotation->obbPoints);
    const QPointF end = mapUnitPointToOBB(gradient.endPoint, annotation->obbPoints);
    const QPointF axis = end - start;
    const double lengthSquared = QPointF::dotProduct(axis, axis);
    // With start (0, 0) and end (200, 0), a pointer at (50, 30) gives 50 * 200 / 40000 = 0.25, and
    // one at (-10, 0) is clamped to 0. A zero-length axis has no projection, so the stop goes to
    // 0.
    const double position = lengthSquared > 0
        ? std::clamp(QPointF::dotProduct(newPoint - start, axis) / lengthSquared, 0.0, 1.0)
        : 0.0;
    // The stops are not sorted here even when one passes another: the drag keeps addressing this
    // stop by its index, which sorting would shift under it.
    writeGradient(annotationId, [stopIndex, position](Gradient& changed) {
        changed.positions[size_t(stopIndex)] = position;
    });
    store_.setColorNeedsUpdateCounter(store_.colorNeedsUpdateCounter() + 1);
}

void GradientControlEditing::handleGradientClick(
    const QUuid& annotationId, const GradientDragType& dragType)
{
    const QString idText = annotationId.toString(QUuid::WithoutBraces);
    switch (dragType.kind) {
    case GradientDragType::Kind::colorStop:
        qCDebug(lcAnnotationManager).noquote()
            << QStringLiteral("Clicked on gradient color stop %1 for annotation ")
                    .arg(dragType.index)
                + idText;
        // Takes back the small moves a press within the click tolerance may have made, before the
        // selector opens on the stop.
        restoreOriginalGradientState(annotationId);
        GradientStopEditing(store_).openColorSelectorForGradientStop(annotationId, dragType.index);
        break;
    case GradientDragType::Kind::gradientLine:
        qCDebug(lcAnnotationManager).noquote()
            << QStringLiteral("Clicked on gradient line at position %1 for annotation ")
                    .arg(dragType.newStopPosition)
                + idText;
        // Nothing to restore first, as moves with the line held leave the gradient alone.
        GradientStopEditing(store_).handleGradientLineClick(annotationId, dragType.newStopPosition);
        break;
    case GradientDragType::Kind::startHandle:
    case GradientDragType::Kind::endHandle:
        qCDebug(lcAnnotationManager)
            << "Clicked on gradient start/end handle - restoring original position";
        restoreOriginalGradientState(annotationId);
        break;
    }
}

// Example: positions 0, 0.8, 0.5 with stop 1 tracked become 0, 0.5, 0.8, and the answer is 2.
// Without the item or a gradient the answer is 0.
int GradientControlEditing::finalizeGradientStopOrder(
    const QUuid& annotationId, int trackingStopIndex)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    if (!annotation || !annotation->borderStyle.isGradient())
        return 0;
    const Gradient& gradient = annotation->borderStyle.gradientValue();
    // Read before sorting, because the position is what finds the stop again afterwards; an index
    // out of range tracks 0.
    const double tracked
        = trackingStopIndex >= 0 && size_t(trackingStopIndex) < gradient.positions.size()
        ? gradient.positions[size_t(trackingStopIndex)]
        : 0.0;
    const std::size_t count = std::min(gradient.colors.size(), gradient.positions.size());
    // Each position is paired with its colour so that sorting cannot separate them.
    std::vector<std::pair<double, Color>> stops;
    stops.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        stops.emplace_back(gradient.positions[i], gradient.colors[i]);
    // Stable, so stops at the same position keep their order and the gradient's look does not flip
    // at that point.
    std::stable_sort(
        stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Both lists are rebuilt from the pairs and end up equally long; a surplus colour or position
    // without a partner is dropped.
    writeGradient(annotationId, [&stops](Gradient& sorted) {
        sorted.colors.clear();
        sorted.positions.clear();
        for (const auto& [position, color] : stops) {
            sorted.positions.push_back(position);
            sorted.colors.push_back(color);
        }
    });
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // Compared with a small tolerance rather than for exact equality.
        if (std::abs(stops[i].first - tracked) < 0.0001)
            return int(i);
    }
    return 0;
}

void GradientControlEditing::finishGradientStopDrag(const QUuid& annotationId, int stopIndex)
{
    // Sorting comes first: the selector needs the stop's new index, and the undo step should
    // record the stops in their final order.
    const int index = finalizeGradientStopOrder(annotationId, stopIndex);
    const CommandPaletteState* palette = store_.commandPalette();
    // The palette can be null, and a selector that is not shown is not opened by a drag.
    if (palette && palette->isShowingColorSelector())
        GradientStopEditing(store_).openColorSelectorForGradientStop(annotationId, index);
    registerUndoForGradientChange(annotationId);
}

// The id is not used: the step covers the whole selection, from the originals kept at the press to
// the items as they are now.
void GradientControlEditing::registerUndoForGradientChange(const QUuid&)
{
    store_.registerUndoForGroupChanges(store_.interaction().originalAnnotations(),
        store_.selectedAnnotationsInPaintOrder(), QStringLiteral("gradient change"));
    // Emptied only after the step has been registered from it; a later drag fills it anew.
    store_.interaction().clearOriginalAnnotations();
}

// Puts back the border and fill styles alone, the two that writeGradient() changes; anything else
// about the item stays as it is.
void GradientControlEditing::restoreOriginalGradientState(const QUuid& annotationId)
{
    const std::vector<Annotation>& originals = store_.interaction().originalAnnotations();
    const auto original = std::find_if(originals.begin(), originals.end(),
        [&annotationId](const Annotation& copy) { return copy.id == annotationId; });
    // The search result is checked before the update, so the lambda never reads through the end
    // iterator. A missing original and a refused update both lead to the warning below.
    const bool restored = original != originals.end()
        && store_.updateAnnotation(annotationId, [&original](Annotation& annotation) {
               annotation.borderStyle = original->borderStyle;
               annotation.fillStyle = original->fillStyle;
           });
    if (restored) {
        qCDebug(lcAnnotationManager).noquote() << "Restored original gradient state for annotation "
                + annotationId.toString(QUuid::WithoutBraces);
    } else {
        qCWarning(lcAnnotationManager).noquote()
            << "Could not find original annotation state for gradient "
                + annotationId.toString(QUuid::WithoutBraces);
    }
}
