// Undo steps for edits of items that stay on the board: the caller has made the edit and hands
// over the values before and after it; the steps put one side or the other back, by id, and
// keep alternating between undo and redo.

#include "store/AnnotationManager.h"

#include "store/AnnotationManagerLogging.h"
#include "store/UndoStep.h"

namespace {

// The values a step puts back, shared by its undo and redo however often those are copied.
std::shared_ptr<const std::vector<Annotation>> shared(std::vector<Annotation> annotations)
{
    return std::make_shared<const std::vector<Annotation>>(std::move(annotations));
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

void AnnotationManager::registerUndoForGroupChanges(std::vector<Annotation> originalItems,
    std::vector<Annotation> modifiedItems, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for group" << actionName;
    previewRun_.reset(); // a recorded step ends any run of value previews
    // The selection as it stands when the step is undone, selected again by its redo.
    auto selection = std::make_shared<QSet<QUuid>>();
    registerUndoStep(*undoManager_, this,
        {
            [this, originals = shared(std::move(originalItems)), selection] {
                *selection = selectedAnnotations_;
                restoreAnnotations(*originals);
                // Assigned again so that its observers run for the restored items.
                setSelectedAnnotations(*selection);
                raiseGroupChangeCounters(*this);
                return true;
            },
            [this, modifieds = shared(std::move(modifiedItems)), selection, actionName] {
                restoreAnnotations(*modifieds);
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
        [this, oldAnnotations = shared(oldAnnotations)] {
            restoreAnnotations(*oldAnnotations);
            raiseRefreshCounters(true, true, true);
            return true;
        },
        [this, newAnnotations = shared(newAnnotations)] {
            restoreAnnotations(*newAnnotations);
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
