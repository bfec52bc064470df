#pragma once

#include "appstate/LoadResult.h"
#include "store/AnnotationManagerPeers.h"
#include "store/ExplorerItem.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>
#include <set>
#include <vector>

class BoardManager;
class Clock;
struct GlobalState;

// The state that belongs to the user interface only, not to a board: the toolbars (shown,
// pinned, expanded, where they stand), which panel has the keyboard focus, the keyboard cursors
// of the two explorers, the rename in progress, the board explorer's clipboard, the ids being
// dragged, the expanded folders and inspector sections, and the ids of the last import. Created
// once by the composition root and handed to whatever needs it. Main thread only.
//
// Every published value has a <name>Changed() signal, emitted on every assignment, also of the
// value it holds. The couplings run after each assignment, whoever makes it:
//  - expandedFolders and renamingState drop the visible-items list (which emits
//    visibleItemsChanged()); a rename of a layer focuses the layers explorer, of a board or a
//    folder the board explorer;
//  - navigationFocus on an item opens the folders above it;
//  - isAnnotating = true takes the focus from the panels; every assignment ends a rename;
//  - isUIHovered = true ends drawing;
//  - recentlyImportedItems that are not empty are emptied 3 s later (every earlier clear still
//    runs, emptying what the set holds then).
// Of these, the global state keeps the indicator, the pins, isUIVisible and the two expansion
// sets.
class UIManager : public QObject, public ExplorerNavigation {
    Q_OBJECT
public:
    // The inspector's sections, and the ones a first start shows expanded.
    static const std::set<QString>& allSectionIds();
    static const std::set<QString>& defaultExpandedSections();
    static constexpr double recentlyImportedLifetime = 3.0; // seconds

    // The clock times the clearing of the recently imported items.
    explicit UIManager(const Clock& clock, QObject* parent = nullptr);
    ~UIManager() override;

    // What the stored global state gives at start-up: a missing file is a first start (nothing
    // expanded but the default sections, everything pinned and shown); an unreadable one leaves
    // every value as it is, so every section starts collapsed.
    void loadGlobalState(const LoadResult<GlobalState>& stored);

    // ---- Toolbars and panels ----

    bool isIndicatorVisible() const { return isIndicatorVisible_; }
    void setIsIndicatorVisible(bool visible);
    double leftToolbarWidth() const { return leftToolbarWidth_; }
    void setLeftToolbarWidth(double width);
    bool isRightToolbarPinned() const { return isRightToolbarPinned_; }
    void setIsRightToolbarPinned(bool pinned);
    bool isBottomToolbarPinned() const { return isBottomToolbarPinned_; }
    void setIsBottomToolbarPinned(bool pinned);
    bool isLeftToolbarPinned() const { return isLeftToolbarPinned_; }
    void setIsLeftToolbarPinned(bool pinned);
    bool isRightToolbarExpanded() const { return isRightToolbarExpanded_; }
    void setIsRightToolbarExpanded(bool expanded);
    bool isBottomToolbarExpanded() const { return isBottomToolbarExpanded_; }
    void setIsBottomToolbarExpanded(bool expanded);
    bool isLeftToolbarExpanded() const { return isLeftToolbarExpanded_; }
    void setIsLeftToolbarExpanded(bool expanded);
    QPointF bottomToolbarPosition() const { return bottomToolbarPosition_; }
    void setBottomToolbarPosition(QPointF position);
    QPointF rightToolbarPosition() const { return rightToolbarPosition_; }
    void setRightToolbarPosition(QPointF position);
    QPointF leftToolbarPosition() const { return leftToolbarPosition_; }
    void setLeftToolbarPosition(QPointF position);
    bool isDividerResizing() const { return isDividerResizing_; }
    void setIsDividerResizing(bool resizing);
    bool isUIVisible() const { return isUIVisible_; }
    void setIsUIVisible(bool visible);
    bool isUIHovered() const { return isUIHovered_; }
    void setIsUIHovered(bool hovered);
    bool isAnnotating() const { return isAnnotating_; }
    void setIsAnnotating(bool annotating);

    // Shows or hides every toolbar and panel. Hiding takes the focus and the explorer's cursor
    // away; showing ends drawing and, when no toolbar is expanded, expands all three.
    void toggleUI();

    // ---- Keyboard focus and cursors ----

    FocusedElement focusedElement() const { return focusedElement_; }
    // Assigned as it stands (the couplings assign it so); setFocusedElement() is the way to
    // move the focus.
    void assignFocusedElement(FocusedElement element);
    // Moving the focus elsewhere ends a rename first; the same element changes nothing.
    void setFocusedElement(FocusedElement element);
    // The board explorer or the layers explorer has the focus.
    bool isLeftToolbarFocused() const;

    const std::optional<ExplorerItem>& navigationFocus() const { return navigationFocus_; }
    void assignNavigationFocus(std::optional<ExplorerItem> item);
    // Moving the cursor to another item ends a rename, then flips focusToggle on the next turn
    // of the event loop (not for none); the same item (by explorer equality) changes nothing.
    void setNavigationFocus(std::optional<ExplorerItem> item);
    // The store keeps the cursor on the open board.
    void setNavigationFocus(const Board& board) override;
    const std::optional<QUuid>& layersFocus() const { return layersFocus_; }
    void assignLayersFocus(std::optional<QUuid> id);
    // As setNavigationFocus(), for the layers explorer's cursor.
    void setLayersFocus(std::optional<QUuid> id);
    // A change signal: only its flips matter.
    bool focusToggle() const { return focusToggle_; }
    void setFocusToggle(bool toggle);

