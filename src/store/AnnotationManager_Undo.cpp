// Undo and redo of the store, and the registration of the step that makes the commit of a new
// item undoable (newItemStep).

#include "store/AnnotationManager.h"

#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/NewItemSteps.h"
#include "store/UndoStep.h"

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

void AnnotationManager::registerUndo(const QUuid& annotationId)
{
    qCDebug(lcAnnotationManager) << "registering undo (general)";
    Annotation item;
    item.id = annotationId;
    registerUndoStep(*undoManager_, this, newItemStep(*this, std::move(item), 0));
}

void AnnotationManager::registerRedo(const Annotation& annotation, qsizetype index)
{
    qCDebug(lcAnnotationManager) << "registering redo (general, for annotation)";
    registerUndoStep(*undoManager_, this, reversed(newItemStep(*this, annotation, index)));
}
