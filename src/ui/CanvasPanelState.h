/*
 * Keeps the panel state in plain fields behind the CanvasPanels interface. Getters read the fields
 * directly, while clearFocusedElement and hidePalette go through the setters, so they emit the
 * same signals as a direct change.
 */
#pragma once

#include "ui/CanvasPanels.h"

// The panel state as plain values that their owner sets: what the canvas reads until the
// toolbars, the sidebars and the palette publish their own.
class CanvasPanelState final : public CanvasPanels {
    Q_OBJECT
public:
    using CanvasPanels::CanvasPanels;

    bool isUIHovered() const override { return isUIHovered_; }
    void setIsUIHovered(bool hovered);
    bool isUIVisible() const override { return isUIVisible_; }
    void setIsUIVisible(bool visible);
    bool hasFocusedElement() const override { return hasFocusedElement_; }
    void setHasFocusedElement(bool focused);
    void clearFocusedElement() override { setHasFocusedElement(false); }
    bool isAnnotating() const override { return isAnnotating_; }
    void setIsAnnotating(bool annotating) override;
    const QSet<QString>& globalDragState() const override { return globalDragState_; }
    // Replaces the whole set and emits no signal. To drop one id, a caller copies the set, edits
    // the copy and hands it back.
    void setGlobalDragState(QSet<QString> ids) override { globalDragState_ = std::move(ids); }

    bool isPaletteShown() const override { return isPaletteShown_; }
    bool isPaletteHovered() const override { return isPaletteHovered_; }
    bool isPaletteShowingColorSelector() const override
    {
        // setPalette already clears this flag for a hidden palette; the test here keeps the rule
        // on the reading side as well.
        return isPaletteShown_ && isPaletteShowingColorSelector_;
    }
    void hidePalette() override { setPalette(false, false, false); }
    void setPalette(bool shown, bool hovered, bool showsColorSelector);

private:
    bool isUIHovered_ = false;
    // The one flag that starts true: the UI counts as visible until its owner says otherwise.
    bool isUIVisible_ = true;
    bool hasFocusedElement_ = false;
    bool isAnnotating_ = false;
    QSet<QString> globalDragState_;
    bool isPaletteShown_ = false;
    bool isPaletteHovered_ = false;
    bool isPaletteShowingColorSelector_ = false;
};
