#pragma once

#include "models/Annotation.h"
#include "models/Color.h"
#include "models/ColorStyle.h"

#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class ChangeColorContext;

// The current colour style and the selection's colours, the recent colours, gradients given to
// the style and the selection, and colour-pick mode, worked through the store's operations.
// Each change of the current style or of items' colours is one undo step on the store's
// history unless it is a preview. Main thread only, like the store.
class ItemColouring {
public:
    explicit ItemColouring(AnnotationManager& store);

    // Moves the style (or an equal entry) to the front of the recent colours; at most 30 are
    // kept, and a longer list restored from storage loses one entry per call.
    void addToRecentColors(const ColorStyle& style);
    // Sets the current style; one undo step unless a preview.
    void updateCurrentStyle(const ColorStyle& newStyle, bool isPreview);
    // In colour-pick mode, commits the colour to the colour change in progress (and puts its
    // hex text on the clipboard) and leaves the mode. Otherwise makes the colour (with the
    // current opacity when asked) the current style and the border of every selected item,
    // and the fill of every selected item but a snip, as one undo step.
    void setCurrentColor(const Color& color, bool preserveOpacity);
    // Gives the current style and both styles of every selected item that opacity, one step.
    void setOpacity(double opacity);
    // One undo step restoring the current style and the given items whole, by id (items gone
    // since are skipped); its redo puts the later values back.
    void registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
        const ColorStyle& newCurrentStyle, const std::vector<Annotation>& itemsBefore,
        const std::vector<Annotation>& itemsAfter);
    // The border and fill of one item: all that a change of colours alters, so all its undo
    // step needs to keep.
    struct ItemColors {
        QUuid id;
        ColorStyle borderStyle;
        ColorStyle fillStyle;
    };
    // Copies, with their ids, of the items whose ids are listed, in paint order.
    static std::vector<Annotation> annotationCopies(
        const AnnotationManager& store, const std::optional<std::vector<QUuid>>& ids);
    // The colours of the items whose ids are in the set, in paint order.
    static std::vector<ItemColors> itemColors(
        const AnnotationManager& store, const QSet<QUuid>& ids);
    // Writes each entry's colours into the item with its id, one publication; items gone since
    // are skipped.
    void restoreItemColors(const std::vector<ItemColors>& colors);
    // The same step for a change of the items' colours alone: only those are put back.
    void registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
        const ColorStyle& newCurrentStyle, std::vector<ItemColors> originalColors,
        std::vector<ItemColors> modifiedColors);

    // Makes a linear gradient the current style and both styles of the selected items, one
    // step. Positions are validated (ColorStyle::validatedPositions); with preserveOpacity
    // every stop takes the current style's opacity.
    void setCurrentGradient(const std::vector<Color>& colors,
        const std::optional<std::vector<double>>& positions, UnitPoint startPoint,
        UnitPoint endPoint, bool preserveOpacity);
    // Writes the gradient into both styles of the given items (absent: the current style and
    // the selected items), stops as passed, one undo step for the items when any is found.
    void updateGradient(const std::vector<Color>& colors,
        const std::optional<std::vector<double>>& positions, UnitPoint startPoint,
        UnitPoint endPoint, const std::optional<std::vector<QUuid>>& annotationIds);

    // Colour-pick mode: entering it with nothing selected and another tool than move switches
    // to move and selects the topmost item; a colour change is prepared unless the colour
    // selector is shown (it keeps its own).
    void toggleColorPickMode();
    // Leaves colour-pick mode; the colour change goes too unless the colour selector shows it.
    void exitColorPickMode();
    // A colour change over the given items, not made the store's colour change in progress.
    std::shared_ptr<ChangeColorContext> createChangeColorContext(const ColorStyle& style,
        const std::vector<QUuid>& annotationIds, int focusedStopIndex, bool updateCurrentColor);

private:
    // A colour-style step whose sides set the current style and then run their restore.
    void registerColorStyleStep(const ColorStyle& oldCurrentStyle,
        const ColorStyle& newCurrentStyle, std::function<void()> restoreOriginals,
        std::function<void()> restoreModifieds);
    bool isColorSelectorShown() const;

    AnnotationManager& store_;
};
