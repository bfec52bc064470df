#include "store/ItemRemoval.h"

#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/SnipImageFiles.h"
#include "store/UndoStep.h"
#include "utils/HitTest.h"

#include <algorithm>
#include <memory>

namespace {

// The items that hold a picture, copied; the others are not.
std::vector<Annotation> snipsAmong(const std::vector<ItemRemoval::IndexedAnnotation>& items)
{
    std::vector<Annotation> snips;
    for (const ItemRemoval::IndexedAnnotation& item : items) {
        if (traitsOf(item.annotation.type).holdsPicture)
            snips.push_back(item.annotation);
    }
    return snips;
}

// Erases the given positions (ascending, each once) in one pass, with one publication.
void erasePositions(
    AnnotationManager& store, const std::vector<ItemRemoval::IndexedAnnotation>& items)
{
    store.mutateAnnotations([&items](std::vector<Annotation>& annotations) {
        auto erased = items.cbegin();
        size_t kept = 0;
        for (size_t i = 0; i < annotations.size(); ++i) {
            if (erased != items.cend() && size_t(erased->index) == i) {
                ++erased;
                continue;
            }
            if (kept != i)
                annotations[kept] = std::move(annotations[i]);
            ++kept;
        }
        annotations.erase(annotations.begin() + std::ptrdiff_t(kept), annotations.end());
    });
}

// Puts each item back at its index on the list as it is by then, one after the other in the
// order given, skipping ids already present. The places are worked out first, as numbers (an
// index into the list, or -1 - k for the k-th item), so that every item then moves once, in
// place; ascending indices, the usual case, take one pass.
void insertAtIndices(std::vector<Annotation>& annotations,
    const std::vector<ItemRemoval::IndexedAnnotation>& items, QSet<QUuid> present)
{
    std::vector<qsizetype> sources;
    sources.reserve(annotations.size() + items.size());
    qsizetype rest = 0; // the list so far is `sources` followed by the items from `rest` on
    const qsizetype count = qsizetype(annotations.size());
    for (qsizetype k = 0; k < qsizetype(items.size()); ++k) {
        const ItemRemoval::IndexedAnnotation& item = items[size_t(k)];
        if (present.contains(item.annotation.id))
            continue;
        present.insert(item.annotation.id);
        const size_t at = size_t(std::max<qsizetype>(item.index, 0));
        while (sources.size() < at && rest < count)
            sources.push_back(rest++);
        if (at >= sources.size())
            sources.push_back(-1 - k);
        else
            sources.insert(sources.begin() + std::ptrdiff_t(at), -1 - k);
    }
    while (rest < count)
        sources.push_back(rest++);

    // From the back: an item of the list only ever moves up, so it is moved before its old
    // place is written.
    annotations.resize(sources.size(), Annotation::empty());
    for (size_t place = sources.size(); place-- > 0;) {
        const qsizetype source = sources[place];
        if (source < 0)
            annotations[place] = items[size_t(-1 - source)].annotation;
        else if (size_t(source) != place)
            annotations[place] = std::move(annotations[size_t(source)]);
    }
}

// The items of the board whose ids are among the given ones, each id once (its first item), with
// their current values and positions, in paint order.
std::vector<ItemRemoval::IndexedAnnotation> findOnBoard(
    const AnnotationManager& store, const std::vector<ItemRemoval::IndexedAnnotation>& wanted)
{
    QSet<QUuid> ids;
    for (const ItemRemoval::IndexedAnnotation& item : wanted)
        ids.insert(item.annotation.id);
    std::vector<ItemRemoval::IndexedAnnotation> found;
    const std::vector<Annotation>& annotations = store.annotations();
    for (qsizetype i = 0; i < qsizetype(annotations.size()) && !ids.isEmpty(); ++i) {
        if (ids.remove(annotations[size_t(i)].id))
            found.push_back({ annotations[size_t(i)], i });
    }
    return found;
}

// Parks the picture file of a removed snip while the item is off the board.
void parkPictureOfRemoved(AnnotationManager& store, const ItemRemoval::IndexedAnnotation& removed)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Registering undo for annotation deletion at index " << removed.index;
    if (traitsOf(removed.annotation.type).holdsPicture) {
        qCDebug(lcAnnotationManager).noquote()
            << "Moving snip image to temp for undo:" << uuidString(removed.annotation.id);
        SnipImageFiles(store).handleSnipImagesForDeletion({ removed.annotation });
    }
}

