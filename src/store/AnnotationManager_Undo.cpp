// Undo and redo of the store, and the step that makes the commit of a new item undoable. The
// steps find their item by id, so whatever was added or moved since, the right item goes.

#include "store/AnnotationManager.h"

#include "platform/UndoManager.h"
#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/UndoStep.h"

#include <memory>

namespace {

const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

} // namespace

void AnnotationManager::undo()
{
    qCDebug(lcAnnotationManager) << "Attempting to perform undo";
    if (!undoManager_->canUndo()) {
        qCDebug(lcAnnotationManager) << "No more undo actions available";
        return;
    }
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ Before undo - Editing text: "
        << yesNo(currentlyEditingTextAnnotation_.has_value());
    // The step and the validation after it change the items as one publication.
    AnnotationsBatch batch(*this);
    undoManager_->undo();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ After undo - Editing text: "
        << yesNo(currentlyEditingTextAnnotation_.has_value());
    validateState();
}

void AnnotationManager::redo()
{
    qCDebug(lcAnnotationManager) << "Attempting to perform redo";
    if (!undoManager_->canRedo()) {
        qCDebug(lcAnnotationManager) << "No more redo actions available";
        return;
    }
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ Before redo - Editing text: "
        << yesNo(currentlyEditingTextAnnotation_.has_value());
    // The step and the validation after it change the items as one publication.
    AnnotationsBatch batch(*this);
    undoManager_->redo();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ After redo - Editing text: "
        << yesNo(currentlyEditingTextAnnotation_.has_value());
    validateState();
}

namespace {

// Undo takes the new item away by id, wherever it lies by then; redo puts it back where it was
// taken from.
UndoStep newItemStep(
    AnnotationManager& store, std::shared_ptr<AnnotationManager::IndexedAnnotation> item)
{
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

} // namespace

void AnnotationManager::registerUndo(const QUuid& annotationId)
{
    qCDebug(lcAnnotationManager) << "registering undo (general)";
    auto item = std::make_shared<IndexedAnnotation>();
    item->annotation.id = annotationId;
    registerUndoStep(*undoManager_, this, newItemStep(*this, std::move(item)));
}

void AnnotationManager::registerRedo(const Annotation& annotation, qsizetype index)
{
    qCDebug(lcAnnotationManager) << "registering redo (general, for annotation)";
    registerUndoStep(*undoManager_, this,
        reversed(newItemStep(
            *this, std::make_shared<IndexedAnnotation>(IndexedAnnotation { annotation, index }))));
}
