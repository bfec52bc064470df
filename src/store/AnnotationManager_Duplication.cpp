// Copies of the selected items: in place (the duplicate command) or following the pointer while
// Option is held during a move drag. Copies lie exactly where their source items are; their undo
// steps take them away again by id.

#include "store/AnnotationManager.h"

#include "appstate/ImageCache.h"
#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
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

QSet<QUuid> idsOf(const std::vector<Annotation>& annotations)
{
    QSet<QUuid> ids;
    for (const Annotation& annotation : annotations)
        ids.insert(annotation.id);
    return ids;
}

// The items with these ids as they are on the board now, in paint order.
std::vector<Annotation> currentValues(const AnnotationManager& store, const QSet<QUuid>& ids)
{
    std::vector<Annotation> found;
    for (const Annotation& annotation : store.annotations()) {
        if (ids.contains(annotation.id))
            found.push_back(annotation);
    }
    return found;
}

// Puts the copies back on top, each once, and selects them.
void appendCopies(AnnotationManager& store, const std::vector<Annotation>& copies)
{
    store.mutateAnnotations([&copies](std::vector<Annotation>& annotations) {
        const QSet<QUuid> present = idsOf(annotations);
        for (const Annotation& copy : copies) {
            if (!present.contains(copy.id))
                annotations.push_back(copy);
        }
    });
    store.setSelectedAnnotations(idsOf(copies));
}

// The copies of an in-place duplication: their ids, and their values as the last undo took them.
struct InPlaceCopies {
    QSet<QUuid> ids;
    std::vector<Annotation> taken;
};

// Undo takes the copies away by id and selects what was selected before; redo puts them back on
// top and selects them. Items added or moved since stay as they are.
UndoStep inPlaceDuplicationStep(
    AnnotationManager& store, const QSet<QUuid>& previousSelection, QSet<QUuid> copyIds)
{
    auto copies = std::make_shared<InPlaceCopies>(InPlaceCopies { std::move(copyIds), {} });
    return {
        [&store, previousSelection, copies] {
            copies->taken = currentValues(store, copies->ids);
            store.removeAnnotations(copies->ids);
            copies->ids = idsOf(copies->taken);
            store.setSelectedAnnotations(previousSelection);
            return true;
        },
        [&store, copies] {
            appendCopies(store, copies->taken);
            return true;
        },
    };
}

// The copies of an Option-drag and the ids of their source items, as its step last found them.
struct OptionDragCopies {
    std::vector<Annotation> copies;
    std::vector<QUuid> originalIds;
};

void logOptionDragStep(const std::vector<Annotation>& copies)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "registering undo for duplication of " << copies.size() << " annotations";
}

// The source item of each copy, as the map has it now; a copy without one adds nothing.
std::vector<QUuid> originalIdsOf(
    const AnnotationManager& store, const std::vector<Annotation>& copies)
{
    std::vector<QUuid> originalIds;
    for (const Annotation& copy : copies) {
        if (const std::optional<QUuid> original
            = store.originalAnnotationsToDuplicateMap().originalOf(copy.id))
            originalIds.push_back(*original);
    }
    return originalIds;
}

// Undo takes the copies away by id and selects their source items; redo puts them back on top,
// selects them and finds their source items again.
UndoStep optionDragStep(AnnotationManager& store, std::shared_ptr<OptionDragCopies> dragged)
{
    return {
        [&store, dragged] {
            const QSet<QUuid> copyIds = idsOf(dragged->copies);
            std::vector<Annotation> removed = currentValues(store, copyIds);
            store.removeAnnotations(copyIds);
            dragged->copies = std::move(removed);
            const std::vector<QUuid>& originals = dragged->originalIds;
            store.setSelectedAnnotations(QSet<QUuid>(originals.begin(), originals.end()));
            qCDebug(lcAnnotationManager) << "registering redo for duplication";
            return true;
        },
        [&store, dragged] {
            appendCopies(store, dragged->copies);
            logOptionDragStep(dragged->copies);
            dragged->originalIds = originalIdsOf(store, dragged->copies);
            return true;
        },
    };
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

void AnnotationManager::handleOptionKeyForDuplication(bool isOptionKeyPressed)
{
    if (isOptionKeyPressed && !isDuplicating_) {
        qCInfo(lcAnnotationManager) << "starting to duplicate in move mode";
        duplicateSelectedAnnotations();
    } else if (!isOptionKeyPressed && isDuplicating_) {
        qCInfo(lcAnnotationManager) << "canceling duplication in move mode";
        cancelDuplication();
    }
}

void AnnotationManager::duplicateSelectedAnnotations()
{
    setIsDuplicating(true);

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
    setIsDuplicating(false);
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

void AnnotationManager::finishDuplication()
{
    qCInfo(lcAnnotationManager) << "Finishing duplication";
    setIsDuplicating(false);
}

void AnnotationManager::registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations)
{
    logOptionDragStep(duplicatedAnnotations);
    std::vector<QUuid> originalIds = originalIdsOf(*this, duplicatedAnnotations);
    registerUndoStep(*undoManager_, this,
        optionDragStep(*this,
            std::make_shared<OptionDragCopies>(
                OptionDragCopies { std::move(duplicatedAnnotations), std::move(originalIds) })));
}

void AnnotationManager::registerRedoForDuplication(
    const std::vector<Annotation>& duplicatedAnnotations, const std::vector<QUuid>& originalIds)
{
    qCDebug(lcAnnotationManager) << "registering redo for duplication";
    registerUndoStep(*undoManager_, this,
        reversed(optionDragStep(*this,
            std::make_shared<OptionDragCopies>(
                OptionDragCopies { duplicatedAnnotations, originalIds }))));
}
