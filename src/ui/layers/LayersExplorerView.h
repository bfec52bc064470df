#pragma once

#include "ui/explorershared/ExplorerRowPress.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/layers/LayersExplorerController.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class ClickGesture;
class ExplorerRowDrag;
class KeybindingsSource;
class LayerRowDelegate;
class LayersListModel;
class QLabel;
class QListView;
class QWheelEvent;
class RowScroller;
class ToolbarButton;
struct LayerRowLook;

// What the layers explorer's widgets work with: the logic's peers and the shortcuts its buttons
// show.
struct LayersExplorerViewPeers {
    LayersExplorerPeers controller;
    // Null where the shortcuts are not kept: the buttons show the commands' built-in ones.
    const KeybindingsSource* keybindings = nullptr;
};

// The lower pane of the sidebar: the open board's items as layers, top-most first. Empty, it
// shows "No layers on this board" alone; else the column of side buttons, a line, and the list
// (one row per item, painted by LayerRowDelegate, then the drop zone while a row is dragged).
// Clicks, hover, renaming, keys, dragging rows and the row menu are the controller's; this view
// turns events into its calls and repaints on what it and the stores announce. Main thread only.
class LayersExplorerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double topInset = 16;
    static constexpr double sideColumnWidth = 30;

    explicit LayersExplorerView(LayersExplorerViewPeers peers, QWidget* parent = nullptr);
    ~LayersExplorerView() override;

    LayersExplorerController& controller() const { return *controller_; }
    QLabel* emptyText() const { return emptyText_; }
    QWidget* sideColumn() const { return sideColumn_; }
    QListView* list() const { return list_; }
    // The glide that brings a layer's row into view; tests step it after moving their clock.
    RowScroller& rowScroller() const { return *rowScroller_; }
    LayersListModel& model() const { return *model_; }
    // The side column's buttons top to bottom, and how many dividers it holds.
    QList<ToolbarButton*> sideButtons() const;
    int sideDividerCount() const { return sideDividers_; }
    // The field of the row being renamed, or null.
    ExplorerText* renameField() const { return renameField_; }
    // How the row of the item looks now.
    LayerRowLook lookOf(const QUuid& id, int row) const;
    std::optional<QUuid> locallyHovered() const { return hoveredRow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSideColumn();
    void updateEmptyState();
    void repaintRows();
    void syncRenameField();
    void scrollToLayer(const QUuid& id, bool animated);
    const Annotation* annotationAt(int row) const;
    QWidget* makeRenameField(QWidget* parent, const QModelIndex& index);

    // The list's viewport.
    bool wheelOnList(QWheelEvent& event);
    bool pressOnList(QMouseEvent& event);
    bool moveOnList(QMouseEvent& event);
    bool releaseOnList(QMouseEvent& event);
    void hoverAt(std::optional<int> row);
    void startRowDrag(int row);
    bool dragOverList(QDragMoveEvent& event);
    // Whether a drag at the point (its row, if any) is over the zone below the last row.
    bool isOverDropZone(const QModelIndex& index, QPoint point) const;
    void dragLeftList();
    bool dropOnList(QDropEvent& event);
    void showRowMenu(int row, QPoint globalPoint);
    ClickGesture& gestureFor(const QUuid& id);

    LayersExplorerViewPeers peers_;
    std::unique_ptr<LayersExplorerController> controller_;
    LayersListModel* model_ = nullptr;
    LayerRowDelegate* delegate_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    QListView* list_ = nullptr;
    RowScroller* rowScroller_ = nullptr;
    int sideDividers_ = 0;

    QPointer<ExplorerText> renameField_;
    std::optional<QUuid> renamingId_;
    QHash<QUuid, bool> rowErrors_;
    QHash<QUuid, double> nameScrolls_; // names scrolled sideways
    std::optional<QUuid> hoveredRow_;
    QHash<QUuid, std::shared_ptr<ClickGesture>> gestures_;
    ExplorerRowPress<int> press_;
    ExplorerRowDrag* rowDrag_ = nullptr;
    ModifierFlags modifiersOfClick_;
};
