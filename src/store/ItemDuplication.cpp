/*
 * Copies the selected board items, as one finished command or in the middle of a drag, and can
 * turn the drag's copying back into a plain move. Both ways of copying walk the board in its own
 * order, note each source and copy id in duplicates_, change the list through the store and select
 * the copies. cancelDuplication pairs sources with copies through that map and the interaction's
 * snapshots. duplicateSelection registers its undo step itself; a drag's step comes from a
 * separate call that is given the copies.
 */
#include "store/ItemDuplication.h"

#include "models/AnnotationKind.h"
#include "store/AddedItemsStep.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/DuplicationSteps.h"
#include "store/InteractionState.h"
#include "store/PendingPictures.h"
#include "store/UndoStep.h"

#include <algorithm>
#include <memory>

namespace {

// A copy is named after its text, or by its kind's next number on the board as counted.
QString duplicateName(const Annotation& source, const DefaultNameCounter& board)
{
    // Tests for text properties, not for text, so a text item whose text is empty gets an empty
    // name, not a numbered one. The source's own name is not carried over.
    if (source.textProperties)
        return source.textProperties->text;
    return board.nextName(source.type);
}

} // namespace

ItemDuplication::ItemDuplication(AnnotationManager& store)
    : store_(store)
{
}

void ItemDuplication::duplicateSelection()
{
    const std::vector<Annotation>& annotations = store_.annotations();
    const QSet<QUuid>& selected = store_.selectedAnnotations();
    const std::optional<QUuid> boardId = store_.currentBoardId();
    std::vector<Annotation> copies;
    if (!selected.isEmpty()) {
        // Numbered over the board before any copy is added: copies of one kind share a number.
        const DefaultNameCounter names(annotations);
        copies.reserve(size_t(selected.size()));
        // Walks the board, not the unordered selection, so the copies keep their sources' paint
        // order: from a board of five, sources at 1 and 3 give copies at 5 and 6.
        for (const Annotation& source : annotations) {
            if (!selected.contains(source.id))
                continue;
            Annotation copy = Annotation::copy(source, false);
            copy.name = duplicateName(source, names);
            // Without a loaded picture or an open board there is nothing to keep or nowhere to
            // keep it, and the copy stays with the picture id that Annotation::copy gave it.
            if (traitsOf(source.type).holdsPicture && source.backgroundImage && boardId)
                copy.backgroundImageId = keepHeldPicture(
                    store_, source.backgroundImage, source.backgroundImageId, *boardId);
            duplicates_.insert(source.id, copy.id);
            copies.push_back(std::move(copy));
        }
    }
    // Also reached when the selected ids are no longer on the board; the selection then stays as
    // it is and no undo step is registered.
    if (copies.empty()) {
        qCDebug(lcAnnotationManager) << "No annotations selected to duplicate";
        return;
    }
    // Taken before the selection changes, because the undo step needs the old set; the copies' ids
    // are likewise read before the items are moved into the store.
    const QSet<QUuid> previousSelection = selected;
    QSet<QUuid> copyIds = idsOf(copies);
    const size_t count = copies.size();

    store_.mutateAnnotations([&copies](std::vector<Annotation>& items) {
        items.insert(items.end(), std::make_move_iterator(copies.begin()),
            std::make_move_iterator(copies.end()));
    });
    store_.setSelectedAnnotations(copyIds);
    registerUndoStep(store_.undoManager(), &store_,
        inPlaceDuplicationStep(store_, previousSelection, std::move(copyIds)));
    qCDebug(lcAnnotationManager).noquote().nospace() << "Duplicated " << count << " annotations";
}

