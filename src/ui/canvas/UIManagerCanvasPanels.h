#pragma once

#include "ui/widgets/CanvasPanels.h"

class CommandPaletteManager;
class UIManager;

// The canvas's view of the interface state, read from the UI manager and the palette manager.
class UIManagerCanvasPanels final : public CanvasPanels {
    Q_OBJECT
public:
    // Both managers must outlive this object.
    UIManagerCanvasPanels(
        UIManager& uiManager, CommandPaletteManager& palette, QObject* parent = nullptr);

    bool isUIHovered() const override;
    void clearUIHovered() override;
    bool isUIVisible() const override;
    bool hasFocusedElement() const override;
    void clearFocusedElement() override;
    bool isAnnotating() const override;
    void setIsAnnotating(bool annotating) override;
    const QSet<QString>& globalDragState() const override { return dragState_; }
    void setGlobalDragState(QSet<QString> ids) override;

    bool isPaletteShown() const override;
    bool isPaletteHovered() const override;
    bool isPaletteShowingColorSelector() const override;
    void hidePalette() override;

private:
    UIManager& uiManager_;
    CommandPaletteManager& palette_;
    QSet<QString> dragState_; // the UI manager's, kept in this form for the canvas
};
