// The explorer's keys: moving the cursor, folding, selecting, renaming, creating, deleting and
// the clipboard, while the board explorer has the keyboard focus.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardCreation.h"
#include "commands/FocusLeftToolbarContentCommand.h"
#include "models/CommandIds.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "store/BoardManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"

#include <QKeyEvent>

namespace {

// The 28 keys, in the order of the table.
const std::vector<Keybinding>& tableKeys()
{
    using ExplorerKeys::key, ExplorerKeys::shift, ExplorerKeys::control, ExplorerKeys::command;
    static const std::vector<Keybinding> keys {
        key(126), key(125), key(123), key(124), // arrows
        key(40), key(38), key(4), key(37), // K J H L
        key(35, control), key(45, control), // Super+Alt+P, Super+Alt+N
        key(49), key(49, shift), key(49, command), // Space
        key(31), key(31, shift), key(31, command), // O
        key(0, command), // Ctrl+A
        key(48), key(53), key(36), // Tab, Escape, Return
        key(45, command), key(45, command | shift), // Ctrl+N, Ctrl+Shift+N
        key(5, shift), // Shift+G
        key(51, command), // Ctrl+Backspace
        key(1, command | shift), // Ctrl+Shift+S
        key(7, command), key(8, command), key(9, command), // Ctrl+X, C, V
    };
    return keys;
}

} // namespace

const QSet<Keybinding>& BoardExplorerController::reservedKeybindings()
{
    // Built from the same list that buildKeyboardHandlers() binds, so a key added to the table is
    // reserved as well.
    static const QSet<Keybinding> keys(tableKeys().cbegin(), tableKeys().cend());
    return keys;
}

void BoardExplorerController::buildKeyboardHandlers()
{
    // Actions belong to keys by position alone, so this list must have the length and order of
    // tableKeys(). The 23rd key, Shift+G, gets the 23rd action, navigateToLastItem(); an entry
    // inserted in only one list would shift every later key to the wrong action.
    const std::vector<std::function<void()>> actions {
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { handleFolderCollapse(focusedIndex(visibleItems()), visibleItems()); },
        [this] { handleFolderExpand(focusedIndex(visibleItems()), visibleItems()); },
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { handleFolderCollapse(focusedIndex(visibleItems()), visibleItems()); },
        [this] { handleFolderExpand(focusedIndex(visibleItems()), visibleItems()); },
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { toggleSelection(); },
        [this] { toggleWithForcedModifier(isShiftKeyPressed_); },
        [this] { toggleWithForcedModifier(isCommandKeyPressed_); },
        [this] { toggleSelection(); },
        [this] { toggleWithForcedModifier(isShiftKeyPressed_); },
        [this] { toggleWithForcedModifier(isCommandKeyPressed_); },
        [this] { selectAllBoards(); },
        [this] { handleTab(); },
        [this] { handleEscape(); },
        [this] { handleReturn(); },
        [this] { createNewBoard(); },
        [this] { commandRegistry_.runner().runRegistered(CommandId::createFolder); },
        [this] { navigateToLastItem(); },
        [this] { deleteCurrentItem(); },
        [this] { saveWorkspace(); },
        [this] { handleCut(); },
        [this] { handleCopy(); },
        [this] { handlePaste(); },
    };
    // Going to the first item is passed separately because the lone G is not among the 28 keys.
    keys_.set(tableKeys(), actions, [this] { navigateToFirstItem(); });
}

// Gives -1 without a cursor, and also when the cursor's item is not among the rows, for example
// after its folder was collapsed. Callers must handle -1 before indexing.
int BoardExplorerController::focusedIndex(const QList<ExplorerItem>& items) const
{
    const std::optional<ExplorerItem>& focus = uiManager_.navigationFocus();
    if (!focus)
        return -1;
    return int(items.indexOf(*focus));
}

void BoardExplorerController::navigateItems(int direction)
{
    const QList<ExplorerItem> items = visibleItems();
    if (items.isEmpty())
        return;
    const int index = focusedIndex(items);
    // With no usable position there is nothing to step from, so this key press only puts the
    // cursor back on a row.
    if (index < 0) {
        resetNavigationToCurrentBoard();
        return;
    }
    const int count = int(items.size());
    // Wraps at both ends. The second addition is needed because % keeps the sign in C++: with 5
    // rows, up from row 0 gives -1 % 5 = -1, then 4; down from row 4 gives 5 % 5 = 0.
    const int next = ((index + direction) % count + count) % count;
    uiManager_.setNavigationFocus(items[next]);
}

// Opens the folders above the item before the cursor is set, so that the cursor lands on a row
// that is shown.
void BoardExplorerController::updateNavigationFocus(const ExplorerItem& item)
{
    uiManager_.expandAllParentFolders(item.isFolder() ? item.asFolder().path : item.asBoard().path);
    uiManager_.setNavigationFocus(item);
}

// Picks the open board only if its row is visible now; one hidden in a collapsed folder is not
// revealed, and the first row is taken instead. With no rows the cursor stays as it was.
void BoardExplorerController::resetNavigationToCurrentBoard()
{
    const QList<ExplorerItem> items = visibleItems();
    if (const std::optional<QUuid> open = boardManager_.selectedBoardId()) {
        if (const std::optional<Board> board = boardManager_.getBoard(*open)) {
            const ExplorerItem item = ExplorerItem::board(*board);
            if (items.contains(item)) {
                updateNavigationFocus(item);
                return;
            }
        }
    }
    if (!items.isEmpty())
        updateNavigationFocus(items.front());
}

