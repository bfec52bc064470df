// The one way a property of several existing items is changed: an edit of one item value,
// applied to each target with one publication, its geometry brought up to date, one undo step
// and one refresh per view.

#include "store/AnnotationManager.h"

#include "utils/AnnotationGeometry.h"
#include "utils/TextMeasurer.h"

#include <algorithm>

std::vector<QUuid> AnnotationManager::editTargets(
    const std::optional<std::vector<QUuid>>& annotationIds) const
{
    if (!annotationIds)
        return { selectedAnnotations_.cbegin(), selectedAnnotations_.cend() };
    // An id named twice would be edited twice (a step of +1 becoming +2).
    std::vector<QUuid> targets;
    QSet<QUuid> seen;
    for (const QUuid& id : *annotationIds) {
        if (!seen.contains(id)) {
            seen.insert(id);
            targets.push_back(id);
        }
    }
    return targets;
}

AnnotationManager::EditedVersions AnnotationManager::editAnnotations(
    const std::vector<QUuid>& targetIds, const AnnotationEdit& edit, bool needsBoundsRecalculation,
    bool keepVersions)
{
    EditedVersions versions;
    if (keepVersions) {
        const QSet<QUuid> targetSet(targetIds.begin(), targetIds.end());
        for (const Annotation& annotation : annotations_) {
            if (targetSet.contains(annotation.id))
                versions.oldVersions.push_back(annotation);
        }
    }

    AnnotationsBatch batch(*this);
    for (const QUuid& id : targetIds) {
        // Edited in place: copying every item (a stroke's points) would cost more than the edit.
        updateAnnotation(id, [&](Annotation& edited) {
            const bool wasText = edited.type == AnnotationType::text;
            edit(edited);
            if (needsBoundsRecalculation) {
                if (wasText) {
                    // Measured again from its stored properties, keeping its anchor in place.
                    updateTextBoundsPreservingPosition(edited, std::nullopt, *textMeasurer_);
                } else {
                    edited.bounds = calculateBounds(edited, *textMeasurer_);
                    edited.obbPoints = calculateOBBPoints(edited);
                }
            }
            if (keepVersions)
                versions.newVersions.push_back(edited);
        });
    }
    return versions;
}

void AnnotationManager::raiseRefreshCounters(bool text, bool shape, bool color)
{
    if (text)
        setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
    if (shape)
        setShapeNeedsUpdateCounter(shapeNeedsUpdateCounter_ + 1);
    if (color)
        setColorNeedsUpdateCounter(colorNeedsUpdateCounter_ + 1);
}

void AnnotationManager::applyToSelectedAnnotations(const AnnotationEdit& edit,
    bool needsBoundsRecalculation, const std::optional<std::vector<QUuid>>& annotationIds,
    bool registerUndo, bool updateTextCounter, bool updateShapeCounter, bool updateColorCounter)
{
    const std::vector<QUuid> targets = editTargets(annotationIds);
    if (targets.empty())
        return;
    const EditedVersions versions
        = editAnnotations(targets, edit, needsBoundsRecalculation, registerUndo);
    if (registerUndo)
        registerUndoForSelectedAnnotations(versions.oldVersions, versions.newVersions);
    raiseRefreshCounters(updateTextCounter, updateShapeCounter, updateColorCounter);
}

void AnnotationManager::increaseCornerRadius()
{
    applyToSelectedAnnotations([](Annotation& annotation) { annotation.cornerRadius += 1; }, true,
        std::nullopt, true, true, true, true);
}

void AnnotationManager::decreaseCornerRadius()
{
    // A radius between 0 and 1 ends at 0, never below; a negative stored radius stays as it is.
    applyToSelectedAnnotations(
        [](Annotation& annotation) {
            if (annotation.cornerRadius > 0)
                annotation.cornerRadius = std::max(annotation.cornerRadius - 1, 0.0);
        },
        true, std::nullopt, true, true, true, true);
}
