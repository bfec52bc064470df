// The one way a property of several existing items is changed: an edit of one item value,
// applied to each target with one publication, its geometry brought up to date, one undo step
// and one refresh per view.

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextMeasurer.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <thread>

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
            const bool wasText = traitsOf(edited.type).holdsText;
            edit(edited);
            if (needsBoundsRecalculation)
                layOutEditedGeometry(edited, wasText);
            if (keepVersions)
                versions.newVersions.push_back(edited);
        });
    }
    return versions;
}

void AnnotationManager::layOutEditedGeometry(Annotation& edited, bool wasText) const
{
    if (wasText) {
        // Measured again from its stored properties, keeping its anchor in place.
        updateTextBoundsPreservingPosition(edited, std::nullopt, *textMeasurer_);
    } else {
        edited.bounds = calculateBounds(edited, *textMeasurer_);
        edited.obbPoints = calculateOBBPoints(edited);
    }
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

namespace {

// A text left to the main thread: its rank, whether it was a text before the edit, and whether
// the edit is still to be made.
struct DeferredText {
    size_t rank;
    bool wasText;
    bool awaitsEdit;
};

// What one run of positions leaves behind: its share of the selection's box, whether all its
// items passed the test, and the texts left to the main thread.
struct PositionRunResult {
    SelectionExtent box;
    bool passed = true;
    std::vector<DeferredText> texts;
};

// Below this many items a thread costs more than it saves.
constexpr size_t concurrentFrom = 256;

} // namespace

bool AnnotationManager::updateSelectionAtPositions(const std::vector<size_t>& positions,
    const PositionedEdit& edit, bool needsBoundsRecalculation, const ItemTest& test)
{
    return editSelectionAtPositions(positions, edit, needsBoundsRecalculation, test, false);
}

bool AnnotationManager::editSelectionAtPositions(const std::vector<size_t>& positions,
    const PositionedEdit& edit, bool needsBoundsRecalculation, const ItemTest& test,
    bool editMeasuresTexts)
{
    Q_ASSERT(qsizetype(positions.size()) == selectedAnnotations_.size());
    if (positions.empty())
        return true;
    // Runs of consecutive ranks, several per thread so that an unlucky run does not hold the
    // others up; united in rank order afterwards.
    const size_t runCount = positions.size() < concurrentFrom
        ? 1
        : std::min(
            positions.size() / 64, size_t(std::max(1u, std::thread::hardware_concurrency())) * 4);
    std::vector<PositionRunResult> results(runCount);
    const auto runEdits = [&](PositionRunResult& result) {
        const size_t run = size_t(&result - results.data());
        const size_t first = positions.size() * run / runCount;
        const size_t end = positions.size() * (run + 1) / runCount;
        for (size_t rank = first; rank < end; ++rank) {
            Annotation& item = annotations_[positions[rank]];
            const bool wasText = traitsOf(item.type).holdsText;
            // Measuring a text is left to the main thread.
            if (wasText && editMeasuresTexts) {
                result.texts.push_back({ rank, wasText, true });
                continue;
            }
            edit(item, rank);
            if (needsBoundsRecalculation) {
                if (wasText || traitsOf(item.type).holdsText) {
                    result.texts.push_back({ rank, wasText, false });
                    continue;
                }
                layOutEditedGeometry(item, false);
            }
            result.passed = (!test || test(item)) && result.passed;
            result.box.add(item);
        }
    };
    if (runCount == 1)
        runEdits(results.front());
    else
        QtConcurrent::blockingMap(results, runEdits);

    bool passed = true;
    SelectionExtent box;
    for (PositionRunResult& result : results) {
        passed = passed && result.passed;
        box.unite(result.box);
        for (const DeferredText& text : result.texts) {
            Annotation& item = annotations_[positions[text.rank]];
            if (text.awaitsEdit)
                edit(item, text.rank);
            if (needsBoundsRecalculation)
                layOutEditedGeometry(item, text.wasText);
            passed = (!test || test(item)) && passed;
            box.add(item);
        }
    }
    // The publication of this write (now, or when the batch ends) takes the box gathered here.
    gatheredSelectionBounds_ = GatheredSelectionBounds { box.rect(), annotationWrites_ + 1 };
    annotationsWritten();
    return passed;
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
