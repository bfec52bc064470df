#pragma once

#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "models/Keybinding.h"
#include "store/ExplorerItem.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/explorer/ExplorerMenuEntry.h"
#include "ui/explorer/ExplorerMultiItemClipboard.h"
#include "ui/explorershared/ExplorerKeyMonitor.h"
#include "ui/explorershared/ExplorerKeyTable.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class BoardManager;
class Clock;
class CommandPalettePages;
class Defaults;
class LeftToolbarManager;
class QKeyEvent;
class QMimeData;
class UIManager;

// What the board explorer works with; everything must outlive the explorer.
struct BoardExplorerPeers {
    BoardManager& boardManager;
    AnnotationManager& annotationManager;
    UIManager& uiManager;
    LeftToolbarManager& leftToolbarManager;
    CommandRegistry& commandRegistry;
    Defaults& defaults;
    const Clock& clock;
    // Null without a palette: side button 1 is then never active.
    CommandPalettePages* commandPalette = nullptr;
};

// The board explorer without its widgets: the multi-selection and its anchors, the keyboard
// navigation, the item operations, the clipboard, drags and drops, and what each row does when
// clicked, renamed or right-clicked. The views paint it and hand it their events. Commands are
// found by id in the registry and used only when of the expected class; a missing one does
// nothing. Where a set's order matters ("the first selected board"), it is the order of the
// visible rows, then the rest in sorted order. Main thread only.
//
// While it is shown (appear() to disappear()) it observes "BoardSelectionEvent",
// "FolderSelectionEvent" and "MultiSelectionDropCompleted", each once, and while the board
// explorer also has the keyboard focus it watches key presses ahead of the program's key
// monitor.
class BoardExplorerController : public QObject {
    Q_OBJECT
public:
    static constexpr double doubleGInterval = ExplorerKeyTable::doubleGInterval;
    static constexpr double newBoardFollowUpDelay = 0.1; // seconds

    explicit BoardExplorerController(BoardExplorerPeers peers, QObject* parent = nullptr);
    ~BoardExplorerController() override;

    // ---- Shown and hidden (BoardExplorerController.cpp) ----

    void appear();
    void disappear();
    bool isMonitoringKeys() const { return monitor_ != nullptr; }
    DelayedSteps& delayedSteps() { return steps_; }

    // ---- Selection (BoardExplorerController_Selection.cpp) ----

    const QSet<QUuid>& selectedBoardIds() const { return selectedBoardIds_; }
    const QSet<QString>& selectedFolderPaths() const { return selectedFolderPaths_; }
    // A click on a row, as its notification tells it.
    void handleBoardSelection(
        const QUuid& boardId, int index, bool shiftPressed, bool commandPressed);
    void handleFolderSelection(
        const QString& folderPath, int index, bool shiftPressed, bool commandPressed);
    void toggleBoardSelection(const QUuid& boardId);
    void toggleFolderSelection(const QString& folderPath);
    // Positions in the visible rows, both ends included; positions past the end are skipped.
    void addSelectionRange(int from, int to);
    void selectRange(int from, int to);
    void selectFolderRange(int from, int to);
    // Space and O on the cursor's row.
    void toggleSelection();
    // Ctrl+A: every visible row.
    void selectAllBoards();
    void clearSelection();

    // ---- Keys (BoardExplorerController_Keys.cpp) ----

    // The keys the explorer keeps to itself while it has the focus (the key dispatcher leaves
    // them alone): 28 of them, not the lone G.
    static const QSet<Keybinding>& reservedKeybindings();
    // A key press while the explorer may have the focus: true when the explorer used it.
    bool handleKeyPress(const QKeyEvent& event) { return keys_.handleKeyPress(event); }
    void navigateItems(int direction);
    void updateNavigationFocus(const ExplorerItem& item);
    void resetNavigationToCurrentBoard();
    void navigateToFirstItem();
    void navigateToLastItem();
    void handleFolderCollapse(int index, const QList<ExplorerItem>& items);
    void handleFolderExpand(int index, const QList<ExplorerItem>& items);
    void toggleFolder(const QString& path);

