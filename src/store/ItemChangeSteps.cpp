#include "store/ItemChangeSteps.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"

#include <memory>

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

// An edit of the selected items refreshes the text views first, then the shape and colour views.
void raiseSelectedItemsCounters(AnnotationManager& store)
{
    store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
    store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

// The selections before and after a change of selection.
struct SelectionSides {
    QSet<QUuid> before;
    QSet<QUuid> after;
};

// Selects the ids of one side still on the board, which that side keeps from then on; the
// step goes on while either side selects anything.
bool selectSide(AnnotationManager& store, QSet<QUuid>& shown, const QSet<QUuid>& other)
{
    QSet<QUuid> stillThere;
    for (const QUuid& id : std::as_const(shown)) {
        if (store.containsAnnotation(id))
            stillThere.insert(id);
    }
    store.setSelectedAnnotations(stillThere);
    shown = std::move(stillThere);
    if (shown.isEmpty() && other.isEmpty())
        return false;
    qCDebug(lcAnnotationManager) << "registering undo for selection";
    return true;
}

} // namespace

void restoreItems(AnnotationManager& store, const std::vector<Annotation>& items)
{
    AnnotationManager::AnnotationsBatch batch(store);
    for (const Annotation& stored : items)
        store.updateAnnotation(
            stored.id, [&stored](Annotation& annotation) { annotation = stored; });
}

UndoStep groupChangeStep(AnnotationManager& store, std::vector<Annotation> originalItems,
    std::vector<Annotation> modifiedItems, QString actionName, std::function<void()> endPreviewRun)
{
    // The selection as it stands when the step is undone, selected again by its redo.
    auto selection = std::make_shared<QSet<QUuid>>();
    return {
        [&store, originals = shared(std::move(originalItems)), selection] {
            *selection = store.selectedAnnotations();
            restoreItems(store, *originals);
            // Assigned again so that its observers run for the restored items.
            store.setSelectedAnnotations(*selection);
            raiseGroupChangeCounters(store);
            return true;
        },
        [&store, modifieds = shared(std::move(modifiedItems)), selection, actionName,
            endPreviewRun] {
            restoreItems(store, *modifieds);
            store.setSelectedAnnotations(*selection);
            qCDebug(lcAnnotationManager).noquote() << "Registering undo for group" << actionName;
            endPreviewRun();
            raiseGroupChangeCounters(store);
            return true;
        },
    };
}

UndoStep selectedItemsChangeStep(AnnotationManager& store,
    const std::vector<Annotation>& oldAnnotations, const std::vector<Annotation>& newAnnotations,
    std::function<void()> endPreviewRun)
{
    return {
        [&store, oldAnnotations = shared(oldAnnotations)] {
            restoreItems(store, *oldAnnotations);
            raiseSelectedItemsCounters(store);
            return true;
        },
        [&store, newAnnotations = shared(newAnnotations), endPreviewRun] {
            restoreItems(store, *newAnnotations);
            endPreviewRun();
            raiseSelectedItemsCounters(store);
            return true;
        },
    };
}

UndoStep colorStyleChangeStep(AnnotationManager& store, const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::function<void()> restoreOriginals,
    std::function<void()> restoreModifieds)
{
    return {
        [&store, oldCurrentStyle, restoreOriginals] {
            store.setCurrentStyle(oldCurrentStyle);
            restoreOriginals();
            qCDebug(lcAnnotationManager) << "Registering redo for color style change";
            return true;
        },
        [&store, oldCurrentStyle, newCurrentStyle, restoreModifieds] {
            store.setCurrentStyle(newCurrentStyle);
            restoreModifieds();
            qCDebug(lcAnnotationManager) << "Registering undo for color style change";
            return true;
        },
    };
}

UndoStep selectionChangeStep(
    AnnotationManager& store, const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection)
{
    auto sides = std::make_shared<SelectionSides>(SelectionSides { oldSelection, newSelection });
    return {
        [&store, sides] { return selectSide(store, sides->before, sides->after); },
        [&store, sides] { return selectSide(store, sides->after, sides->before); },
    };
}
