// Undo and redo of the store, and the step that makes the commit of a new item undoable. The
// steps find their item by id, so whatever was added or moved since, the right item goes.

#include "managers/AnnotationManager.h"

#include "managers/AnnotationManagerLogging.h"
#include "platform/UndoManager.h"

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
    undoManager_->redo();
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "⚠️ After redo - Editing text: "
        << yesNo(currentlyEditingTextAnnotation_.has_value());
    validateState();
}

void AnnotationManager::registerUndo(const QUuid& annotationId)
{
    qCDebug(lcAnnotationManager) << "registering undo (general)";
    undoManager_->registerUndo(this, [this, annotationId] {
        std::optional<IndexedAnnotation> taken = takeAnnotation(annotationId);
        if (!taken) {
            // Already gone by another way: nothing to take back, and nothing to redo.
            qCDebug(lcAnnotationManager).noquote()
                << "General undo found no item" << annotationId.toString(QUuid::WithoutBraces);
            return;
        }
        registerRedo(taken->annotation, taken->index);
    });
}

void AnnotationManager::registerRedo(const Annotation& annotation, qsizetype index)
{
    qCDebug(lcAnnotationManager) << "registering redo (general, for annotation)";
    undoManager_->registerUndo(this, [this, annotation, index] {
        // Never two items with one id: an item that is back already only gets its undo again.
        if (!containsAnnotation(annotation.id))
            insertAnnotation(index, annotation);
        registerUndo(annotation.id);
    });
}
