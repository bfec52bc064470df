/*
 * Stores the panel values and emits the matching signal after the store, so a listener that reads
 * the state back sees the new value. Of these setters only the focus one stays silent when nothing
 * changes.
 */
#include "ui/CanvasPanelState.h"

void CanvasPanelState::setIsUIHovered(bool hovered)
{
    isUIHovered_ = hovered;
    emit isUIHoveredChanged(hovered);
}

void CanvasPanelState::setIsUIVisible(bool visible)
{
    isUIVisible_ = visible;
    emit isUIVisibleChanged(visible);
}

void CanvasPanelState::setHasFocusedElement(bool focused)
{
    if (hasFocusedElement_ == focused)
        return;
    hasFocusedElement_ = focused;
    emit focusedElementChanged();
}

void CanvasPanelState::setIsAnnotating(bool annotating)
{
    isAnnotating_ = annotating;
    emit isAnnotatingChanged(annotating);
}

void CanvasPanelState::setPalette(bool shown, bool hovered, bool showsColorSelector)
{
    isPaletteShown_ = shown;
    // A hidden palette is never hovered: (false, true, true) stores three times false.
    isPaletteHovered_ = hovered && shown;
    isPaletteShowingColorSelector_ = showsColorSelector && shown;
    emit paletteChanged();
}