// The flip waits for a later turn of the event loop, after the caller's cursor change. The UI
// manager is the context object, so the call is dropped if it is destroyed first.
void BoardExplorerController::flipFocusToggleLater()
{
    QMetaObject::invokeMethod(
        &uiManager_, [ui = &uiManager_] { ui->setFocusToggle(!ui->focusToggle()); },
        Qt::QueuedConnection);
}

void BoardExplorerController::navigateToFirstItem()
{
    const QList<ExplorerItem> items = visibleItems();
    if (items.isEmpty())
        return;
    updateNavigationFocus(items.front());
    flipFocusToggleLater();
}

void BoardExplorerController::navigateToLastItem()
{
    const QList<ExplorerItem> items = visibleItems();
    if (items.isEmpty())
        return;
    updateNavigationFocus(items.back());
    flipFocusToggleLater();
}

// Expects the state the folder has after the toggle. The two branches differ by where the key was
// pressed: on the folder itself the cursor already equals it, while collapsing from a row below
// moves the cursor up to it.
void BoardExplorerController::focusFolderMarked(const ExplorerFolder& folder, bool isExpanded)
{
    const ExplorerItem marked = ExplorerItem::folder(folder.path, folder.name, isExpanded);
    // Folders are equal whatever their flag says: assign so that the cursor shows the new one.
    if (uiManager_.navigationFocus() == marked)
        uiManager_.assignNavigationFocus(marked);
    else
        uiManager_.setNavigationFocus(marked);
}

void BoardExplorerController::handleFolderCollapse(int index, const QList<ExplorerItem>& items)
{
    if (index < 0 || index >= items.size())
        return;
    // Searches upwards from the cursor. With the rows "a" (expanded), "a/b" (collapsed) and a
    // board in "a", collapsing from the board skips "a/b", closes "a" and puts the cursor there.
    // Without an expanded folder at or above the cursor nothing changes.
    for (int i = index; i >= 0; --i) {
        const ExplorerItem& item = items[i];
        if (!item.isFolder() || !uiManager_.expandedFolders().contains(item.asFolder().path))
            continue;
        // The focused item itself only when it is an expanded folder; else the nearest above.
        const ExplorerFolder folder = item.asFolder();
        toggleFolder(folder.path);
        focusFolderMarked(folder, false);
        return;
    }
}

// Acts only on a collapsed folder under the cursor; a board, an expanded folder or the index -1
// leaves everything as it is.
void BoardExplorerController::handleFolderExpand(int index, const QList<ExplorerItem>& items)
{
    if (index < 0 || index >= items.size() || !items[index].isFolder())
        return;
    const ExplorerFolder folder = items[index].asFolder();
    if (uiManager_.expandedFolders().contains(folder.path))
        return;
    toggleFolder(folder.path);
    focusFolderMarked(folder, true);
}

void BoardExplorerController::toggleFolder(const QString& path)
{
    std::set<QString> expanded = uiManager_.expandedFolders();
    // erase() returns how many entries it removed, so 0 means that the folder was collapsed and
    // has to be added.
    if (!expanded.erase(path))
        expanded.insert(path);
    uiManager_.setExpandedFolders(std::move(expanded));
    // Folding changes which rows are visible, so the cached list must go before anyone asks for
    // the rows again, as the cursor methods do.
    uiManager_.invalidateVisibleItemsCache();
}

// The flag is one of the modifier members, passed by reference and raised just for this call,
// since toggleSelection() takes no modifier argument. Afterwards it is always false, whatever it
// was before.
void BoardExplorerController::toggleWithForcedModifier(bool& flag)
{
    flag = true;
    toggleSelection();
    flag = false;
}

void BoardExplorerController::handleTab()
{
    if (leftToolbarManager_.content() != LeftToolbarContent::boards)
        return;
    commandRegistry_.runner().runRegistered(CommandId::focusLayersExplorer);
}

// Undoes one layer for each press. With a rename open and a cursor set, the first press ends the
// rename, the second removes the cursor, and the third gives up the focus and turns annotating on.
void BoardExplorerController::handleEscape()
{
    if (uiManager_.renamingState()) {
        uiManager_.setRenamingState(std::nullopt);
    } else if (!uiManager_.navigationFocus()) {
        uiManager_.setFocusedElement(FocusedElement::none);
        uiManager_.setIsAnnotating(true);
    } else {
        uiManager_.setNavigationFocus(std::nullopt);
    }
}

void BoardExplorerController::handleReturn()
{
    const std::optional<ExplorerItem>& focus = uiManager_.navigationFocus();
    // An open rename is left alone, so Return here cannot restart it or switch it to another item.
    if (uiManager_.renamingState() || !focus)
        return;
    // Only opens the name field; the new name is applied later by commitBoardRename() or
    // commitFolderRename(). Boards are identified by id and folders by path.
    uiManager_.setRenamingState(
        RenamingState { focus->isBoard() ? RenamableItem::board(focus->asBoard().id)
                                         : RenamableItem::folder(focus->asFolder().path) });
}
