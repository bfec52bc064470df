// Which items are selected, and the undo step every change of it records. Selection changes do
// not change items, the tool, or ask for a save.

#include "store/AnnotationManager.h"

#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ItemChangeSteps.h"
#include "store/UndoStep.h"
#include "utils/AnnotationGeometry.h"

#include <QStringList>

#include <memory>

// Takes the box editSelectionAtPositions gathered when it belongs to the current write, and
// otherwise works it out from the selected items. A box gathered while the write count was 7
// carries 8 and is used only while the count is 8.
void AnnotationManager::updateSelectedAnnotationsBounds()
{
    // Gathered by the write being published, and still true: no other write since.
    if (gatheredSelectionBounds_ && gatheredSelectionBounds_->atWrite == annotationWrites_) {
        // Copied out before the reset, which destroys the stored value.
        const QRectF bounds = gatheredSelectionBounds_->bounds;
        gatheredSelectionBounds_.reset();
        setSelectedAnnotationsBounds(bounds);
        return;
    }
    // A box from another write is dropped here, so it cannot be taken later.
    gatheredSelectionBounds_.reset();
    // Found through the index (the first item of each id), which runs every publication: a
    // walk of the whole board with a set of the ids seen would cost three lookups per item.
    std::vector<const Annotation*> selected;
    selected.reserve(size_t(selectedAnnotations_.size()));
    for (const QUuid& id : selectedAnnotations_) {
        // A selected id without an item is skipped, so the selection may name items that are no
        // longer on the board.
        if (const std::optional<qsizetype> index = indexOfAnnotation(id))
            selected.push_back(&annotations_[size_t(*index)]);
    }
    setSelectedAnnotationsBounds(calculateSelectedAnnotationsBounds(selected));
}

// Registers a step even when the old and new sets are equal; a caller that wants none in that case
// has to return before calling, as selectAnnotation does.
void AnnotationManager::changeSelection(QSet<QUuid> newSelection)
{
    // Copied before the setter replaces the set, because the undo step needs both states.
    const QSet<QUuid> oldSelection = selectedAnnotations_;
    setSelectedAnnotations(std::move(newSelection));
    registerUndoForSelection(oldSelection, selectedAnnotations_);
}

void AnnotationManager::selectAnnotation(const Annotation& annotation)
{
    // Only an exact match returns early: with A and B selected, selecting A still narrows the
    // selection to A and records a step.
    if (selectedAnnotations_.size() == 1 && selectedAnnotations_.contains(annotation.id))
        return;
    changeSelection({ annotation.id });
}

void AnnotationManager::addToSelectedAnnotations(const Annotation& annotation)
{
    qCDebug(lcAnnotationManager).noquote()
        << "Adding selecting annotation" << uuidString(annotation.id) << "to selected annotations";
    // Works on a copy, so that changeSelection still finds the old set in selectedAnnotations_.
    QSet<QUuid> selection = selectedAnnotations_;
    selection.insert(annotation.id);
    changeSelection(std::move(selection));
}

void AnnotationManager::toggleAnnotationSelection(const Annotation& annotation)
{
    qCDebug(lcAnnotationManager).noquote()
        << "Toggling annotation selection" << uuidString(annotation.id);
    QSet<QUuid> selection = selectedAnnotations_;
    // remove returns true when the id was in the set, so an id is inserted only if it was absent.
    if (!selection.remove(annotation.id))
        selection.insert(annotation.id);
    changeSelection(std::move(selection));
}

void AnnotationManager::selectAllAnnotations()
{
    QSet<QUuid> all;
    all.reserve(qsizetype(annotations_.size()));
    for (const Annotation& annotation : annotations_)
        all.insert(annotation.id);
    changeSelection(std::move(all));
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Selected all annotations. Count: " << selectedAnnotations_.size();
}

void AnnotationManager::selectAnnotationsByType(const std::vector<AnnotationType>& types)
{
    QSet<QUuid> matching;
    for (const Annotation& annotation : annotations_) {
        if (std::find(types.begin(), types.end(), annotation.type) != types.end())
            matching.insert(annotation.id);
    }
    // When no type matches, or types is empty, this clears the selection.
    changeSelection(std::move(matching));
    // Must follow the change, since the box is worked out from selectedAnnotations_.
    updateSelectedAnnotationsBounds();
    QStringList names;
    for (const AnnotationType type : types)
        names << rawValue(type);
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Selected annotations by types: [" << names.join(QStringLiteral(", "))
        << "]. Count: " << selectedAnnotations_.size();
}

void AnnotationManager::clearSelection()
{
    // Clearing an empty selection records no undo step.
    if (selectedAnnotations_.isEmpty())
        return;
    qCDebug(lcAnnotationManager) << "clearing selected annotations";
    const QSet<QUuid> oldSelection = selectedAnnotations_;
    setSelectedAnnotations({});
    // With nothing selected the box is known to be empty, so it is set directly instead of being
    // calculated.
    setSelectedAnnotationsBounds(QRectF());
    registerUndoForSelection(oldSelection, selectedAnnotations_);
}

void AnnotationManager::selectNextAnnotation()
{
    if (annotations_.empty())
        return;
    qsizetype next = 0; // without exactly one existing selected item: the bottom-most
    if (selectedAnnotations_.size() == 1) {
        // Wraps from the top-most item to the bottom-most: with three items, index 2 gives (2 + 1)
        // % 3 = 0. An id without an item leaves next at 0.
        if (const std::optional<qsizetype> index
            = indexOfAnnotation(*selectedAnnotations_.cbegin()))
            next = (*index + 1) % qsizetype(annotations_.size());
    }
    // On a board whose only item is already selected this picks the same item, and
    // selectAnnotation returns without a step.
    selectAnnotation(annotations_[size_t(next)]);
}

void AnnotationManager::selectPreviousAnnotation()
{
    if (annotations_.empty()) {
        qCDebug(lcAnnotationManager) << "No annotations to select";
        return;
    }
    const qsizetype last = qsizetype(annotations_.size()) - 1;
    qsizetype previous = last; // without exactly one existing selected item: the top-most
    if (selectedAnnotations_.size() == 1) {
        // Index 0 is handled apart because subtracting would give -1: with three items, 0 goes to
        // 2 and 2 goes to 1.
        if (const std::optional<qsizetype> index
            = indexOfAnnotation(*selectedAnnotations_.cbegin()))
            previous = *index == 0 ? last : *index - 1;
    }
    selectAnnotation(annotations_[size_t(previous)]);
}

void AnnotationManager::registerUndoForSelection(
    const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection)
{
    qCDebug(lcAnnotationManager) << "registering undo for selection";
    registerUndoStep(*undoManager_, this, selectionChangeStep(*this, oldSelection, newSelection));
}