    // ---- Operations (BoardExplorerController_Operations.cpp) ----

    // A board "Untitled MM-dd HH:mm" (numbered when taken) in the cursor's folder, opened with
    // its name being edited; 0.1 s later the explorer focuses it and empties its selection.
    void createNewBoard();
    // The cursor's item, or every selected item when the cursor is on one of two or more.
    void deleteCurrentItem();
    void saveWorkspace();
    // The column of buttons beside the tree, of the registered commands.
    std::vector<ExplorerSideButton> sideButtons();

    // ---- Clipboard (BoardExplorerController_Clipboard.cpp) ----

    void handleCut();
    void handleCopy();
    void handlePaste();
    void cutMultipleItems();
    void copyMultipleItems();
    void storeMultipleItemsForPaste(
        const std::vector<Board>& boards, const QList<ExplorerFolder>& folders, bool isCut);
    void clearMultiItemClipboard();
    // A row's Paste item and whether it is enabled.
    void pasteOnBoardRow(const Board& board);
    bool canPasteOnBoardRow() const;
    void pasteOnFolderRow(const QString& path);
    bool canPasteOnFolderRow(const QString& path) const;

    // ---- Drag and drop (BoardExplorerController_Drag.cpp) ----

    // What a drag started on a row carries; the dragged items are marked on the next turn of
    // the event loop.
    std::unique_ptr<QMimeData> startBoardDrag(const Board& board);
    std::unique_ptr<QMimeData> startFolderDrag(const QString& path);
    static bool validateDrop(const QMimeData& data);
    // Moves the dropped boards and folders into the folder ("" with `onRoot` for the empty part
    // of the tree). False when the drop offers nothing to read.
    bool performDrop(const QMimeData& data, const QString& folderPath, bool onRoot);

    // ---- Rows (BoardExplorerController_Rows.cpp) ----

    // A row's indentation: 0 for the root, else the number of "/"-separated components.
    static int pathDepth(const QString& path);
    // Whether the guide line of the level (1 and up) beside a row in or for that folder is lit:
    // all of them when the row itself is lit (hovered, under the cursor, selected, open or a
    // drop target), else those of the active folders.
    static bool isGuideActive(
        const QString& folderPath, int level, bool rowIsLit, const QSet<QString>& activePaths);
    // The folders whose guide lines are lit: those of the open board, the cursor and the
    // hovered path, with every folder above them.
    QSet<QString> activePaths(const std::optional<QString>& hoveredPath);
    // A click on a row (the single-click action; also the first of a double click).
    void clickBoardRow(const Board& board, int index, bool shiftPressed, bool commandPressed);
    void clickFolderRow(
        const ExplorerFolder& folder, int index, bool shiftPressed, bool commandPressed);
    void startRenamingBoard(const Board& board);
    void startRenamingFolder(const ExplorerFolder& folder);
    // Whether the typed name may be committed (the row outlines itself in red otherwise).
    bool isValidBoardName(const Board& board, const QString& name);
    bool isValidFolderName(const ExplorerFolder& folder, const QString& name);
    // True when the rename is done or needs nothing; false keeps the field open.
    bool commitBoardRename(const Board& board, const QString& name);
    bool commitFolderRename(const ExplorerFolder& folder, const QString& name, bool showsError);
    std::vector<ExplorerMenuEntry> boardRowMenu(const Board& board);
    std::vector<ExplorerMenuEntry> folderRowMenu(const ExplorerFolder& folder);

signals:
    void selectionChanged();

private:
    enum class InteractionType { regular, command, shift };

