/*
 * Answers the selection geometry's reads and carries out its edits by passing them to the
 * annotation store or to a helper reached through it: the picker, the interaction state, the item
 * duplication and the undo manager. No items are kept here, so a read gives what the store holds
 * at that moment. The only state of its own is the stack of open batches, which beginBatch pushes
 * to and endBatch pops from, so the two must be called in pairs.
 */
#include "store/StoreSelectionGeometryBoard.h"

#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationPicker.h"
#include "store/InteractionState.h"
#include "store/ItemDuplication.h"

#include <utility>

// Lets a store batch, which otherwise lasts for a scope, be opened in one call and closed in
// another: it lives on the heap while openBatches_ holds it, and destroying it closes the batch.
struct StoreSelectionGeometryBoard::OpenBatch {
    explicit OpenBatch(AnnotationManager& store)
        : batch(store)
    {
    }
    AnnotationManager::AnnotationsBatch batch;
};

StoreSelectionGeometryBoard::StoreSelectionGeometryBoard(AnnotationManager& store)
    : store_(store)
{
}

// Defaulted here, where OpenBatch is complete: the vector's unique_ptrs could not be destroyed
// where the type is only declared.
StoreSelectionGeometryBoard::~StoreSelectionGeometryBoard() = default;

const std::vector<Annotation>& StoreSelectionGeometryBoard::annotations() const
{
    // A reference and not a copy: an edit of the items may move or replace the elements, so keep
    // no pointer or iterator into it across one.
    return store_.annotations();
}

std::optional<Annotation> StoreSelectionGeometryBoard::getAnnotationById(const QUuid& id) const
{
    // The caller gets a copy; changing it leaves the store as it was, and edits go through
    // updateAnnotation.
    return store_.getAnnotationById(id);
}

std::optional<qsizetype> StoreSelectionGeometryBoard::indexOfAnnotation(const QUuid& id) const
{
    return store_.indexOfAnnotation(id);
}

const QSet<QUuid>& StoreSelectionGeometryBoard::selectedAnnotations() const
{
    return store_.selectedAnnotations();
}

std::vector<Annotation> StoreSelectionGeometryBoard::selectedAnnotationsInPaintOrder() const
{
    return store_.selectedAnnotationsInPaintOrder();
}

QRectF StoreSelectionGeometryBoard::selectedAnnotationsBounds() const
{
    return store_.selectedAnnotationsBounds();
}

void StoreSelectionGeometryBoard::updateSelectedAnnotationsBounds()
{
    store_.updateSelectedAnnotationsBounds();
}

std::optional<Annotation> StoreSelectionGeometryBoard::getSingleLineOrArrow() const
{
    return store_.getSingleLineOrArrow();
}

std::vector<std::size_t> StoreSelectionGeometryBoard::candidatesIn(const QRectF& area) const
{
    return store_.annotationPicker().candidatesIn(area);
}

const QSet<QUuid>& StoreSelectionGeometryBoard::highlightedAnnotations() const
{
    return store_.highlightedAnnotations();
}

void StoreSelectionGeometryBoard::setSelectedAnnotations(QSet<QUuid> ids)
{
    store_.setSelectedAnnotations(std::move(ids));
}

void StoreSelectionGeometryBoard::setHighlightedAnnotations(QSet<QUuid> ids)
{
    store_.setHighlightedAnnotations(std::move(ids));
}

const std::vector<Annotation>& StoreSelectionGeometryBoard::originalAnnotations() const
{
    return store_.interaction().originalAnnotations();
}

void StoreSelectionGeometryBoard::keepOriginalAnnotations()
{
    // The originals live in the store's interaction state and not in this object, so other code
    // that works on the same store's interaction state shares them.
    store_.interaction().UpdateOriginalAnnotations();
}

void StoreSelectionGeometryBoard::clearOriginalAnnotations()
{
    store_.interaction().clearOriginalAnnotations();
}

AnnotationType StoreSelectionGeometryBoard::currentTool() const
{
    return store_.currentTool();
}

bool StoreSelectionGeometryBoard::isPresentationModeEnabled() const
{
    return store_.isPresentationModeEnabled();
}

bool StoreSelectionGeometryBoard::areSnapGuidesEnabled() const
{
    return store_.areSnapGuidesEnabled();
}

