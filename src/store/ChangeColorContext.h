#pragma once

#include "models/Color.h"
#include "models/ColorStyle.h"
#include "store/ItemColouring.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class ColorEditCommands;

// The selected ids as the colour edits list them: those of items on the board in paint order,
// then any others.
std::vector<QUuid> selectedIdsInPaintOrder(const AnnotationManager& store);

// One interactive colour edit in progress: what it recolours (given items, a subset of items
// that share one colour, the selection, the current style or the board backdrop), which stop of
// a gradient it edits, and the styles it started from. Given a colour it runs the store's
// operations, as a preview (no recent colours) or as a commit (undoable, recorded among the
// recent colours). The previews of one edit are one undo step together, registered with the
// first that changes a colour: its undo puts back the colours they changed as they were before
// it, its redo what the undo found. Every way out of updateColor raises the colour counter once.
// The store's interaction state holds at most one, in changeColorContext. Main thread only; it
// must not outlive the store.
class ChangeColorContext {
public:
    ChangeColorContext(AnnotationManager& annotationManager, ColorEditCommands* commands,
        const ColorStyle& originalStyle, std::optional<std::vector<QUuid>> annotationIds,
        std::optional<std::vector<QUuid>> colorSubsetIds, bool isBackground, int focusedStopIndex,
        bool updateCurrentColorWithSelections);

    // A solid colour in a backdrop edit (a gradient's first colour, black without colours).
    const ColorStyle& originalStyle() const { return originalStyle_; }
    const std::optional<std::vector<QUuid>>& annotationIds() const { return annotationIds_; }
    const std::optional<std::vector<QUuid>>& colorSubsetIds() const { return colorSubsetIds_; }
    bool isBackground() const { return isBackground_; }
    bool updateCurrentColorWithSelections() const { return updateCurrentColorWithSelections_; }

    // The border style each target had when it was first taken into the edit.
    QHash<QUuid, ColorStyle> originalAnnotationStyles;
    // The stop the colour applies to; an index below 0 counts as beyond the last stop.
    int focusedStopIndex = 0;
    // The positions of the original gradient (none for a solid style or a backdrop edit).
    std::optional<std::vector<double>> gradientPositions;

    // The colour the edit shows: the backdrop's, the subset's, the first existing target's (or
    // its recorded style), else the original style's, at the focused stop.
    Color getRelevantColor() const;
    Color getColorFromStyle(const ColorStyle& style) const;

    // Applies the colour. The first preview after creation is the selector's automatic one and
    // is skipped, unless markUserInteraction() came first.
    void updateColor(const Color& color, bool isPreview);
    void updateBackground(const Color& color, bool isPreview);
    void markUserInteraction() { isFirstAppearance_ = false; }
    // Records the colours used among the recent colours.
    void finalizeColorChange();

    bool operator==(const ChangeColorContext& other) const;

    // The colours a preview may change: those of some items, the current style and, in a backdrop
    // edit, the backdrop.
    struct PreviewedColors {
        std::vector<ItemColouring::ItemColors> items;
        QSet<QUuid> ids;
        ColorStyle currentStyle;
        std::optional<ColorStyle> background;
        bool isUndone = false; // the previews' step has been undone
    };

private:
    void applyColor(const Color& color, bool isPreview);
    // The items a preview reaches: the subset, else the selection or the listed items.
    QSet<QUuid> previewedIds() const;
    // After a preview: when it changed a colour, its colours before it join the edit's, and the
    // first such preview registers the previews' undo step.
    void notePreview(PreviewedColors before);
    void updateCurrentStyleStep(const Color& color, bool isPreview);
    // The gradient written to every listed item's border and fill; a commit is one undo step
    // that puts every item's border and fill back.
    void writeGradient(const std::vector<QUuid>& ids, const ColorStyle& gradient, bool isPreview);
    bool stopIsValid(int count) const { return focusedStopIndex >= 0 && focusedStopIndex < count; }

    AnnotationManager& annotationManager_;
    ColorEditCommands* commands_ = nullptr; // none: items keep their colours
    ColorStyle originalStyle_;
    std::optional<std::vector<QUuid>> annotationIds_;
    std::optional<std::vector<QUuid>> colorSubsetIds_;
    bool isBackground_ = false;
    bool updateCurrentColorWithSelections_ = false;
    bool isFirstAppearance_ = true;
    // The colours before the first preview that changed one, shared with its undo step.
    std::shared_ptr<PreviewedColors> previewOrigin_;
};