    // ---- Rename, clipboard, drag and import ----

    const std::optional<RenamingState>& renamingState() const { return renamingState_; }
    void setRenamingState(std::optional<RenamingState> state);
    const std::optional<ClipboardState>& clipboardState() const { return clipboardState_; }
    void setClipboardState(std::optional<ClipboardState> state);
    // Board ids (upper case) and folder paths.
    const std::set<QString>& globalDragState() const { return globalDragState_; }
    void setGlobalDragState(std::set<QString> ids);
    const std::set<QString>& recentlyImportedItems() const { return recentlyImportedItems_; }
    void setRecentlyImportedItems(std::set<QString> ids);
    // Runs the clears of the recently imported items whose time has come by the clock (the
    // program's timer calls it; tests call it after moving a manual clock).
    void clearRecentlyImportedItemsIfDue();
    // "DragOperationEnded": on the next turn of the event loop, an unempty drag state is
    // emptied.
    void handleDragOperationEnded();

    // ---- Expansion ----

    const std::set<QString>& expandedFolders() const { return expandedFolders_; }
    void setExpandedFolders(std::set<QString> paths);
    const std::set<QString>& expandedSections() const { return expandedSections_; }
    void setExpandedSections(std::set<QString> ids);
    void toggleSectionExpansion(const QString& sectionId);
    // Anything but exactly 17 expanded ids expands every section; 17 collapse them all (only
    // the count is compared).
    void toggleAllSections();

    // ---- The board explorer's rows (UIManager_VisibleItems.cpp) ----

    // The rows in display order: at each level the folders (an expanded one followed at once by
    // its contents), then the boards. Built again only when the board store's
    // folderUpdateCounter() or the expanded folders changed, or after invalidation; otherwise
    // the same list is returned.
    QList<ExplorerItem> getVisibleItems(BoardManager& boardManager);
    void invalidateVisibleItemsCache();
    // Collapses every folder; a cursor below a top-level folder's own level is cleared.
    void collapseAllFolders();
    // Expands every folder above the item whose full path is given ("a/b/c" expands a and a/b).
    void expandAllParentFolders(const QString& path);

signals:
    void isIndicatorVisibleChanged(bool visible);
    void leftToolbarWidthChanged();
    void isRightToolbarPinnedChanged();
    void isBottomToolbarPinnedChanged();
    void isLeftToolbarPinnedChanged();
    void isRightToolbarExpandedChanged();
    void isBottomToolbarExpandedChanged();
    void isLeftToolbarExpandedChanged();
    void bottomToolbarPositionChanged();
    void rightToolbarPositionChanged();
    void leftToolbarPositionChanged();
    void focusedElementChanged();
    void navigationFocusChanged();
    void layersFocusChanged();
    void isDividerResizingChanged();
    void isAnnotatingChanged();
    void focusToggleChanged();
    void isUIHoveredChanged();
    void isUIVisibleChanged();
    void renamingStateChanged();
    void clipboardStateChanged();
    void globalDragStateChanged();
    void recentlyImportedItemsChanged();
    void expandedFoldersChanged();
    void expandedSectionsChanged();
    // The visible-items list must be read again.
    void visibleItemsChanged();

private:
    void endRename();
    void queueFocusToggleFlip();
    void armImportClearTimer();

    const Clock& clock_;
    bool isIndicatorVisible_ = true;
    double leftToolbarWidth_ = 230;
    std::optional<QUuid> layersFocus_;
    std::set<QString> globalDragState_;
    std::optional<ClipboardState> clipboardState_;
    bool isRightToolbarPinned_ = true;
    bool isBottomToolbarPinned_ = true;
    bool isLeftToolbarPinned_ = true;
    bool isRightToolbarExpanded_ = true;
    bool isBottomToolbarExpanded_ = true;
    bool isLeftToolbarExpanded_ = true;
    QPointF bottomToolbarPosition_ { 0, -100 };
    QPointF rightToolbarPosition_ { 0, 30 };
    QPointF leftToolbarPosition_ { 0, 30 };
    FocusedElement focusedElement_ = FocusedElement::none;
    std::optional<ExplorerItem> navigationFocus_;
    bool isDividerResizing_ = false;
    bool isAnnotating_ = false;
    bool focusToggle_ = false;
    bool isUIHovered_ = false;
    bool isUIVisible_ = true;
    std::optional<RenamingState> renamingState_;
    std::set<QString> recentlyImportedItems_;
    std::set<QString> expandedFolders_;
    std::set<QString> expandedSections_;

    // The visible-items list as last built, and what it was built from (-1: invalid).
    QList<ExplorerItem> visibleItemsCache_;
    qint64 lastFolderUpdateCounter_ = -1;
    std::set<QString> lastExpandedFolders_;

    // Uptimes at which the recently imported items are emptied, in order.
    std::vector<double> importClearTimes_;
    QTimer importClearTimer_;
};
