#pragma once

#include "commands/DelayedSteps.h"
#include "store/ExplorerItem.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/explorer/ExplorerRowDelegate.h"
#include "ui/explorershared/ExplorerRowPress.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/widgets/FadeLevels.h"
#include "ui/widgets/RowScroller.h"

#include <QHash>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class BoardExplorerController;
class QTimer;
class BoardManager;
class ClickGesture;
class Clock;
class ExplorerRowDrag;
class FolderTreeModel;
class UIManager;
struct ContextMenuEntry;
struct ExplorerMenuEntry;

// What the tree works with; all required, outliving the view.
struct FolderTreePeers {
    BoardManager& boardManager;
    UIManager& uiManager;
    const Clock& clock;
};

// The scrolling tree of the board explorer: one 22-point row per visible folder or board,
// painted by ExplorerRowDelegate. It turns the pointer into the controller's row calls: hover
// (the pointing hand over a row), clicks and double clicks (ClickGesture, 0.2 s), drags of rows
// (the payload marked on the next turn; "DragOperationEnded" once the drag is over), drops on
// folder rows (into the folder) and elsewhere on the tree, board rows included (to the root),
// and the rows' menus. The row being renamed holds an
// ExplorerText. The cursor's row glides to the centre 0.15 s after the cursor moves (RowScroller),
// and is centred at once when a rename starts. Main thread only.
class FolderTreeView final : public QListView {
    Q_OBJECT
public:
    static constexpr double scrollDelay = 0.15; // seconds
    static constexpr double importFadeDuration = 2.0; // seconds, ease-in-out
    static constexpr double dropFadeDuration = 0.35; // seconds, ease-in-out

    FolderTreeView(
        BoardExplorerController& controller, FolderTreePeers peers, QWidget* parent = nullptr);
    ~FolderTreeView() override;

    FolderTreeModel& treeModel() const { return *model_; }
    // How the item's row looks now.
    ExplorerRowLook lookOf(const ExplorerItem& item) const;
    const std::optional<QString>& hoveredPath() const { return hoveredPath_; }
    const std::optional<QString>& dropTargetPath() const { return dropTargetPath_; }
    // The field of the row being renamed, or null.
    ExplorerText* renameField() const { return renameField_; }
    // The row menu last opened, while it is open.
    ContextMenu* openMenu() const { return openMenu_; }
    // The delayed scroll; tests run it after moving their clock.
    DelayedSteps& delayedSteps() { return steps_; }
    // The glide that brings the cursor's row into view; tests step it after moving their clock.
    RowScroller& rowScroller() { return *rowScroller_; }
    void repaintRows();

    // The explorer's menu rows as the menu shows them: dividers and absent items dropped where
    // they are not shown, a destructive item in red.
    static std::vector<ContextMenuEntry> menuEntries(const std::vector<ExplorerMenuEntry>& rows);

protected:
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const ExplorerItem* itemAtPoint(QPoint point) const;
    QString keyOf(const ExplorerItem& item) const;

    // FolderTreeView.cpp
    void syncRenameField();
    QWidget* makeRenameField(QWidget* parent, const QModelIndex& index);
    void scrollToCursor();
    void scrollToItemId(const QString& scrollId);
    int rowOfScrollId(const QString& scrollId) const;

    // FolderTreeView_Pointer.cpp
    void hoverAt(const ExplorerItem* item);
    void clickRow(const ExplorerItem& item, int row);
    ClickGesture& gestureFor(const QString& scrollId);
    void showRowMenu(const ExplorerItem& item, QPoint globalPoint);

    // FolderTreeView_Drag.cpp
    void startRowDrag(const ExplorerItem& item);
    bool takesDrag(const QMimeData& offered) const;
    void setDropTarget(std::optional<QString> path);

    // FolderTreeView.cpp
    // Starts the import fades of the items that came into or left the imported set.
    void syncImportFades();
    // Repaints while a fade runs.
    void runFades();
    void forwardDrop(QDropEvent& event);

    BoardExplorerController& controller_;
    FolderTreePeers peers_;
    FolderTreeModel* model_ = nullptr;
    ExplorerRowDelegate* delegate_ = nullptr;
    DelayedSteps steps_;
    RowScroller* rowScroller_ = nullptr;
    FadeLevels importFades_ { importFadeDuration };
    FadeLevels dropFades_ { dropFadeDuration };
    std::set<QString> fadedImports_; // the imported set the fades were last started for
    QTimer* fadeTimer_ = nullptr;

    mutable std::optional<QSet<QString>> activePaths_; // worked out once per repaint
    std::optional<QString> hoveredPath_;
    std::optional<QString> dropTargetPath_;
    QPointer<ExplorerText> renameField_;
    std::optional<QString> renamingId_; // the row's scroll id
    std::optional<QString> typedName_; // kept over a reset of the rows
    QHash<QString, bool> rowErrors_;
    QHash<QString, double> nameScrolls_; // names scrolled sideways, by row key
    QHash<QString, std::shared_ptr<ClickGesture>> gestures_;
    std::optional<ExplorerItem> clickedItem_;
    int clickedRow_ = -1;
    ExplorerRowPress<ExplorerItem> press_;
    ExplorerRowDrag* rowDrag_ = nullptr;
    QPointer<ContextMenu> openMenu_;
};
