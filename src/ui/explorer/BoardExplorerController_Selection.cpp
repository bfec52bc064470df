// The multi-selection: clicks with and without Shift and Ctrl, ranges over the visible rows,
// the keyboard's toggle of the cursor's row, and Ctrl+A.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardNavigation.h"
#include "models/CommandIds.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QGuiApplication>

#include <algorithm>

// Keeps the sets of selected boards and folders, and remembers enough about earlier clicks to
// extend them. Plain, Shift and Ctrl interactions each record their row index, and
// lastInteractionType_ tells the next Shift which of these to start from. The click handlers and
// the keyboard's toggleSelection share that state, so a range can begin with the mouse and go on
// with the keyboard. Indexes refer to visibleItems() at the time of use, and several paths also
// open a board so that the open one follows the selection.
void BoardExplorerController::openBoard(const QUuid& boardId)
{
    commandRegistry_.runner().run(SelectBoard { boardId });
}

void BoardExplorerController::clearSelection()
{
    setSelection({}, {});
}

void BoardExplorerController::toggleBoardSelection(const QUuid& boardId)
{
    // remove returns false when the id was not in the set, and that is the case in which it must
    // be added.
    if (!selectedBoardIds_.remove(boardId))
        selectedBoardIds_.insert(boardId);
    emit selectionChanged();
    const std::optional<QUuid> open = boardManager_.selectedBoardId();
    // Keeps the open board inside the selection. With A open and A and B selected, toggling A off
    // opens B. Nothing is opened if the selection is now empty or no board was open.
    if (!selectedBoardIds_.isEmpty() && open && !selectedBoardIds_.contains(*open))
        openBoard(orderedSelectedBoardIds().front());
}

void BoardExplorerController::toggleFolderSelection(const QString& folderPath)
{
    if (!selectedFolderPaths_.remove(folderPath))
        selectedFolderPaths_.insert(folderPath);
    emit selectionChanged();
}

// Adds every visible row between the two indexes, in either order, and removes nothing. The ends
// are clamped: from 6 to 2 with five rows covers rows 2 to 4. An empty list adds nothing but still
// emits the signal.
void BoardExplorerController::addSelectionRange(int from, int to)
{
    const QList<ExplorerItem> items = visibleItems();
    const int last = std::min(std::max(from, to), int(items.size()) - 1);
    for (int i = std::max(0, std::min(from, to)); i <= last; ++i) {
        const ExplorerItem& item = items[i];
        if (item.isFolder())
            selectedFolderPaths_.insert(item.asFolder().path);
        else
            selectedBoardIds_.insert(item.asBoard().id);
    }
    emit selectionChanged();
}

// Replaces the whole selection with the range, then opens at most one board from it.
void BoardExplorerController::selectRange(int from, int to)
{
    selectedBoardIds_.clear();
    selectedFolderPaths_.clear();
    addSelectionRange(from, to);
    const QList<ExplorerItem> items = visibleItems();
    const std::optional<QUuid> open = boardManager_.selectedBoardId();
    const int last = std::min(std::max(from, to), int(items.size()) - 1);
    for (int i = std::max(0, std::min(from, to)); i <= last; ++i) {
        // Folders and the board already open are passed over, so the first other board in the
        // range is the one opened.
        if (items[i].isBoard() && items[i].asBoard().id != open) {
            openBoard(items[i].asBoard().id);
            return;
        }
    }
}

// Takes only folders from the range and leaves the selected boards alone; handleFolderSelection
// clears those beforehand.
void BoardExplorerController::selectFolderRange(int from, int to)
{
    selectedFolderPaths_.clear();
    const QList<ExplorerItem> items = visibleItems();
    const int last = std::min(std::max(from, to), int(items.size()) - 1);
    for (int i = std::max(0, std::min(from, to)); i <= last; ++i) {
        if (items[i].isFolder())
            selectedFolderPaths_.insert(items[i].asFolder().path);
    }
    emit selectionChanged();
}

// Shift extends from the last Shift or Ctrl row if that was the latest interaction, and otherwise
// from the last plain click. A plain click on row 2 and Shift on row 5 select 2 to 5, and Shift on
// row 8 then adds 5 to 8.
void BoardExplorerController::handleBoardSelection(
    const QUuid& boardId, int index, bool shiftPressed, bool commandPressed)
{
    if (commandPressed && shiftPressed) {
        if (lastCommandClickIndex_)
            addSelectionRange(*lastCommandClickIndex_, index);
        else
            toggleBoardSelection(boardId);
        // Counts as a Ctrl interaction but leaves lastCommandClickIndex_ alone, so further
        // Ctrl+Shift clicks start from the same row.
        lastInteractionType_ = InteractionType::command;
        lastShiftClickIndex_ = index;
    } else if (commandPressed) {
        toggleBoardSelection(boardId);
        lastCommandClickIndex_ = index;
        lastInteractionType_ = InteractionType::command;
    } else if (shiftPressed) {
        selectedFolderPaths_.clear();
        if (lastInteractionType_ == InteractionType::shift && lastShiftClickIndex_) {
            addSelectionRange(*lastShiftClickIndex_, index);
        } else if (lastInteractionType_ == InteractionType::command && lastCommandClickIndex_) {
            addSelectionRange(*lastCommandClickIndex_, index);
        } else {
            selectedBoardIds_.clear();
            // With no earlier plain click the range is just the clicked row.
            selectRange(lastClickIndex_.value_or(index), index);
        }
        lastShiftClickIndex_ = index;
        lastInteractionType_ = InteractionType::shift;
    } else {
        setSelection({ boardId }, {});
        lastClickIndex_ = index;
        lastInteractionType_ = InteractionType::regular;
    }
}

