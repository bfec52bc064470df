// Copies of the selected items: in place (the duplicate command) or following the pointer while
// Option is held during a move drag. Copies lie exactly where their source items are; their undo
// steps take them away again by id.

#include "managers/AnnotationManager.h"

#include "appstate/ImageCache.h"
#include "managers/AnnotationManagerLogging.h"
#include "platform/UndoManager.h"

#include <algorithm>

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

// The given items as they are on the board now, in paint order; those gone are left out.
std::vector<Annotation> currentValues(
    const AnnotationManager& store, const std::vector<Annotation>& wanted)
{
    const QSet<QUuid> ids = idsOf(wanted);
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

void registerInPlaceDuplicationUndo(
    AnnotationManager& store, const QSet<QUuid>& previousSelection, std::vector<Annotation> copies)
{
    store.undoManager().registerUndo(&store, [&store, previousSelection, copies] {
        // The copies by id: items added or moved since stay as they are.
        const std::vector<Annotation> removed = currentValues(store, copies);
        store.removeAnnotations(idsOf(copies));
        store.setSelectedAnnotations(previousSelection);
        store.undoManager().registerUndo(&store, [&store, previousSelection, removed] {
            appendCopies(store, removed);
            registerInPlaceDuplicationUndo(store, previousSelection, removed);
        });
    });
}

} // namespace

void AnnotationManager::duplicateSelection()
{
    std::vector<Annotation> sources;
    for (const Annotation& annotation : annotations_) {
        if (selectedAnnotations_.contains(annotation.id))
            sources.push_back(annotation);
    }
    if (sources.empty()) {
        qCDebug(lcAnnotationManager) << "No annotations selected to duplicate";
        return;
    }
    const QSet<QUuid> previousSelection = selectedAnnotations_;

    // Numbered over the board before any copy is added: copies of one kind share a number.
    const DefaultNameCounter names(annotations_);
    std::vector<Annotation> copies;
    copies.reserve(sources.size());
    for (const Annotation& source : sources) {
        Annotation copy = Annotation::copy(source, false);
        copy.name = copyName(source, names);
        if (source.type == AnnotationType::snip && source.backgroundImage && currentBoardId_)
            copy.backgroundImageId
                = ImageCache::shared().store(source.backgroundImage, *currentBoardId_);
        originalAnnotationsToDuplicateMap.insert(source.id, copy.id);
        copies.push_back(std::move(copy));
    }

    mutateAnnotations([&copies](std::vector<Annotation>& annotations) {
        annotations.insert(annotations.end(), copies.begin(), copies.end());
    });
    setSelectedAnnotations(idsOf(copies));
    registerInPlaceDuplicationUndo(*this, previousSelection, copies);
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Duplicated " << copies.size() << " annotations";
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
    for (qsizetype i = 0; i < qsizetype(annotations_.size()); ++i) {
        const Annotation& source = annotations_[size_t(i)];
        if (!selectedAnnotations_.contains(source.id))
            continue;
        Annotation copy = Annotation::copy(source, false);
        originalAnnotationsToDuplicateMap.insert(source.id, copy.id);
        copies.push_back({ std::move(copy), i });
    }

    {
        const AnnotationsBatch batch(*this);
        // The source items go back to where the drag began.
        for (const Annotation& snapshot : originalAnnotations) {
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
            auto copy = copies.cbegin();
            for (size_t i = 0; i < annotations.size(); ++i) {
                withCopies.push_back(std::move(annotations[i]));
                if (copy != copies.cend() && size_t(copy->index) == i)
                    withCopies.push_back((copy++)->annotation);
            }
            annotations = std::move(withCopies);
        });
    }

    QSet<QUuid> copyIds;
    for (const IndexedAnnotation& copy : copies)
        copyIds.insert(copy.annotation.id);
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
    for (const Annotation& snapshot : originalAnnotations) {
        const std::optional<QUuid> copyId
            = originalAnnotationsToDuplicateMap.duplicateOf(snapshot.id);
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

void AnnotationManager::registerUndoForDuplication(
    const std::vector<Annotation>& duplicatedAnnotations)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "registering undo for duplication of " << duplicatedAnnotations.size() << " annotations";
    std::vector<QUuid> originalIds;
    for (const Annotation& copy : duplicatedAnnotations) {
        if (const std::optional<QUuid> original
            = originalAnnotationsToDuplicateMap.originalOf(copy.id))
            originalIds.push_back(*original);
    }
    undoManager_->registerUndo(this, [this, duplicatedAnnotations, originalIds] {
        const std::vector<Annotation> removed = currentValues(*this, duplicatedAnnotations);
        removeAnnotations(idsOf(duplicatedAnnotations));
        setSelectedAnnotations(QSet<QUuid>(originalIds.begin(), originalIds.end()));
        registerRedoForDuplication(removed, originalIds);
    });
}

void AnnotationManager::registerRedoForDuplication(
    const std::vector<Annotation>& duplicatedAnnotations, const std::vector<QUuid>& originalIds)
{
    qCDebug(lcAnnotationManager) << "registering redo for duplication";
    undoManager_->registerUndo(this, [this, duplicatedAnnotations] {
        appendCopies(*this, duplicatedAnnotations);
        registerUndoForDuplication(duplicatedAnnotations);
    });
}
