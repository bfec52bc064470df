// Copies of the selected items: in place (the duplicate command) or following the pointer while
// Option is held during a move drag. Copies lie exactly where their source items are; their undo
// steps take them away again by id.

#include "managers/AnnotationManager.h"

#include "appstate/ImageCache.h"
#include "managers/AnnotationManagerLogging.h"
#include "platform/UndoManager.h"

#include <algorithm>

namespace {

// A copy is named after its text, or by its kind's next number on the board as it is now.
QString copyName(const Annotation& source, const std::vector<Annotation>& board)
{
    if (source.textProperties)
        return source.textProperties->text;
    return nextDefaultName(board, source.type);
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

    std::vector<Annotation> copies;
    copies.reserve(sources.size());
    for (const Annotation& source : sources) {
        Annotation copy = Annotation::copy(source, false);
        // Numbered over the board before any copy is added: copies of one kind share a number.
        copy.name = copyName(source, annotations_);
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
        // From the top down, so that the remembered positions stay valid: each copy lands
        // directly above its source item, and is numbered over the board as it is by then.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            const Annotation& source = annotations_[size_t(it->index)];
            it->annotation.name = copyName(source, annotations_);
            insertAnnotation(it->index + 1, it->annotation);
        }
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

    QSet<QUuid> sources;
    {
        const AnnotationsBatch batch(*this);
        for (const Annotation& snapshot : originalAnnotations) {
            const auto mapped = originalAnnotationsToDuplicateMap.constFind(snapshot.id);
            if (mapped == originalAnnotationsToDuplicateMap.constEnd())
                continue;
            const std::optional<Annotation> copy = getAnnotationById(*mapped);
            if (!copy || !containsAnnotation(snapshot.id))
                continue;
            // The source item jumps to where its copy was, and the drag goes on with it.
            updateAnnotation(snapshot.id, [&copy](Annotation& source) {
                source.points = copy->points;
                source.bounds = copy->bounds;
                source.obbPoints = copy->obbPoints;
            });
            takeAnnotation(copy->id);
            sources.insert(snapshot.id);
        }
    }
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
        for (auto it = originalAnnotationsToDuplicateMap.cbegin();
             it != originalAnnotationsToDuplicateMap.cend(); ++it) {
            if (it.value() == copy.id) {
                originalIds.push_back(it.key());
                break;
            }
        }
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
