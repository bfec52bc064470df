// Undo steps for edits of items that stay on the board: the caller has made the edit and hands
// over the values before and after it; the steps put one side or the other back, by id, and
// keep alternating between undo and redo.

#include "managers/AnnotationManager.h"

#include "managers/AnnotationManagerLogging.h"
#include "managers/UndoStep.h"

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
    // The selection as it stands when the step is undone, selected again by its redo.
    auto selection = std::make_shared<QSet<QUuid>>();
    registerUndoStep(*undoManager_, this,
        {
            [this, originals = copiesOf(originalItems), selection] {
                *selection = selectedAnnotations_;
                restoreAnnotations(originals);
                // Assigned again so that its observers run for the restored items.
                setSelectedAnnotations(*selection);
                raiseGroupChangeCounters(*this);
                return true;
            },
            [this, modifieds = copiesOf(modifiedItems), selection, actionName] {
                restoreAnnotations(modifieds);
                setSelectedAnnotations(*selection);
                qCDebug(lcAnnotationManager).noquote()
                    << "Registering undo for group" << actionName;
                previewRun_.reset();
                raiseGroupChangeCounters(*this);
                return true;
            },
        });
}

UndoStep AnnotationManager::selectedAnnotationsStep(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    return {
        [this, oldAnnotations] {
            restoreAnnotations(oldAnnotations);
            raiseRefreshCounters(true, true, true);
            return true;
        },
        [this, newAnnotations] {
            restoreAnnotations(newAnnotations);
            previewRun_.reset();
            raiseRefreshCounters(true, true, true);
            return true;
        },
    };
}

void AnnotationManager::registerUndoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    previewRun_.reset();
    registerUndoStep(*undoManager_, this, selectedAnnotationsStep(oldAnnotations, newAnnotations));
}

void AnnotationManager::registerRedoForSelectedAnnotations(
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations)
{
    registerUndoStep(
        *undoManager_, this, reversed(selectedAnnotationsStep(oldAnnotations, newAnnotations)));
}
