/*
 * Builds undo steps that remove copied items by id and put them back. The two closures of a step
 * share one heap record: undo reads the copies off the board into it, and redo appends from it.
 * Edits made to the copies before an undo therefore survive the redo. The closures hold the store
 * by reference, so it must outlive the steps.
 */
#include "store/DuplicationSteps.h"

#include "store/AddedItemsStep.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ItemDuplication.h"

#include <memory>

namespace {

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
        // Taken once before the loop, so a copy still on the board keeps its current value and
        // place.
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

} // namespace

UndoStep inPlaceDuplicationStep(
    AnnotationManager& store, const QSet<QUuid>& previousSelection, QSet<QUuid> copyIds)
{
    // The values start empty and are filled by undo, so a redo is meaningful only after an undo.
    auto copies = std::make_shared<InPlaceCopies>(InPlaceCopies { std::move(copyIds), {} });
    return {
        [&store, previousSelection, copies] {
            // Must come before the removal, after which the values can no longer be read.
            copies->taken = currentValues(store, copies->ids);
            store.removeAnnotations(copies->ids);
            // Narrows the ids to the copies found: if B of A, B and C was deleted meanwhile, redo
            // brings back A and C alone.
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

namespace {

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

} // namespace

std::vector<QUuid> originalIdsOf(
    const AnnotationManager& store, const std::vector<Annotation>& copies)
{
    std::vector<QUuid> originalIds;
    for (const Annotation& copy : copies) {
        // Skipped copies leave no gap, so positions need not match: if B of A, B and C has no
        // source, the second id belongs to C.
        if (const std::optional<QUuid> original
            = store.itemDuplication().originalToDuplicateMap().originalOf(copy.id))
            originalIds.push_back(*original);
    }
    return originalIds;
}

UndoStep optionDragStep(
    AnnotationManager& store, std::vector<Annotation> copies, std::vector<QUuid> originalIds)
{
    auto dragged = std::make_shared<OptionDragCopies>(
        OptionDragCopies { std::move(copies), std::move(originalIds) });
    return {
        [&store, dragged] {
            const QSet<QUuid> copyIds = idsOf(dragged->copies);
            std::vector<Annotation> removed = currentValues(store, copyIds);
            store.removeAnnotations(copyIds);
            // Replaces the values given at creation or by an earlier undo; copies no longer on the
            // board drop out here.
            dragged->copies = std::move(removed);
            const std::vector<QUuid>& originals = dragged->originalIds;
            store.setSelectedAnnotations(QSet<QUuid>(originals.begin(), originals.end()));
            qCDebug(lcAnnotationManager) << "registering redo for duplication";
            return true;
        },
        [&store, dragged] {
            appendCopies(store, dragged->copies);
            logOptionDragStep(dragged->copies);
            // Refreshes the ids that the next undo will select; sources not found now are left out
            // of that selection.
            dragged->originalIds = originalIdsOf(store, dragged->copies);
            return true;
        },
    };
}
