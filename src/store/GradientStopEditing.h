#pragma once

#include "models/ColorStyle.h"

#include <QString>
#include <QUuid>

class AnnotationManager;
class ChangeColorContext;

// Adding and removing stops of the gradient the store's colour change edits, and opening the
// colour selector on one stop of an item, worked through the store's operations. Main thread
// only, like the store.
class GradientStopEditing {
public:
    explicit GradientStopEditing(AnnotationManager& store);

    // A click on the item's axis: a new colour change on the item, a stop added there and the
    // colour selector opened on the stop found within 0.01 of the position.
    void handleGradientLineClick(const QUuid& annotationId, double position);
    // Adds a stop, coloured as the gradient is there, to the gradient the colour change edits
    // (its items' or the current style), one undo step; focuses the new stop.
    void addColorStopToGradient(double position);
    // Removes a stop of that gradient, one undo step; a gradient of two becomes the solid
    // colour of the other stop. The colour change is replaced by one on the result.
    void removeColorStopFromGradient(int stopIndex);
    // The colour selector on one stop of the item: selects it unless it already is, replaces
    // the colour change and leaves colour-pick mode; a warning for a stop it does not have.
    void openColorSelectorForGradientStop(const QUuid& annotationId, int stopIndex);

private:
    // The gradient the colour change's stop operations edit: its first item's border, the
    // board's first item when that one is gone, else the current style.
    ColorStyle styleToUpdate(const ChangeColorContext& context) const;
    // Writes the style into border and fill of the colour change's items, found in `targets`
    // (or, without any, into the current style, which also follows the items when the change
    // says so).
    void applyStopEdit(const ChangeColorContext& context, bool hasTargets,
        const ColorStyle& newStyle, bool currentStyleIsPreview, const QString& itemsMessage,
        const QString& styleMessage);

    AnnotationManager& store_;
};
