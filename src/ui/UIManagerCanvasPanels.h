#pragma once

#include "ui/CanvasPanels.h"

class UIManager;

// The canvas's view of the interface state, read from the UI manager. There is no command
// palette yet, so it is never shown or hovered.
class UIManagerCanvasPanels final : public CanvasPanels {
    Q_OBJECT
public:
    // The UI manager must outlive this object.
    explicit UIManagerCanvasPanels(UIManager& uiManager, QObject* parent = nullptr);

    bool isUIHovered() const override;
    bool isUIVisible() const override;
    bool hasFocusedElement() const override;
    void clearFocusedElement() override;
    bool isAnnotating() const override;
    void setIsAnnotating(bool annotating) override;
    const QSet<QString>& globalDragState() const override { return dragState_; }
    void setGlobalDragState(QSet<QString> ids) override;

    // Stand-ins until the command palette exists: never shown, never hovered.
    bool isPaletteShown() const override { return false; }
    bool isPaletteHovered() const override { return false; }
    bool isPaletteShowingColorSelector() const override { return false; }
    void hidePalette() override { }

private:
    UIManager& uiManager_;
    QSet<QString> dragState_; // the UI manager's, kept in this form for the canvas
};
