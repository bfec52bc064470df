#pragma once

#include "ui/layers/SidebarGeometry.h"
#include "ui/toolbar/SidePanelState.h"
#include "ui/widgets/ToolbarButton.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AnnotationManager;
class DelayedSteps;
class BoardManager;
class Clock;
class CommandRegistry;
class KeybindingsSource;
class LayersExplorerView;
class LeftToolbarManager;
class ToolbarDropDelegate;
class GestureState;
class UIManager;

// Makes the board explorer for the sidebar's upper pane, given its parent and its height.
using BoardExplorerFactory = std::function<QWidget*(QWidget* parent, double height)>;

// What the sidebar works with; everything must outlive the view.
struct LeftToolbarPeers {
    AnnotationManager& annotationManager;
    UIManager& uiManager;
    const CommandRegistry& commandRegistry;
    LeftToolbarManager& leftToolbarManager;
    const Clock& clock;
    BoardManager* boardManager = nullptr; // none: boards are not expanded nor dropped
    const KeybindingsSource* keybindings = nullptr; // none: the commands' built-in shortcuts
    // The overlay window's size; none (or no function): there is no window yet.
    std::function<std::optional<QSizeF>()> windowSize {};
    // None: the upper pane stays empty.
    BoardExplorerFactory boardExplorer {};
    // The keys held on the canvas, which a click on a layer reads too; none: only the event's.
    const GestureState* gesture = nullptr;
};

// The floating left sidebar of the overlay: a panel with rounded corners over the adaptive
// background holding the header (pin, reset and, when registered, "toggle_left_toolbar"), the
// board explorer, the divider and the layers explorer, with the width handle on its right edge.
// Collapsed (neither pinned nor expanded) it is a 20 × 200 strip docked to the left or right
// edge; the frame moves between the two on a spring. The pointer entering expands it; starting to
// draw collapses it unless pinned (SidePanelState). A drag of 10 points or more on its free area
// moves it. The free area takes dropped explorer items (ToolbarDropDelegate). Width, position and
// flags live in the UI state; the split between the explorers lives here and starts at 0.7 each
// time the sidebar is made. Main thread only.
class LeftToolbarView final : public QWidget {
    Q_OBJECT
public:
    class ExplorerDivider;
    class ResizeHandle;

    static constexpr double cornerRadius = SidePanelState::cornerRadius;
    static constexpr double headerHeight = 24;
    static constexpr double headerInset = 16;

    LeftToolbarView(LeftToolbarPeers peers, QWidget* parent);
    ~LeftToolbarView() override;

    // The geometry as it is now.
    SidebarGeometry geometryNow() const;
    // The panel in its parent, with the drag in progress.
    QRectF panelRect() const;
    bool isExpanded() const;
    double boardExplorerRatio() const { return boardExplorerRatio_; }
    void setBoardExplorerRatio(double ratio);
    bool isDragging() const { return state_.isDragging(); }
    bool isRootDropTarget() const { return isRootDropTarget_; }
    QPointF dragState() const { return state_.dragTranslation(); }

    // Expanding and collapsing move the frame on a spring; tests move it to their clock's time.
    const SpringAnimation& openingAnimation() const { return state_.openingAnimation(); }
    void advanceAnimation() { state_.advanceAnimation(); }

    void resetPosition();

    ToolbarButton* pinButton() const { return state_.pinButton(); }
    ToolbarButton* resetButton() const { return resetButton_; }
    ToolbarButton* toggleButton() const { return toggleButton_; }
    QWidget* boardPane() const { return boardPane_; }
    ExplorerDivider* divider() const;
    ResizeHandle* resizeHandle() const;
    LayersExplorerView* layersExplorer() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::optional<QSizeF> windowSize() const;
    bool takesDrops() const;
    void buildContent();
    void buildHeader();
    void layoutContent();
    void handleRenamingStateChange();
    void setRootDropTarget(bool target);
    ToolbarDropDelegate dropDelegate();

    LeftToolbarPeers peers_;
    QPointer<UIManager> ui_;
    SidePanelState state_;

    QPointer<QWidget> content_;
    QPointer<QWidget> header_;
    QPointer<ToolbarButton> resetButton_;
    QPointer<ToolbarButton> toggleButton_;
    QPointer<QWidget> boardPane_;
    QPointer<ExplorerDivider> divider_;
    QPointer<LayersExplorerView> layersExplorer_;
    QPointer<ResizeHandle> resizeHandle_;

    double boardExplorerRatio_ = SidebarGeometry::defaultRatio;
    bool isRootDropTarget_ = false;
    std::unique_ptr<DelayedSteps> dropSteps_;
};
