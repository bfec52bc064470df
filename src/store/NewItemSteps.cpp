#include "store/NewItemSteps.h"

#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InteractionState.h"
#include "store/SnipImageFiles.h"

#include <algorithm>
#include <memory>

UndoStep newItemStep(AnnotationManager& store, Annotation annotation, qsizetype index)
{
    // The item as the undo last took it, with its place then.
    auto item = std::make_shared<AnnotationManager::IndexedAnnotation>(
        AnnotationManager::IndexedAnnotation { std::move(annotation), index });
    return {
        [&store, item] {
            const QUuid id = item->annotation.id;
            std::optional<AnnotationManager::IndexedAnnotation> taken = store.takeAnnotation(id);
            if (!taken) {
                // Already gone by another way: nothing to take back, and nothing to redo.
                qCDebug(lcAnnotationManager).noquote()
                    << "General undo found no item" << uuidString(id);
                return false;
            }
            *item = std::move(*taken);
            qCDebug(lcAnnotationManager) << "registering redo (general, for annotation)";
            return true;
        },
        [&store, item] {
            // Never two items with one id: an item that is back already only gets its undo again.
            if (!store.containsAnnotation(item->annotation.id))
                store.insertAnnotation(item->index, item->annotation);
            qCDebug(lcAnnotationManager) << "registering undo (general)";
            return true;
        },
    };
}

UndoStep snipStep(AnnotationManager& store, const Annotation& snip)
{
    // The snip as the undo found it, which the redo puts back.
    auto taken = std::make_shared<Annotation>(snip);
    UndoStep step;
    step.undo = [&store, taken] {
        qCDebug(lcAnnotationManager).noquote()
            << "Executing undo for snip:" << uuidString(taken->id);
        const std::optional<Annotation> current = store.getAnnotationById(taken->id);
        if (!current)
            return false; // gone by another way: nothing to take, and nothing to redo
        if (current->backgroundImage) {
            qCDebug(lcAnnotationManager).noquote()
                << "Moving snip image to temp:" << current->backgroundImageId.value_or(QString());
            SnipImageFiles(store).handleSnipImagesForDeletion({ *current });
        }
        store.takeAnnotation(current->id);
        *taken = *current;
        return true;
    };
    step.redo = [&store, taken] {
        qCDebug(lcAnnotationManager).noquote()
            << "Executing redo for snip:" << uuidString(taken->id);
        if (taken->backgroundImage) {
            qCDebug(lcAnnotationManager).noquote() << "Restoring snip image from temp:"
                                                   << taken->backgroundImageId.value_or(QString());
            SnipImageFiles(store).handleSnipImagesForRestoration({ *taken });
        }
        if (!store.containsAnnotation(taken->id))
            store.appendAnnotation(*taken);
        return true;
    };
    return step;
}

UndoStep textCreationStep(AnnotationManager& store, const Annotation& created, qsizetype index,
    std::function<void(const QUuid&)> reopenEditor)
{
    // The item as created: later edits have their own steps.
    const Annotation kept = Annotation::copy(created, true);
    auto removedAt = std::make_shared<qsizetype>(index);
    return {
        [&store, id = kept.id, removedAt] {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Executing undo for text annotation creation:" << uuidString(id);
            if (store.currentlyEditingTextAnnotation() == id) {
                // Dropped, not ended: nothing typed is committed and no step is recorded.
                store.interaction().dropTextEditingSession();
                store.setCurrentlyEditingTextAnnotation(std::nullopt);
            }
            // By id only: when the item is gone, whatever lies at its old index is another.
            const std::optional<AnnotationManager::IndexedAnnotation> taken
                = store.takeAnnotation(id);
            if (!taken)
                return false;
            *removedAt = taken->index;
            QSet<QUuid> selection = store.selectedAnnotations();
            selection.remove(id);
            store.setSelectedAnnotations(std::move(selection));
            return true;
        },
        [&store, kept, removedAt, reopenEditor] {
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Executing redo for text annotation creation:" << uuidString(kept.id);
            const qsizetype at = std::min(*removedAt, qsizetype(store.annotations().size()));
            if (!store.containsAnnotation(kept.id))
                store.insertAnnotation(at, kept);
            store.setSelectedAnnotations({ kept.id });
            reopenEditor(kept.id);
            qCDebug(lcAnnotationManager).noquote()
                << "⚠️ Registering undo for text annotation creation:" << uuidString(kept.id);
            return true;
        },
    };
}
