#pragma once

#include "models/Annotation.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class AnnotationManager;

// The value setters of the selection, made through the store's edits of the selection: text
// size, stroke width, corner radius, width and height, and the combined size. Each keeps its
// value within its limits; with nothing selected, text size and stroke width set the default of
// the current tool instead. The store owns it (selectionValueSetters()) with the run of previews
// in progress, which every step the store records ends. Main thread only, like the store.
class SelectionValueSetters {
public:
    explicit SelectionValueSetters(AnnotationManager& store);

    // Each sets one value of the selected items within its limits (text size 0.2 … 1000,
    // stroke width 0 … 1000, corner radius from 0, width and height from 1) as one undo step.
    // A preview changes the items without a step; the commit that ends a run of previews of
    // the same value on the same items undoes to the values before the first preview. Values
    // that are not finite are ignored. With nothing selected, text size and stroke width set
    // the current tool's default instead.
    void setTextSize(double size, bool isPreview);
    void increaseTextSize();
    void decreaseTextSize();
    void setStrokeWidth(double width, bool isPreview);
    void increaseStrokeWidth();
    void decreaseStrokeWidth();
    // Rectangles and snips: one radius for all four corners.
    void setCornerRadius(double radius, bool isPreview);
    // The unturned width (height) of each given item (absent: the selected ones); the left
    // (bottom) edge stays. Nothing happens while nothing is selected.
    void setSelectionWidth(
        double width, const std::optional<std::vector<QUuid>>& annotationIds, bool isPreview);
    void setSelectionHeight(
        double height, const std::optional<std::vector<QUuid>>& annotationIds, bool isPreview);
    // A preview giving each selected item its own width (height): the item at positions[rank]
    // (exactly the selected items, as the store's updateSelectionAtPositions takes them) gets
    // targets[rank]. It leaves the items, the run of previews and the refresh counters as
    // previewing each group of items sharing a target through setSelectionWidth (Height) would,
    // in one pass per item (a text measured on this thread); an item whose target is not finite
    // is left as it is. Whether every item passed the test (true without one).
    using ItemTest = std::function<bool(const Annotation&)>;
    bool previewSelectionWidthsAtPositions(const std::vector<size_t>& positions,
        const std::vector<double>& targets, const ItemTest& test);
    bool previewSelectionHeightsAtPositions(const std::vector<size_t>& positions,
        const std::vector<double>& targets, const ItemTest& test);
    // Text size 3 × size for texts, stroke width for stroked items, as two steps when both are
    // selected; with nothing selected, the current tool's default.
    void setSize(double size);
    void increaseSize();
    void decreaseSize();

    // Ends the run of previews: the store calls it whenever it records a step, and the steps
    // of edits call it when they are undone or redone.
    void endPreviewRun() { previewRun_.reset(); }

private:
    // The value setters whose previews are gathered into one step with their commit.
    enum class PreviewedValue { textSize, strokeWidth, cornerRadius, width, height };
    // Previews of one value since the last commit: each item it reached, as it was before the
    // first preview that reached it.
    struct PreviewRun {
        PreviewedValue value;
        QHash<QUuid, Annotation> beforeFirstPreview;
        // The board's write count once the last preview was made.
        quint64 writesAfterLastPreview = 0;
        // A selection whose items are all kept: shared with the store's while it stays, so that
        // a step over the same selection need not look each item up.
        QSet<QUuid> keptSelection;
    };
    using AnnotationEdit = std::function<void(Annotation&)>;

    // A value setter's pass through the edit pipeline: a preview joins the run of previews, a
    // commit records one step from before the run (or from before this call).
    void applyPreviewableEdit(PreviewedValue value, const AnnotationEdit& edit,
        bool needsBoundsRecalculation, const std::optional<std::vector<QUuid>>& annotationIds,
        bool isPreview);
    // The preview of previewSelectionWidthsAtPositions for either dimension.
    bool previewExtentsAtPositions(PreviewedValue value, const std::vector<size_t>& positions,
        const std::vector<double>& targets, const ItemTest& test);
    // Keeps, in the run, the selected items at the positions it has not reached yet.
    void keepSelectionBeforeRun(
        PreviewRun& run, const std::vector<size_t>& positions, const std::vector<double>& targets);
    // Ends the run of previews unless it is of this value and nothing wrote to the items since
    // its last preview.
    void endStalePreviewRun(PreviewedValue value);

    AnnotationManager& store_;
    std::optional<PreviewRun> previewRun_;
};