// Follows the same anchors as handleBoardSelection, with the roles of boards and folders swapped.
void BoardExplorerController::handleFolderSelection(
    const QString& folderPath, int index, bool shiftPressed, bool commandPressed)
{
    if (commandPressed && shiftPressed) {
        if (lastCommandClickIndex_)
            addSelectionRange(*lastCommandClickIndex_, index);
        else
            toggleFolderSelection(folderPath);
        lastInteractionType_ = InteractionType::command;
        lastShiftClickIndex_ = index;
    } else if (commandPressed) {
        toggleFolderSelection(folderPath);
        lastCommandClickIndex_ = index;
        lastInteractionType_ = InteractionType::command;
    } else if (shiftPressed) {
        selectedBoardIds_.clear();
        if (lastInteractionType_ == InteractionType::shift && lastShiftClickIndex_) {
            addSelectionRange(*lastShiftClickIndex_, index);
        } else if (lastInteractionType_ == InteractionType::command && lastCommandClickIndex_) {
            addSelectionRange(*lastCommandClickIndex_, index);
        } else {
            // The fresh range takes folders only and opens no board, whereas the extending
            // branches above add boards in the range too.
            selectFolderRange(lastClickIndex_.value_or(index), index);
        }
        lastShiftClickIndex_ = index;
        lastInteractionType_ = InteractionType::shift;
    } else {
        setSelection({}, { folderPath });
        lastClickIndex_ = index;
        lastInteractionType_ = InteractionType::regular;
    }
}

// Applies the click rules to the cursor's row, with modifiers read from the keyboard. Unlike the
// click handlers, extending with Shift doesn't first clear the other kind of item.
void BoardExplorerController::toggleSelection()
{
    const QList<ExplorerItem> items = visibleItems();
    // A negative index means the cursor is on no visible row, so there is nothing to toggle.
    const int p = focusedIndex(items);
    if (p < 0)
        return;
    const ExplorerItem& item = items[p];
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    // Either source is enough: Qt's current modifiers or the flag the controller keeps itself.
    const bool shiftHeld = held.testFlag(Qt::ShiftModifier) || isShiftKeyPressed_;
    const bool commandHeld = held.testFlag(Qt::ControlModifier) || isCommandKeyPressed_;

    auto toggleItem = [&] {
        if (item.isFolder())
            toggleFolderSelection(item.asFolder().path);
        else
            toggleBoardSelection(item.asBoard().id);
    };
    if (!shiftHeld && !commandHeld) {
        if (item.isFolder()) {
            setSelection({}, { item.asFolder().path });
            // Without modifiers a folder is selected and also expanded or collapsed, as with a
            // plain click.
            toggleFolder(item.asFolder().path);
        } else {
            setSelection({ item.asBoard().id }, {});
            if (boardManager_.selectedBoardId() != item.asBoard().id)
                openBoard(item.asBoard().id);
        }
        lastClickIndex_ = p;
        lastInteractionType_ = InteractionType::regular;
    } else if (shiftHeld && !commandHeld) {
        if (lastInteractionType_ == InteractionType::shift && lastShiftClickIndex_)
            addSelectionRange(*lastShiftClickIndex_, p);
        else if (lastInteractionType_ == InteractionType::command && lastCommandClickIndex_)
            addSelectionRange(*lastCommandClickIndex_, p);
        else
            selectRange(lastClickIndex_.value_or(p), p);
        lastShiftClickIndex_ = p;
        lastInteractionType_ = InteractionType::shift;
    } else if (shiftHeld) {
        if (lastCommandClickIndex_)
            addSelectionRange(*lastCommandClickIndex_, p);
        else
            toggleItem();
        lastShiftClickIndex_ = p;
        lastInteractionType_ = InteractionType::command;
    } else {
        toggleItem();
        lastCommandClickIndex_ = p;
        lastInteractionType_ = InteractionType::command;
    }
}

void BoardExplorerController::selectAllBoards()
{
    uiManager_.setFocusedElement(FocusedElement::boardExplorer);
    const QList<ExplorerItem> items = visibleItems();
    QSet<QUuid> boardIds;
    QSet<QString> folderPaths;
    boardIds.reserve(items.size());
    for (const ExplorerItem& item : items) {
        if (item.isFolder())
            folderPaths.insert(item.asFolder().path);
        else
            boardIds.insert(item.asBoard().id);
    }
    setSelection(std::move(boardIds), std::move(folderPaths));
    // A board is opened only when none is open and the top row is a board; with a folder on top
    // nothing is opened.
    if (!boardManager_.selectedBoardId() && !items.isEmpty() && items.front().isBoard())
        openBoard(items.front().asBoard().id);
}