double StoreSelectionGeometryBoard::snapThreshold() const
{
    return store_.snapThreshold();
}

void StoreSelectionGeometryBoard::setActiveSnapGuides(std::vector<SnapGuide> guides)
{
    store_.setActiveSnapGuides(std::move(guides));
}

double StoreSelectionGeometryBoard::zoomScale() const
{
    return store_.zoomScale();
}

QSizeF StoreSelectionGeometryBoard::zoomOffset() const
{
    return store_.zoomOffset();
}

QWindow* StoreSelectionGeometryBoard::overlayWindow() const
{
    return store_.overlayWindow();
}

std::optional<QSizeF> StoreSelectionGeometryBoard::overlayWindowSize() const
{
    return store_.overlayWindowSize();
}

const TextMeasurer& StoreSelectionGeometryBoard::textMeasurer() const
{
    return store_.textMeasurer();
}

const Clock& StoreSelectionGeometryBoard::clock() const
{
    return store_.clock();
}

void StoreSelectionGeometryBoard::setAnnotations(std::vector<Annotation> annotations)
{
    store_.setAnnotations(std::move(annotations));
}

void StoreSelectionGeometryBoard::mutateAnnotations(
    const std::function<void(std::vector<Annotation>&)>& edit)
{
    store_.mutateAnnotations(edit);
}

bool StoreSelectionGeometryBoard::updateAnnotation(
    const QUuid& id, const std::function<void(Annotation&)>& edit)
{
    return store_.updateAnnotation(id, edit);
}

qsizetype StoreSelectionGeometryBoard::updateAnnotationsConcurrently(
    const QSet<QUuid>& ids, const std::function<void(Annotation&)>& edit)
{
    return store_.updateAnnotationsConcurrently(ids, edit);
}

void StoreSelectionGeometryBoard::editSelectionAsOneStep(
    const std::function<void(Annotation&)>& edit)
{
    // The arguments go by position, and the bools would still compile in another order, so a
    // change to the parameters of applyToSelectedAnnotations must be followed here by hand.
    store_.applyToSelectedAnnotations(edit, true, std::nullopt, true, true, true, true);
}

bool StoreSelectionGeometryBoard::isInBatch() const
{
    return store_.isInBatch();
}

void StoreSelectionGeometryBoard::refreshTexts()
{
    // A refresh is asked for by raising the store's counter by one, say from 4 to 5, so the value
    // must be read and written back in one go.
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
}

void StoreSelectionGeometryBoard::refreshShapes()
{
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
}

// The leading :: below picks the free function; the plain name would find this member, which takes
// a single argument, and would not compile.
void StoreSelectionGeometryBoard::registerUndoStep(UndoStep step)
{
    ::registerUndoStep(store_.undoManager(), &store_, std::move(step));
}

void StoreSelectionGeometryBoard::registerUndoForGroupChanges(std::vector<Annotation> originalItems,
    std::vector<Annotation> modifiedItems, const QString& actionName)
{
    store_.registerUndoForGroupChanges(
        std::move(originalItems), std::move(modifiedItems), actionName);
}

void StoreSelectionGeometryBoard::registerUndoForSelection(
    const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection)
{
    store_.registerUndoForSelection(oldSelection, newSelection);
}

void StoreSelectionGeometryBoard::registerUndoForDuplication(
    std::vector<Annotation> duplicatedAnnotations)
{
    store_.itemDuplication().registerUndoForDuplication(std::move(duplicatedAnnotations));
}

void StoreSelectionGeometryBoard::setPendingStepHook(std::function<void()> hook)
{
    // Given for &store_, the same target that registerUndoStep uses, so hook and steps belong
    // together.
    store_.undoManager().setPendingStepHook(&store_, std::move(hook));
}

void StoreSelectionGeometryBoard::closeEventGroup()
{
    store_.undoManager().closeEventGroup();
}

void StoreSelectionGeometryBoard::beginBatch()
{
    // Building the OpenBatch opens the batch on the store. Calls may nest: begin, begin, end
    // leaves the outer one open.
    openBatches_.push_back(std::make_unique<OpenBatch>(store_));
}

void StoreSelectionGeometryBoard::endBatch()
{
    // Destroys the innermost batch and so closes it. One must be open, as pop_back on an empty
    // vector is undefined behaviour.
    openBatches_.pop_back();
}
