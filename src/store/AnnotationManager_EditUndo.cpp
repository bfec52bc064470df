// Undo steps for edits of items that stay on the board: the caller has made the edit and hands
// over the values before and after it; the steps put one side or the other back, by id, and
// keep alternating between undo and redo.

#include "store/AnnotationManager.h"

#include "store/AnnotationManagerLogging.h"
#include "store/ItemChangeSteps.h"
#include "store/SelectionValueSetters.h"
#include "store/UndoStep.h"

void AnnotationManager::registerUndoForGroupChanges(std::vector<Annotation> originalItems,
    std::vector<Annotation> modifiedItems, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for group" << actionName;
    valueSetters_->endPreviewRun(); // a recorded step ends any run of value previews
    registerUndoStep(*undoManager_, this,
        groupChangeStep(*this, std::move(originalItems), std::move(modifiedItems), actionName,
            [this] { valueSetters_->endPreviewRun(); }));
}

void AnnotationManager::registerUndoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    valueSetters_->endPreviewRun();
    registerUndoStep(*undoManager_, this,
        selectedItemsChangeStep(
            *this, oldAnnotations, newAnnotations, [this] { valueSetters_->endPreviewRun(); }));
}

void AnnotationManager::registerRedoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    registerUndoStep(*undoManager_, this,
        reversed(selectedItemsChangeStep(
            *this, oldAnnotations, newAnnotations, [this] { valueSetters_->endPreviewRun(); })));
}