// Undo puts the removed item back at its index; redo takes it away again by id, wherever it
// lies by then.
UndoStep singleDeletionStep(
    AnnotationManager& store, std::shared_ptr<ItemRemoval::IndexedAnnotation> removed)
{
    return {
        [&store, removed] {
            qCDebug(lcAnnotationManager) << "Executing undo for annotation deletion";
            const Annotation& annotation = removed->annotation;
            if (traitsOf(annotation.type).holdsPicture) {
                qCDebug(lcAnnotationManager).noquote()
                    << "Restoring snip image from temp:" << uuidString(annotation.id);
                SnipImageFiles(store).handleSnipImagesForRestoration({ annotation });
            }
            // Never two items with one id: an item that is back already only gets its redo.
            if (!store.containsAnnotation(annotation.id))
                store.addAnnotation(annotation, removed->index);
            qCDebug(lcAnnotationManager) << "Registering redo for annotation deletion";
            return true;
        },
        [&store, removed] {
            qCDebug(lcAnnotationManager) << "Executing redo for annotation deletion";
            const std::optional<qsizetype> index = store.indexOfAnnotation(removed->annotation.id);
            if (!index)
                return false; // gone by another way: nothing to take, and no undo to offer
            Annotation current = store.annotations()[size_t(*index)];
            if (traitsOf(current.type).holdsPicture) {
                qCDebug(lcAnnotationManager).noquote()
                    << "Restoring snip image for redo:" << uuidString(current.id);
                SnipImageFiles(store).handleSnipImagesForRestoration({ current });
            }
            store.removeAnnotation(*index);
            *removed = { std::move(current), *index };
            parkPictureOfRemoved(store, *removed);
            return true;
        },
    };
}

} // namespace

ItemRemoval::ItemRemoval(AnnotationManager& store)
    : store_(store)
{
}

// ---- The eraser and the single removal ----

void ItemRemoval::handleEraserAnnotation(QPointF point)
{
    const std::vector<Annotation>& annotations = store_.annotations();
    std::vector<IndexedAnnotation> hits;
    for (qsizetype i = 0; i < qsizetype(annotations.size()); ++i) {
        if (isPointOnAnnotation(point, annotations[size_t(i)]))
            hits.push_back({ annotations[size_t(i)], i });
    }
    if (hits.empty())
        return;
    if (const std::vector<Annotation> snips = snipsAmong(hits); !snips.empty())
        SnipImageFiles(store_).handleSnipImagesForDeletion(snips);
    erasePositions(store_, hits);
    registerUndoForMultipleAnnotationDeletion(std::move(hits));
}

void ItemRemoval::deleteAnnotation(const Annotation& annotation)
{
    std::optional<IndexedAnnotation> taken = store_.takeAnnotation(annotation.id);
    if (!taken)
        return;
    registerUndoForAnnotationDeletion(taken->annotation, taken->index);
}

void ItemRemoval::registerUndoForAnnotationDeletion(const Annotation& annotation, qsizetype index)
{
    // A removal made while a step is undone or redone belongs to that step.
    if (store_.undoManager().isUndoing() || store_.undoManager().isRedoing())
        return;
    auto removed = std::make_shared<IndexedAnnotation>(IndexedAnnotation { annotation, index });
    parkPictureOfRemoved(store_, *removed);
    registerUndoStep(store_.undoManager(), &store_, singleDeletionStep(store_, std::move(removed)));
}

void ItemRemoval::registerRedoForAnnotationDeletion(const Annotation& annotation)
{
    qCDebug(lcAnnotationManager) << "Registering redo for annotation deletion";
    registerUndoStep(store_.undoManager(), &store_,
        reversed(singleDeletionStep(
            store_, std::make_shared<IndexedAnnotation>(IndexedAnnotation { annotation, 0 }))));
}

// ---- Deleting several items ----

void ItemRemoval::deleteSelectedAnnotations()
{
    std::vector<qsizetype> indices;
    for (const QUuid& id : store_.selectedAnnotations()) {
        if (const std::optional<qsizetype> index = store_.indexOfAnnotation(id))
            indices.push_back(*index);
    }
    if (indices.empty())
        return;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

    std::vector<IndexedAnnotation> removed;
    removed.reserve(indices.size());
    for (const qsizetype index : indices)
        removed.push_back({ store_.annotations()[size_t(index)], index });
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Deleting " << removed.size() << " annotations, starting at index " << indices.front();

    if (const std::vector<Annotation> snips = snipsAmong(removed); !snips.empty())
        SnipImageFiles(store_).handleSnipImagesForDeletion(snips);
    erasePositions(store_, removed);
    store_.setSelectedAnnotations({});
    registerUndoForMultipleAnnotationDeletion(std::move(removed));
}