    // BoardExplorerController.cpp
    QList<ExplorerItem> visibleItems();
    void updateKeyMonitor();
    void observeNotifications();
    void stopObservingNotifications();
    void onBoardSelectionEvent(const QVariantMap& userInfo);
    void onFolderSelectionEvent(const QVariantMap& userInfo);
    void openBoard(const QUuid& boardId);
    ExplorerFolder folderOfPath(const QString& path) const;
    bool folderExists(const QString& path);
    // The selection in the order of the visible rows, then the rest sorted.
    std::vector<QUuid> orderedSelectedBoardIds();
    QStringList orderedSelectedFolderPaths();
    void setSelection(QSet<QUuid> boardIds, QSet<QString> folderPaths);

    // _Keys.cpp
    void buildKeyboardHandlers();
    int focusedIndex(const QList<ExplorerItem>& items) const;
    void focusFolderMarked(const ExplorerFolder& folder, bool isExpanded);
    void toggleWithForcedModifier(bool& flag);
    void handleTab();
    void handleEscape();
    void handleReturn();
    void flipFocusToggleLater();

    // _Clipboard.cpp
    void cutOrCopy(bool isCut);
    // The item alone on the clipboard; the several-item clipboard is removed.
    void cutOrCopySingle(const ExplorerItem& item, bool isCut);
    // Cut and dragged items are drawn dimmed while their keys (a board's upper-case id, a
    // folder's path) are in the UI state's drag state.
    void mark(const QStringList& keys);
    void unmark(const QString& key);
    void cutOrCopyMultiple(bool isCut);
    QString pasteTarget() const;
    void copyItem(const ExplorerItem& item, const QString& target);
    void moveBoard(const QUuid& boardId, const QString& target);
    bool moveFolderUnlessInside(const QString& path, const QString& target);
    // At least one id, and a board for each.
    bool allBoardsExist(const std::vector<QUuid>& boardIds) const;
    void pasteSingleItem(const QString& target, bool isRow);

    // _Drag.cpp
    std::unique_ptr<QMimeData> startDrag(bool rowIsSelected, ExplorerDragPayload::Item rowItem);
    void applyDroppedItem(
        const ExplorerDragPayload::Item& item, const QString& target, bool onRoot);

    // _Rows.cpp
    void focusRowItem(const ExplorerItem& item);
    void boardRowCutOrCopy(const Board& board, bool isCut);
    void boardRowDuplicate(const Board& board);
    void duplicateBoard(const Board& board);
    void boardRowDelete(const Board& board);
    void folderRowCutOrCopy(const ExplorerFolder& folder, bool isCut, bool multiple);
    void duplicateFolder(const ExplorerFolder& folder);
    void folderRowNewBoard(const ExplorerFolder& folder);
    void folderRowNewFolder(const ExplorerFolder& folder);
    void folderRowDelete(const ExplorerFolder& folder, bool multiple);
    QStringList collectSubfolders(const QString& path);
    void expandAllSubfolders(const ExplorerFolder& folder);
    void collapseAllSubfolders(const ExplorerFolder& folder);

    BoardManager& boardManager_;
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
    LeftToolbarManager& leftToolbarManager_;
    CommandRegistry& commandRegistry_;
    const Clock& clock_;
    CommandPalettePages* commandPalette_;
    ExplorerMultiItemClipboard multiItemClipboard_;
    DelayedSteps steps_;

    // The view state, living while the explorer is on screen.
    std::optional<int> lastClickIndex_;
    std::optional<int> lastCommandClickIndex_;
    std::optional<int> lastShiftClickIndex_;
    InteractionType lastInteractionType_ = InteractionType::regular;
    QSet<QUuid> selectedBoardIds_;
    QSet<QString> selectedFolderPaths_;
    bool isShiftKeyPressed_ = false;
    bool isCommandKeyPressed_ = false;

    bool isShown_ = false;
    std::unique_ptr<ExplorerKeyMonitor> monitor_;
    std::vector<QMetaObject::Connection> observations_;
    ExplorerKeyTable keys_;
};
