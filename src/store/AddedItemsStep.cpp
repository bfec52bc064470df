/*
 * Builds the undo step of an operation that added items to a board. Both closures share one
 * AddedItems record: undo moves the items from the store into it and redo copies them back out, so
 * edits made to an item before the undo survive the redo. The store is held by reference and must
 * outlive the step. A side that finds another board open changes nothing and returns false.
 */
#include "store/AddedItemsStep.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/SnipImageFiles.h"

#include <algorithm>
#include <iterator>

namespace {

bool onBoardOfStep(const AnnotationManager& store, const AddedItems& added)
{
    if (store.currentBoardId() == added.boardId)
        return true;
    qCDebug(lcAnnotationManager)
        << "The board of the added items is not open; nothing to undo or redo";
    return false;
}

} // namespace

// Items that share an id collapse to one entry, so the set can be smaller than the list.
QSet<QUuid> idsOf(const std::vector<Annotation>& annotations)
{
    QSet<QUuid> ids;
    ids.reserve(qsizetype(annotations.size()));
    for (const Annotation& annotation : annotations)
        ids.insert(annotation.id);
    return ids;
}

UndoStep addedItemsStep(AnnotationManager& store, std::shared_ptr<AddedItems> added)
{
    return {
        [&store, added] {
            if (!onBoardOfStep(store, *added))
                return false;
            std::vector<Annotation> taken;
            taken.reserve(added->ids.size());
            store.mutateAnnotations([&added, &taken](std::vector<Annotation>& annotations) {
                // Stable, so kept and taken items each hold their order. [a, X, b, Y] with ids X
                // and Y becomes [a, b, X, Y], with `kept` at X.
                const auto kept = std::stable_partition(annotations.begin(), annotations.end(),
                    [&added](const Annotation& a) { return !added->ids.contains(a.id); });
                taken.assign(
                    std::make_move_iterator(kept), std::make_move_iterator(annotations.end()));
                annotations.erase(kept, annotations.end());
            });
            // None of the items is left on the board, so the record keeps what an earlier undo
            // stored.
            if (taken.empty())
                return false;
            // Must come before the move below, which empties `taken`.
            if (added->parksPictures)
                SnipImageFiles(store).handleSnipImagesForDeletion(taken);
            added->items = std::move(taken);
            if (added->previousSelection)
                store.setSelectedAnnotations(*added->previousSelection);
            return true;
        },
        [&store, added] {
            if (!onBoardOfStep(store, *added))
                return false;
            std::vector<Annotation> missing;
            missing.reserve(added->items.size());
            // An item already back on the board is skipped, so redo never inserts its id twice.
            for (const Annotation& item : added->items) {
                if (!store.containsAnnotation(item.id))
                    missing.push_back(item);
            }
            // Must precede the insertion, which moves the items out of `missing`.
            if (added->parksPictures)
                SnipImageFiles(store).handleSnipImagesForRestoration(missing);
            store.mutateAnnotations([&added, &missing](std::vector<Annotation>& annotations) {
                // The list may have shrunk since: a start index of 5 in a list of 3 inserts at 3.
                const auto index = std::min(added->startIndex, qsizetype(annotations.size()));
                annotations.insert(annotations.begin() + index,
                    std::make_move_iterator(missing.begin()),
                    std::make_move_iterator(missing.end()));
            });
            if (added->previousSelection)
                store.setSelectedAnnotations(added->ids);
            return true;
        },
    };
}
