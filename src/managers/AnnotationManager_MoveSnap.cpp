// Moving the selection and the item being drawn by a drag, and the undo step that ends a move.

#include "managers/AnnotationManager.h"

#include "managers/AnnotationManagerLogging.h"

#include <cmath>

namespace {

// NaN or infinity added to a coordinate would stay there through every later move, so each
// function that moves items tests its offset here before it writes.
bool isFiniteOffset(QPointF offset)
{
    return std::isfinite(offset.x()) && std::isfinite(offset.y());
}

// Points, box corners and bounds shift together; leaving one out would make the item's geometry
// disagree with itself.
void translate(Annotation& annotation, QPointF offset)
{
    for (QPointF& point : annotation.points)
        point += offset;
    for (QPointF& point : annotation.obbPoints)
        point += offset;
    annotation.bounds.translate(offset);
}

} // namespace

void AnnotationManager::moveSelectedAnnotationsWithSnap(QPointF offset)
{
    if (selectedAnnotations_.isEmpty() || !isFiniteOffset(offset) || offset.isNull())
        return;
    const AnnotationsBatch batch(*this);
    for (const QUuid& id : selectedAnnotations_)
        updateAnnotation(id, [offset](Annotation& annotation) { translate(annotation, offset); });
}

void AnnotationManager::moveSelectedAnnotations(QSizeF offset)
{
    const QPointF shift(offset.width(), offset.height());
    // The shift is dropped only when both components are within 0.1: (0.1, -0.05) does nothing,
    // while (0.05, 0.2) is applied whole, small component included.
    if (!isFiniteOffset(shift) || (std::abs(shift.x()) <= 0.1 && std::abs(shift.y()) <= 0.1))
        return;
    const AnnotationsBatch batch(*this);
    for (const QUuid& id : selectedAnnotations_)
        updateAnnotation(id, [shift](Annotation& annotation) { translate(annotation, shift); });
}

void AnnotationManager::moveAnnotation(const Annotation& annotation, QSizeF offset)
{
    const QPointF shift(offset.width(), offset.height());
    if (!isFiniteOffset(shift))
        return;
    // Only the id of the passed item is used; the offset goes onto the stored item, whose position
    // may differ from the caller's copy.
    updateAnnotation(annotation.id, [shift](Annotation& stored) { translate(stored, shift); });
}

void AnnotationManager::moveCurrentAnnotation(QPointF offset)
{
    if (!currentAnnotation_ || !isFiniteOffset(offset))
        return;
    // The start point moves by the same offset as the shape, so the two keep their distance while
    // the item is still being drawn.
    if (drawingGesture_.shapeStartPoint)
        *drawingGesture_.shapeStartPoint += offset;
    updateCurrentAnnotation([offset](Annotation& annotation) { translate(annotation, offset); });
}

void AnnotationManager::finishMoving()
{
    // During duplication the selection holds the copies, so this collects them at their final
    // positions and in paint order.
    if (isDuplicating_) {
        std::vector<Annotation> copies;
        for (const Annotation& annotation : annotations_) {
            if (selectedAnnotations_.contains(annotation.id))
                copies.push_back(annotation);
        }
        if (!copies.empty())
            registerUndoForDuplication(copies);
    } else {
        std::vector<Annotation> before;
        std::vector<Annotation> after;
        bool moved = false;
        // Both lists grow together, so they match entry by entry; items deselected or gone since
        // the snapshot enter neither.
        for (const Annotation& snapshot : originalAnnotations) {
            if (!selectedAnnotations_.contains(snapshot.id))
                continue;
            const std::optional<Annotation> current = getAnnotationById(snapshot.id);
            if (!current)
                continue;
            // One item with changed points is enough to record the whole selection, while a drag
            // that ends where it began leaves no undo step.
            moved = moved || current->points != snapshot.points;
            before.push_back(snapshot);
            after.push_back(*current);
        }
        if (moved) {
            qCDebug(lcAnnotationManager).noquote()
                << "Finished moving" << after.size() << "annotations";
            registerUndoForGroupChanges(before, after, QStringLiteral("move"));
        }
    }
    // Reset last, because the branch above is chosen by this flag.
    setIsDuplicating(false);
}
