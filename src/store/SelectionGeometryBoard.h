#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/SnapGuide.h"
#include "store/UndoStep.h"

#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class QWindow;
class TextMeasurer;

// What the selection's geometry reads of the open board and the few changes it asks of it: the
// items and the selection, the view it is seen through, writes of the items in batches, and
// the undo steps it records. The annotation store provides it (StoreSelectionGeometryBoard).
// Main thread only, like the store.
class SelectionGeometryBoard {
public:
    virtual ~SelectionGeometryBoard() = default;

    // ---- The items and the selection ----

    virtual const std::vector<Annotation>& annotations() const = 0;
    // The first item with that id, as a copy.
    virtual std::optional<Annotation> getAnnotationById(const QUuid& id) const = 0;
    // The paint-order index of the first item with that id.
    virtual std::optional<qsizetype> indexOfAnnotation(const QUuid& id) const = 0;
    bool containsAnnotation(const QUuid& id) const { return indexOfAnnotation(id).has_value(); }
    virtual const QSet<QUuid>& selectedAnnotations() const = 0;
    // Copies of the selected items, in paint order.
    virtual std::vector<Annotation> selectedAnnotationsInPaintOrder() const = 0;
    // The box around the selected items, and its update after they changed.
    virtual QRectF selectedAnnotationsBounds() const = 0;
    virtual void updateSelectedAnnotationsBounds() = 0;
    // The one selected item when it is a line or an arrow.
    virtual std::optional<Annotation> getSingleLineOrArrow() const = 0;
    // The paint-order indices, ascending, of the items whose bounds may meet the area.
    virtual std::vector<std::size_t> candidatesIn(const QRectF& area) const = 0;
    virtual const QSet<QUuid>& highlightedAnnotations() const = 0;
    virtual void setSelectedAnnotations(QSet<QUuid> ids) = 0;
    virtual void setHighlightedAnnotations(QSet<QUuid> ids) = 0;

    // Copies of the selected items when a drag began: kept from the selection now, emptied
    // when the drag ends.
    virtual const std::vector<Annotation>& originalAnnotations() const = 0;
    virtual void keepOriginalAnnotations() = 0;
    virtual void clearOriginalAnnotations() = 0;

    // ---- The tool, the switches and the view ----

    virtual AnnotationType currentTool() const = 0;
    virtual bool isPresentationModeEnabled() const = 0;
    virtual bool areSnapGuidesEnabled() const = 0;
    // How near, in screen points, an edge snaps.
    virtual double snapThreshold() const = 0;
    virtual void setActiveSnapGuides(std::vector<SnapGuide> guides) = 0;
    // The canvas zoom, 1 and (0, 0) while none is attached.
    virtual double zoomScale() const = 0;
    virtual QSizeF zoomOffset() const = 0;
    // The overlay window that shows the canvas, and its size; none without one.
    virtual QWindow* overlayWindow() const = 0;
    virtual std::optional<QSizeF> overlayWindowSize() const = 0;
    virtual const TextMeasurer& textMeasurer() const = 0;
    virtual const Clock& clock() const = 0;

    // ---- Writes of the items ----

    // Every write publishes the items once; inside a Batch once, when the outermost one ends.
    virtual void setAnnotations(std::vector<Annotation> annotations) = 0;
    // Edits the list in place; the edit may reorder it.
    virtual void mutateAnnotations(const std::function<void(std::vector<Annotation>&)>& edit) = 0;
    // Edits the item with that id in place (its id stays); false when no item has it.
    virtual bool updateAnnotation(const QUuid& id, const std::function<void(Annotation&)>& edit)
        = 0;
    // Edits the items with those ids, large sets on several threads at once: the edit touches
    // nothing but the item it is given. The number of items edited.
    virtual qsizetype updateAnnotationsConcurrently(
        const QSet<QUuid>& ids, const std::function<void(Annotation&)>& edit)
        = 0;
    // Edits each selected item and recomputes its geometry as one undo step, then refreshes
    // the views of texts, shapes and colours.
    virtual void editSelectionAsOneStep(const std::function<void(Annotation&)>& edit) = 0;
    // Whether a batch is open.
    virtual bool isInBatch() const = 0;
    // The views of texts and of shapes read the items again.
    virtual void refreshTexts() = 0;
    virtual void refreshShapes() = 0;

    // Makes the writes made while it lives one publication. Batches nest.
    class Batch {
    public:
        explicit Batch(SelectionGeometryBoard& board)
            : board_(board)
        {
            board_.beginBatch();
        }
        ~Batch() { board_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SelectionGeometryBoard& board_;
    };

    // ---- Undo steps, in the store's history with the store as their target ----

    virtual void registerUndoStep(UndoStep step) = 0;
    // One step for an edit already made to the items, given their values before and after it.
    virtual void registerUndoForGroupChanges(std::vector<Annotation> originalItems,
        std::vector<Annotation> modifiedItems, const QString& actionName)
        = 0;
    virtual void registerUndoForSelection(
        const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection)
        = 0;
    // The step of an Option-drag, given the copies.
    virtual void registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations) = 0;
    // The hook runs before every other step is registered, undone or redone, so that a step
    // gathered over several events keeps its place; an empty hook removes it.
    virtual void setPendingStepHook(std::function<void()> hook) = 0;
    // The next step registered is one of its own.
    virtual void closeEventGroup() = 0;

protected:
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
};
