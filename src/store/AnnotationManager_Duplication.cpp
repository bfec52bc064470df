// Copies of the selected items: in place (the duplicate command) or following the pointer while
// Option is held during a move drag. Copies lie exactly where their source items are; their undo
// steps (DuplicationSteps) take them away again by id.

#include "store/AnnotationManager.h"

#include "appstate/ImageCache.h"
#include "models/AnnotationKind.h"
#include "store/AddedItemsStep.h"
#include "store/AnnotationManagerLogging.h"
#include "store/DuplicationSteps.h"
#include "store/UndoStep.h"

#include <algorithm>
#include <memory>

namespace {

// A copy is named after its text, or by its kind's next number on the board as counted.
QString copyName(const Annotation& source, const DefaultNameCounter& board)
{
    if (source.textProperties)
        return source.textProperties->text;
    return board.nextName(source.type);
}

} // namespace

void AnnotationManager::duplicateSelection()
{
    std::vector<Annotation> copies;
    if (!selectedAnnotations_.isEmpty()) {
        // Numbered over the board before any copy is added: copies of one kind share a number.
        const DefaultNameCounter names(annotations_);
        copies.reserve(size_t(selectedAnnotations_.size()));
        for (const Annotation& source : annotations_) {
            if (!selectedAnnotations_.contains(source.id))
                continue;
            Annotation copy = Annotation::copy(source, false);
            copy.name = copyName(source, names);
            if (traitsOf(source.type).holdsPicture && source.backgroundImage && currentBoardId_)
                copy.backgroundImageId
                    = ImageCache::shared().store(source.backgroundImage, *currentBoardId_);
            originalAnnotationsToDuplicateMap_.insert(source.id, copy.id);
            copies.push_back(std::move(copy));
        }
    }
    if (copies.empty()) {
        qCDebug(lcAnnotationManager) << "No annotations selected to duplicate";
        return;
    }
    const QSet<QUuid> previousSelection = selectedAnnotations_;
    QSet<QUuid> copyIds = idsOf(copies);
    const size_t count = copies.size();

    mutateAnnotations([&copies](std::vector<Annotation>& annotations) {
        annotations.insert(annotations.end(), std::make_move_iterator(copies.begin()),
            std::make_move_iterator(copies.end()));
    });
    setSelectedAnnotations(copyIds);
    registerUndoStep(
        *undoManager_, this, inPlaceDuplicationStep(*this, previousSelection, std::move(copyIds)));
    qCDebug(lcAnnotationManager).noquote().nospace() << "Duplicated " << count << " annotations";
}

void AnnotationManager::duplicateSelectedAnnotations()
{
    // The copies take the geometry the drag has given their source items so far.
    std::vector<IndexedAnnotation> copies;
    copies.reserve(size_t(selectedAnnotations_.size()));
    QSet<QUuid> copyIds;
    copyIds.reserve(selectedAnnotations_.size());
    for (qsizetype i = 0; i < qsizetype(annotations_.size()); ++i) {
        const Annotation& source = annotations_[size_t(i)];
        if (!selectedAnnotations_.contains(source.id))
            continue;
        Annotation copy = Annotation::copy(source, false);
        originalAnnotationsToDuplicateMap_.insert(source.id, copy.id);
        copyIds.insert(copy.id);
        copies.push_back({ std::move(copy), i });
    }

    {
        const AnnotationsBatch batch(*this);
        // The source items go back to where the drag began.
        for (const Annotation& snapshot : originalAnnotations_) {
            if (selectedAnnotations_.contains(snapshot.id))
                updateAnnotation(snapshot.id, [&snapshot](Annotation& item) { item = snapshot; });
        }
        // Named from the top down, each over the board with the copies named before it.
        DefaultNameCounter names(annotations_);
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            it->annotation.name = copyName(annotations_[size_t(it->index)], names);
            names.add(it->annotation);
        }
        // Each copy directly above its source item, in one pass.
        mutateAnnotations([&copies](std::vector<Annotation>& annotations) {
            std::vector<Annotation> withCopies;
            withCopies.reserve(annotations.size() + copies.size());
            auto copy = copies.begin();
            for (size_t i = 0; i < annotations.size(); ++i) {
                withCopies.push_back(std::move(annotations[i]));
                if (copy != copies.end() && size_t(copy->index) == i)
                    withCopies.push_back(std::move((copy++)->annotation));
            }
            annotations = std::move(withCopies);
        });
    }

    setSelectedAnnotations(std::move(copyIds));
}

void AnnotationManager::cancelDuplication()
{
    qCInfo(lcAnnotationManager) << "Canceling duplication in move mode";
    setSelectedAnnotations({});

    // Each source item jumps to where its copy was, and the drag goes on with it. The items are
    // found through the index as it stands, and the copies leave together at the end.
    QSet<QUuid> sources;
    QSet<QUuid> leaving;
    for (const Annotation& snapshot : originalAnnotations_) {
        const std::optional<QUuid> copyId
            = originalAnnotationsToDuplicateMap_.duplicateOf(snapshot.id);
        if (!copyId || leaving.contains(*copyId) || leaving.contains(snapshot.id))
            continue;
        const std::optional<qsizetype> copyIndex = indexOfAnnotation(*copyId);
        const std::optional<qsizetype> sourceIndex = indexOfAnnotation(snapshot.id);
        if (!copyIndex || !sourceIndex)
            continue;
        const Annotation& copy = annotations_[size_t(*copyIndex)];
        Annotation& source = annotations_[size_t(*sourceIndex)];
        source.points = copy.points;
        source.bounds = copy.bounds;
        source.obbPoints = copy.obbPoints;
        leaving.insert(*copyId);
        sources.insert(snapshot.id);
    }
    removeAnnotations(leaving); // one publication for the whole change
    setSelectedAnnotations(std::move(sources));
}

void AnnotationManager::registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "registering undo for duplication of " << duplicatedAnnotations.size() << " annotations";
    std::vector<QUuid> originalIds = originalIdsOf(*this, duplicatedAnnotations);
    registerUndoStep(*undoManager_, this,
        optionDragStep(*this, std::move(duplicatedAnnotations), std::move(originalIds)));
}

void AnnotationManager::registerRedoForDuplication(
    const std::vector<Annotation>& duplicatedAnnotations, const std::vector<QUuid>& originalIds)
{
    qCDebug(lcAnnotationManager) << "registering redo for duplication";
    registerUndoStep(
        *undoManager_, this, reversed(optionDragStep(*this, duplicatedAnnotations, originalIds)));
}
