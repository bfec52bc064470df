/*
 * Stands in for the real panels with plain members: a test calls a setter, the member changes, and
 * the matching signal tells the widgets under test. The value is stored before the signal goes
 * out, so a slot that reads back sees the new state. Most setters signal on each call, even when
 * nothing changed.
 */
#pragma once

#include "ui/widgets/CanvasPanels.h"

// The panel state as plain values that a test sets.
class CanvasPanelState final : public CanvasPanels {
public:
    using CanvasPanels::CanvasPanels;

    bool isUIHovered() const override { return isUIHovered_; }
    void clearUIHovered() override { setIsUIHovered(false); }
    void setIsUIHovered(bool hovered)
    {
        isUIHovered_ = hovered;
        emit isUIHoveredChanged(hovered);
    }
    bool isUIVisible() const override { return isUIVisible_; }
    void setIsUIVisible(bool visible)
    {
        isUIVisible_ = visible;
        emit isUIVisibleChanged(visible);
    }
    bool hasFocusedElement() const override { return hasFocusedElement_; }
    void setHasFocusedElement(bool focused)
    {
        // Unlike the other setters, this one is silent when the value stays the same, so clearing
        // a focus that is not there signals nothing.
        if (hasFocusedElement_ == focused)
            return;
        hasFocusedElement_ = focused;
        emit focusedElementChanged();
    }
    void clearFocusedElement() override { setHasFocusedElement(false); }
    bool isAnnotating() const override { return isAnnotating_; }
    void setIsAnnotating(bool annotating) override
    {
        isAnnotating_ = annotating;
        emit isAnnotatingChanged(annotating);
    }
    const QSet<QString>& globalDragState() const override { return globalDragState_; }
    // Changes without a signal; readers have to ask for the state.
    void setGlobalDragState(QSet<QString> ids) override { globalDragState_ = std::move(ids); }

    bool isPaletteShown() const override { return isPaletteShown_; }
    bool isPaletteHovered() const override { return isPaletteHovered_; }
    bool isPaletteShowingColorSelector() const override
    {
        return isPaletteShown_ && isPaletteShowingColorSelector_;
    }
    void hidePalette() override { setPalette(false, false, false); }
    void setPalette(bool shown, bool hovered, bool showsColorSelector)
    {
        isPaletteShown_ = shown;
        // A hidden palette is neither hovered nor showing its selector: setPalette(false, true,
        // true) leaves all three values false.
        isPaletteHovered_ = hovered && shown;
        isPaletteShowingColorSelector_ = showsColorSelector && shown;
        emit paletteChanged();
    }

private:
    bool isUIHovered_ = false;
    bool isUIVisible_ = true;
    bool hasFocusedElement_ = false;
    bool isAnnotating_ = false;
    QSet<QString> globalDragState_;
    bool isPaletteShown_ = false;
    bool isPaletteHovered_ = false;
    bool isPaletteShowingColorSelector_ = false;
};
