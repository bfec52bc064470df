// Undo steps for edits of items that stay on the board: the caller has made the edit and hands
// over the values before and after it; the steps put one side or the other back, by id, and
// keep alternating between undo and redo.

#include "managers/AnnotationManager.h"

#include "managers/AnnotationManagerLogging.h"
#include "platform/UndoManager.h"

namespace {

std::vector<Annotation> copiesOf(const std::vector<Annotation>& annotations)
{
    std::vector<Annotation> copies;
    copies.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        copies.push_back(Annotation::copy(annotation, true));
    return copies;
}

// A group change refreshes the shape views first, then the text and colour views.
void raiseGroupChangeCounters(AnnotationManager& store)
{
    store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
    store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

} // namespace

void AnnotationManager::restoreAnnotations(const std::vector<Annotation>& annotations)
{
    // Each item keeps its current place in the paint order; a later entry for the same id wins.
    AnnotationsBatch batch(*this);
    for (const Annotation& stored : annotations)
        updateAnnotation(stored.id, [&stored](Annotation& annotation) { annotation = stored; });
}

void AnnotationManager::registerUndoForGroupChanges(const std::vector<Annotation>& originalItems,
    const std::vector<Annotation>& modifiedItems, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for group" << actionName;
    previewRun_.reset(); // a recorded step ends any run of value previews
    undoManager_->registerUndo(this,
        [this, originals = copiesOf(originalItems), modifieds = copiesOf(modifiedItems),
            actionName] {
            const QSet<QUuid> selection = selectedAnnotations_;
            restoreAnnotations(originals);
            // Assigned again so that its observers run for the restored items.
            setSelectedAnnotations(selection);
            registerRedoForGroupChanges(originals, modifieds, selection, actionName);
            raiseGroupChangeCounters(*this);
        });
}

void AnnotationManager::registerRedoForGroupChanges(const std::vector<Annotation>& originalItems,
    const std::vector<Annotation>& modifiedItems, const QSet<QUuid>& selection,
    const QString& actionName)
{
    undoManager_->registerUndo(this, [this, originalItems, modifiedItems, selection, actionName] {
        restoreAnnotations(modifiedItems);
        setSelectedAnnotations(selection);
        registerUndoForGroupChanges(originalItems, modifiedItems, actionName);
        raiseGroupChangeCounters(*this);
    });
}

void AnnotationManager::registerUndoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    previewRun_.reset();
    undoManager_->registerUndo(this, [this, oldAnnotations, newAnnotations] {
        restoreAnnotations(oldAnnotations);
        registerRedoForSelectedAnnotations(oldAnnotations, newAnnotations);
        raiseRefreshCounters(true, true, true);
    });
}

void AnnotationManager::registerRedoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    undoManager_->registerUndo(this, [this, oldAnnotations, newAnnotations] {
        restoreAnnotations(newAnnotations);
        registerUndoForSelectedAnnotations(oldAnnotations, newAnnotations);
        raiseRefreshCounters(true, true, true);
    });
}