namespace {

// Undo puts each removed item back at its own index; redo takes them away again by id.
UndoStep multipleDeletionStep(
    AnnotationManager& store, std::shared_ptr<std::vector<ItemRemoval::IndexedAnnotation>> removed)
{
    return {
        [&store, removed] {
            qCDebug(lcAnnotationManager).noquote().nospace()
                << "Executing undo for multiple annotation deletion (count: " << removed->size()
                << ")";
            if (const std::vector<Annotation> snips = snipsAmong(*removed); !snips.empty()) {
                qCDebug(lcAnnotationManager).noquote().nospace()
                    << "Restoring " << snips.size() << " snip images during undo";
                SnipImageFiles(store).handleSnipImagesForRestoration(snips);
            }
            // Each item goes back to its own index, lowest first, so that the items between
            // them keep their places; an item already back is not added twice.
            QSet<QUuid> present;
            present.reserve(qsizetype(store.annotations().size()));
            for (const Annotation& annotation : store.annotations())
                present.insert(annotation.id);
            store.mutateAnnotations([&removed, &present](std::vector<Annotation>& annotations) {
                insertAtIndices(annotations, *removed, std::move(present));
            });
            qCDebug(lcAnnotationManager).noquote().nospace()
                << "Registering redo for multiple annotation deletion (count: " << removed->size()
                << ")";
            return true;
        },
        [&store, removed] {
            qCDebug(lcAnnotationManager) << "Executing redo for multiple annotation deletion";
            // By id: what lies at the old positions by now may be other items.
            std::vector<ItemRemoval::IndexedAnnotation> found = findOnBoard(store, *removed);
            if (found.empty())
                return false;
            if (const std::vector<Annotation> snips = snipsAmong(found); !snips.empty()) {
                qCDebug(lcAnnotationManager).noquote().nospace()
                    << "Restoring " << snips.size() << " snip images during redo";
                SnipImageFiles(store).handleSnipImagesForRestoration(snips);
                SnipImageFiles(store).handleSnipImagesForDeletion(snips);
            }
            erasePositions(store, found);
            *removed = std::move(found);
            qCDebug(lcAnnotationManager).noquote().nospace()
                << "Registering undo for multiple annotation deletion (count: " << removed->size()
                << ")";
            return true;
        },
    };
}

} // namespace

void ItemRemoval::registerUndoForMultipleAnnotationDeletion(std::vector<IndexedAnnotation> removed)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Registering undo for multiple annotation deletion (count: " << removed.size() << ")";
    registerUndoStep(store_.undoManager(), &store_,
        multipleDeletionStep(
            store_, std::make_shared<std::vector<IndexedAnnotation>>(std::move(removed))));
}

void ItemRemoval::registerRedoForMultipleAnnotationDeletion(
    const std::vector<Annotation>& annotations)
{
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Registering redo for multiple annotation deletion (count: " << annotations.size()
        << ")";
    auto removed = std::make_shared<std::vector<IndexedAnnotation>>();
    for (const Annotation& annotation : annotations)
        removed->push_back({ annotation, 0 });
    registerUndoStep(
        store_.undoManager(), &store_, reversed(multipleDeletionStep(store_, removed)));
}

// ---- Clearing the board ----

namespace {

// Redo empties the board and drops the item being drawn and the selection; undo brings the
// former items back in their order, with items that came since without a step of their own
// on top.
UndoStep clearingStep(AnnotationManager& store)
{
    auto former = std::make_shared<std::vector<Annotation>>();
    return {
        [&store, former] {
            std::vector<Annotation> restored = *former;
            QSet<QUuid> formerIds;
            for (const Annotation& annotation : *former)
                formerIds.insert(annotation.id);
            for (const Annotation& annotation : store.annotations()) {
                if (!formerIds.contains(annotation.id))
                    restored.push_back(annotation);
            }
            store.setAnnotations(std::move(restored));
            return true;
        },
        [&store, former] {
            qCInfo(lcAnnotationManager) << "Clearing all annotations";
            *former = store.annotations();
            store.setAnnotations({});
            store.setCurrentAnnotation(std::nullopt);
            store.clearSelection();
            return true;
        },
    };
}

} // namespace

void ItemRemoval::clearAnnotations()
{
    UndoStep step = clearingStep(store_);
    step.redo();
    registerUndoStep(store_.undoManager(), &store_, std::move(step));
}
