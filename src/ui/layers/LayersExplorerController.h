#pragma once

#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "models/Annotation.h"
#include "models/Keybinding.h"
#include "platform/ModifierFlags.h"
#include "ui/contextmenu/ContextMenuEntry.h"
#include "ui/explorershared/ExplorerKeyTable.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class AnnotationReader;
class Clock;
class ExplorerKeyMonitor;
class LeftToolbarManager;
class QKeyEvent;
class QMimeData;
class GestureState;
class LayerEditing;
class ReversedLayers;
class UIManager;

// What the layers explorer works with; everything must outlive the explorer.
struct LayersExplorerPeers {
    AnnotationManager& annotationManager;
    UIManager& uiManager;
    LeftToolbarManager& leftToolbarManager;
    const CommandRegistry& commandRegistry;
    const Clock& clock;
    // The keys held on the canvas, which a click on a row reads too; none: only the event's.
    const GestureState* gesture = nullptr;
};

// One entry of the column beside the layers list: a command's button, or a divider. A button
// whose command is not registered is left out; dividers always stay.
struct LayersSideButton {
    QString commandId; // empty for a divider
    std::optional<QString> symbolName; // shown instead of the command's own glyph
    double width = 24;
    std::function<void()> action;

    bool isDivider() const { return commandId.isEmpty(); }
};

// The layers explorer without its widgets: the open board's items listed top-most first, the
// click selection and its anchors, the rows' clicks, renaming and hover, the keyboard while the
// explorer has the focus, reordering by dragging rows, and the rows' context menus. Indices are
// display indices (row 0 shows the top-most item), read against the store as it is at the moment
// of use and never adjusted when it changes. Commands are found by id and used only when of the
// expected class; a missing one does nothing. "The member a set yields first" is the top-most of
// its items on the board. Main thread only.
//
// While shown (appear() to disappear()) it observes "DragOperationEnded" and
// "DragOperationCancelled", and while it also has the keyboard focus it watches key presses
// ahead of the program's key monitor.
class LayersExplorerController : public QObject {
    Q_OBJECT
public:
    enum class SelectionInteractionType { regular, command, shift };

    static constexpr double doubleGInterval = ExplorerKeyTable::doubleGInterval;
    static constexpr double focusScrollDelay = 0.15; // seconds
    static constexpr double selectionScrollDelay = 0.1; // seconds

    explicit LayersExplorerController(LayersExplorerPeers peers, QObject* parent = nullptr);
    ~LayersExplorerController() override;

    // The store's read side, for the rows that show the board.
    const AnnotationReader& board() const { return board_; }

    // ---- Shown and hidden, reactions (LayersExplorerController.cpp) ----

    void appear();
    void disappear();
    bool isMonitoringKeys() const { return monitor_ != nullptr; }
    DelayedSteps& delayedSteps() { return steps_; }

    std::optional<int> lastClickIndex() const { return lastClickIndex_; }
    std::optional<int> lastCommandClickIndex() const { return lastCommandClickIndex_; }
    std::optional<int> lastShiftClickIndex() const { return lastShiftClickIndex_; }
    SelectionInteractionType lastInteractionType() const { return lastInteractionType_; }
    const QSet<QUuid>& highlightedAnnotations() const { return highlightedAnnotations_; }

    // ---- Selection (LayersExplorerController.cpp) ----

    // A click on the row at the display index, with the event's modifiers.
    void selectElement(const Annotation& annotation, int index, ModifierFlags eventModifiers);
    // Brings the anchor in step with a new store selection.
    void syncSelectionState(const QSet<QUuid>& selection);
    // Adds the rows from one index to the other, both included, to the selection as one change;
    // rows outside the list are skipped.
    void addSelectionRange(int from, int to);

    // ---- Rows (LayersExplorerController_Rows.cpp) ----

    bool isRowDragged(const QUuid& id) const;
    bool isRowFocused(const QUuid& id) const;
    bool isRenaming(const QUuid& id) const;
    void clickRow(const Annotation& annotation, int index, ModifierFlags eventModifiers);
    void doubleClickRow(const Annotation& annotation);
    // A click on the list where no row is.
    void clickListArea();
    // The row's own hover; the highlight stays when the pointer leaves.
    void hoverRow(const Annotation& annotation, bool entering);
    static bool isValidName(const QString& name) { return !name.isEmpty(); }
    // Commits a typed name; false (the field stays open) when the item is gone.
    bool renameAnnotation(const Annotation& annotation, const QString& name);
    void exitRename(const Annotation& annotation);
    // Makes the row's item the only selection, with the move tool and the explorer focused on it.
    void selectAnnotation(const Annotation& annotation);
    std::vector<LayersSideButton> sideButtons();