void ItemDuplication::duplicateSelectedAnnotations()
{
    const std::vector<Annotation>& annotations = store_.annotations();
    const QSet<QUuid>& selected = store_.selectedAnnotations();
    // The copies take the geometry the drag has given their source items so far.
    std::vector<AnnotationManager::IndexedAnnotation> copies;
    copies.reserve(size_t(selected.size()));
    QSet<QUuid> copyIds;
    copyIds.reserve(selected.size());
    // The index is kept for naming and for the merge below. It stays right because until then
    // items are only updated, not added or removed, and it ascends, as the merge needs.
    for (qsizetype i = 0; i < qsizetype(annotations.size()); ++i) {
        const Annotation& source = annotations[size_t(i)];
        if (!selected.contains(source.id))
            continue;
        Annotation copy = Annotation::copy(source, false);
        duplicates_.insert(source.id, copy.id);
        copyIds.insert(copy.id);
        copies.push_back({ std::move(copy), i });
    }

    {
        const AnnotationManager::AnnotationsBatch batch(store_);
        // The source items go back to where the drag began.
        for (const Annotation& snapshot : store_.interaction().originalAnnotations()) {
            // Safe to overwrite whole only because the copies above already hold the dragged
            // geometry; snapshots of unselected items are passed over.
            if (selected.contains(snapshot.id))
                store_.updateAnnotation(
                    snapshot.id, [&snapshot](Annotation& item) { item = snapshot; });
        }
        // Named from the top down, each over the board with the copies named before it.
        DefaultNameCounter names(annotations);
        // Counting each named copy moves the number on: if a kind's next number is 4, its topmost
        // copy takes 4 and the one below it 5.
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
            it->annotation.name = duplicateName(annotations[size_t(it->index)], names);
            names.add(it->annotation);
        }
        // Each copy directly above its source item, in one pass.
        store_.mutateAnnotations([&copies](std::vector<Annotation>& items) {
            // Built as a new list because inserting in place would shift the later indices. With
            // four items and sources at 1 and 3, the copies end up at 2 and 5.
            std::vector<Annotation> withCopies;
            withCopies.reserve(items.size() + copies.size());
            auto copy = copies.begin();
            for (size_t i = 0; i < items.size(); ++i) {
                withCopies.push_back(std::move(items[i]));
                if (copy != copies.end() && size_t(copy->index) == i)
                    withCopies.push_back(std::move((copy++)->annotation));
            }
            items = std::move(withCopies);
        });
    }

    store_.setSelectedAnnotations(std::move(copyIds));
}

void ItemDuplication::cancelDuplication()
{
    qCInfo(lcAnnotationManager) << "Canceling duplication in move mode";
    store_.setSelectedAnnotations({});

    // Each source item jumps to where its copy was, and the drag goes on with it. The items are
    // found through the index as it stands, and the copies leave together at the end: one
    // publication for the whole change.
    QSet<QUuid> sources;
    {
        const AnnotationManager::AnnotationsBatch batch(store_);
        QSet<QUuid> leaving;
        for (const Annotation& snapshot : store_.interaction().originalAnnotations()) {
            const std::optional<QUuid> copyId = duplicates_.duplicateOf(snapshot.id);
            // An item about to leave must not be updated or selected again: if A's copy is B and B
            // was dragged too, A takes B's geometry and B is then passed over.
            if (!copyId || leaving.contains(*copyId) || leaving.contains(snapshot.id))
                continue;
            // The map outlives the items it names, so both ids are looked up on the board; if
            // either is gone, the pair is left alone.
            const std::optional<qsizetype> copyIndex = store_.indexOfAnnotation(*copyId);
            if (!copyIndex || !store_.indexOfAnnotation(snapshot.id))
                continue;
            const Annotation& copy = store_.annotations()[size_t(*copyIndex)];
            // Only the geometry crosses over, its three fields together so that they describe one
            // shape; the source keeps its id, name and style.
            store_.updateAnnotation(snapshot.id, [&copy](Annotation& source) {
                source.points = copy.points;
                source.bounds = copy.bounds;
                source.obbPoints = copy.obbPoints;
            });
            leaving.insert(*copyId);
            sources.insert(snapshot.id);
        }
        store_.removeAnnotations(leaving);
    }
    store_.setSelectedAnnotations(std::move(sources));
}

void ItemDuplication::registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "registering undo for duplication of " << duplicatedAnnotations.size() << " annotations";
    // Needs a statement of its own: the next call moves the copies away, and the order in which
    // arguments are evaluated is not fixed.
    std::vector<QUuid> originalIds = originalIdsOf(store_, duplicatedAnnotations);
    registerUndoStep(store_.undoManager(), &store_,
        optionDragStep(store_, std::move(duplicatedAnnotations), std::move(originalIds)));
}

void ItemDuplication::registerRedoForDuplication(
    const std::vector<Annotation>& duplicatedAnnotations, const std::vector<QUuid>& originalIds)
{
    qCDebug(lcAnnotationManager) << "registering redo for duplication";
    // Builds the same step as registerUndoForDuplication and reverses it, with the source ids
    // given by the caller instead of looked up.
    registerUndoStep(store_.undoManager(), &store_,
        reversed(optionDragStep(store_, duplicatedAnnotations, originalIds)));
}
