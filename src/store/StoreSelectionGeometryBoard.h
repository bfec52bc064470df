/*
 * Gives geometry code a set of virtual calls for reading the items and the view, editing,
 * recording undo steps and grouping edits in batches, with one annotation store behind them all.
 * The object refers to the store without owning it, and owns only the batches opened through it.
 * What is read by reference belongs to the store, while single items and the ordered selection
 * come back as copies.
 */
#pragma once

#include "store/SelectionGeometryBoard.h"

#include <memory>
#include <vector>

// Declaring it is enough, since the header only refers to the store; the batch type, which needs
// the whole class, is tucked away in OpenBatch.
class AnnotationManager;

// The selection's geometry's view of the annotation store: each read and write goes to the
// store, the undo steps to its history with the store as their target.
class StoreSelectionGeometryBoard final : public SelectionGeometryBoard {
public:
    // The store outlives this.
    explicit StoreSelectionGeometryBoard(AnnotationManager& store);
    // Must stay out of line, because OpenBatch is incomplete here.
    ~StoreSelectionGeometryBoard() override;

    const std::vector<Annotation>& annotations() const override;
    std::optional<Annotation> getAnnotationById(const QUuid& id) const override;
    std::optional<qsizetype> indexOfAnnotation(const QUuid& id) const override;
    const QSet<QUuid>& selectedAnnotations() const override;
    std::vector<Annotation> selectedAnnotationsInPaintOrder() const override;
    QRectF selectedAnnotationsBounds() const override;
    void updateSelectedAnnotationsBounds() override;
    std::optional<Annotation> getSingleLineOrArrow() const override;
    std::vector<std::size_t> candidatesIn(const QRectF& area) const override;
    const QSet<QUuid>& highlightedAnnotations() const override;
    void setSelectedAnnotations(QSet<QUuid> ids) override;
    void setHighlightedAnnotations(QSet<QUuid> ids) override;
    // Meant to be read between keepOriginalAnnotations and clearOriginalAnnotations.
    const std::vector<Annotation>& originalAnnotations() const override;
    void keepOriginalAnnotations() override;
    void clearOriginalAnnotations() override;

    AnnotationType currentTool() const override;
    bool isPresentationModeEnabled() const override;
    bool areSnapGuidesEnabled() const override;
    double snapThreshold() const override;
    void setActiveSnapGuides(std::vector<SnapGuide> guides) override;
    double zoomScale() const override;
    QSizeF zoomOffset() const override;
    QWindow* overlayWindow() const override;
    // Can be without a value, so a caller needs a path for having no size.
    std::optional<QSizeF> overlayWindowSize() const override;
    const TextMeasurer& textMeasurer() const override;
    const Clock& clock() const override;

    void setAnnotations(std::vector<Annotation> annotations) override;
    void mutateAnnotations(const std::function<void(std::vector<Annotation>&)>& edit) override;
    bool updateAnnotation(const QUuid& id, const std::function<void(Annotation&)>& edit) override;
    qsizetype updateAnnotationsConcurrently(
        const QSet<QUuid>& ids, const std::function<void(Annotation&)>& edit) override;
    void editSelectionAsOneStep(const std::function<void(Annotation&)>& edit) override;
    // Asks the store and not openBatches_, so it does not depend on who opened the batch.
    bool isInBatch() const override;
    void refreshTexts() override;
    void refreshShapes() override;

    void registerUndoStep(UndoStep step) override;
    void registerUndoForGroupChanges(std::vector<Annotation> originalItems,
        std::vector<Annotation> modifiedItems, const QString& actionName) override;
    void registerUndoForSelection(
        const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection) override;
    void registerUndoForDuplication(std::vector<Annotation> duplicatedAnnotations) override;
    void setPendingStepHook(std::function<void()> hook) override;
    void closeEventGroup() override;

protected:
    // Each beginBatch needs exactly one endBatch, innermost first; being protected, they are out
    // of reach for plain users of the class.
    void beginBatch() override;
    void endBatch() override;

private:
    struct OpenBatch;

    // Being a reference, it ties the object to one store for life and rules out assignment.
    AnnotationManager& store_;
    // The store's batches opened through this, innermost last.
    std::vector<std::unique_ptr<OpenBatch>> openBatches_;
};