    // ---- Keys (LayersExplorerController_Keys.cpp) ----

    // The 22 keys of the explorer's table (key code and named modifiers).
    const QHash<Keybinding, std::function<void()>>& keyboardHandlers() const
    {
        return keys_.handlers();
    }
    // The keys the key dispatcher leaves to the explorer while it has the focus: the table less
    // Alt+Up and Alt+Down, plus the lone G.
    static const QSet<Keybinding>& reservedKeybindings();
    // A key press while the explorer may have the focus: true when the explorer used it.
    bool handleKeyPress(const QKeyEvent& event) { return keys_.handleKeyPress(event); }
    void navigateItems(int direction);
    void navigateToFirstItem();
    void navigateToLastItem();
    // The focused row as a click, with Shift held when asked or held.
    void toggleSelection(bool withShift = false);
    void deleteSelectedLayers();
    void moveFocusedLayer(int direction);
    void handleCut();
    void handleCopy();
    void handlePaste();

    // ---- Dragging rows (LayersExplorerController_Drag.cpp) ----

    bool isDragging() const { return isDragging_; }
    std::optional<QUuid> draggedItem() const { return draggedItem_; }
    std::optional<int> dropTargetIndex() const { return dropTargetIndex_; }
    bool isBottomDropTarget() const { return isBottomDropTarget_; }
    // Starts a row's drag; the drag carries the item's id as text.
    std::unique_ptr<QMimeData> startDrag(const Annotation& annotation);
    void resetDragState();
    // The row's drop target. A drag without text is refused and cancels the drag.
    bool validateRowDrop(const QMimeData& data);
    void rowDropEntered(int targetIndex);
    void rowDropExited(int targetIndex);
    bool performRowDrop(int targetIndex);
    // The zone below the last row.
    static bool validateBottomDrop(const QMimeData& data);
    void bottomDropEntered();
    void bottomDropExited();
    bool performBottomDrop();

    // ---- Menus (LayersExplorerController_Menu.cpp) ----

    // The row's context menu, built afresh from the store's selection of this moment.
    std::vector<ContextMenuEntry> layerRowMenu(const Annotation& annotation);

signals:
    // The view state changed (anchors, drag state, highlight copy): the list redraws.
    void stateChanged();
    // Asks the list to bring the row of the item into view, centred.
    void scrollRequested(const QUuid& id, bool animated);

private:
    // LayersExplorerController.cpp
    void updateKeyMonitor();
    void onSelectionChanged();
    void onDragOperationEnded();
    // The top-most of the ids that is on the board.
    std::optional<QUuid> topMost(const QSet<QUuid>& ids) const;
    bool isShiftHeld(ModifierFlags eventModifiers) const;
    bool isCommandHeld(ModifierFlags eventModifiers) const;
    void applySelectionClick(const Annotation& annotation, int index, bool shift, bool command);
    void ensureMoveTool();
    // Store indices of the selected items on the board, ascending.
    std::vector<qsizetype> selectedStoreIndices() const;

    // _Keys.cpp
    void buildKeyboardHandlers();
    const Annotation* focusedLayer() const;
    void setCursor(const QUuid& id, std::optional<int> clickIndex);
    void shiftToggle();
    void handleEscape();
    void handleReturn();
    void handleTab();
    void selectFocusedIfUnselected();

    // Runs the rows' commands; the rows change the board through editing_ and read it through
    // board_, both the same store.
    AnnotationManager& annotationManager_;
    LayerEditing& editing_;
    const AnnotationReader& board_;
    UIManager& uiManager_;
    LeftToolbarManager& leftToolbarManager_;
    const CommandRegistry& commandRegistry_;
    const Clock& clock_;
    const GestureState* gesture_;
    DelayedSteps steps_;

    // The view state, living while the explorer is on screen.
    std::optional<int> lastClickIndex_;
    std::optional<int> lastCommandClickIndex_;
    std::optional<int> lastShiftClickIndex_;
    SelectionInteractionType lastInteractionType_ = SelectionInteractionType::regular;
    QSet<QUuid> highlightedAnnotations_;
    bool isDragging_ = false;
    std::optional<QUuid> draggedItem_;
    std::optional<int> dropTargetIndex_;
    bool isBottomDropTarget_ = false;

    bool isShown_ = false;
    std::unique_ptr<ExplorerKeyMonitor> monitor_;
    std::vector<QMetaObject::Connection> observations_;
    ExplorerKeyTable keys_;
};
