// The explorer's keys while it has the keyboard focus: moving the cursor, selecting, renaming,
// deleting, moving a layer one step, and cut, copy and paste.

#include "ui/layers/LayersExplorerController.h"

#include "commands/CommandRunner.h"
#include "models/CommandIds.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/UuidText.h"
#include "store/AnnotationReader.h"
#include "store/LayerEditing.h"
#include "store/LeftToolbarManager.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"
#include "ui/explorershared/ExplorerKeyMonitor.h"
#include "ui/layers/ReversedLayers.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The 22 keys, in the order of the table.
const std::vector<Keybinding>& tableKeys()
{
    using ExplorerKeys::key, ExplorerKeys::shift, ExplorerKeys::control, ExplorerKeys::option,
        ExplorerKeys::command;
    // buildKeyboardHandlers lists its actions in this same order, so a key added, removed or moved
    // here needs the same change there.
    static const std::vector<Keybinding> keys {
        key(126), key(125), // Up, Down
        key(40), key(38), // K, J
        key(35, control), key(45, control), // Super+Alt+P, Super+Alt+N
        key(49), key(49, shift), key(49, command), // Space
        key(31), key(31, shift), key(31, command), // O
        key(5, shift), // Shift+G
        key(53), key(36), // Escape, Return
        key(51, command), // Ctrl+Backspace
        key(126, option), key(125, option), // Alt+Up, Alt+Down
        key(48), // Tab
        key(7, command), key(8, command), key(9, command), // Ctrl+X, C, V
    };
    return keys;
}

// Reads the keyboard at the moment of the call, because the table's handlers take no event that
// could carry the modifiers.
ModifierFlags currentModifiers()
{
    return KeyCode::modifierFlags(QGuiApplication::keyboardModifiers());
}

} // namespace

const QSet<Keybinding>& LayersExplorerController::reservedKeybindings()
{
    static const QSet<Keybinding> keys = [] {
        using ExplorerKeys::key, ExplorerKeys::option;
        // Starts from the table so that a new key is reserved without a second edit: 22 keys, less
        // two, plus the lone G, make 21.
        QSet<Keybinding> set(tableKeys().cbegin(), tableKeys().cend());
        set.remove(key(126, option));
        set.remove(key(125, option));
        set.insert(key(ExplorerKeys::gKeyCode));
        return set;
    }();
    return keys;
}

void LayersExplorerController::buildKeyboardHandlers()
{
    // One action for each entry of tableKeys(), matched by position: the seventh key is Space and
    // the seventh action toggles the selection. The jump to the first item has no key in the table
    // and is handed over separately.
    const std::vector<std::function<void()>> actions {
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { navigateItems(-1); },
        [this] { navigateItems(+1); },
        [this] { toggleSelection(); },
        [this] { shiftToggle(); },
        [this] { toggleSelection(); },
        [this] { toggleSelection(); },
        [this] { shiftToggle(); },
        [this] { toggleSelection(); },
        [this] { navigateToLastItem(); },
        [this] { handleEscape(); },
        [this] { handleReturn(); },
        [this] { deleteSelectedLayers(); },
        [this] { moveFocusedLayer(+1); },
        [this] { moveFocusedLayer(-1); },
        [this] { handleTab(); },
        [this] { handleCut(); },
        [this] { handleCopy(); },
        [this] { handlePaste(); },
    };
    keys_.set(tableKeys(), actions, [this] { navigateToFirstItem(); });
}

// Null when there is no cursor or its item has left the board. The pointer leads into the store's
// own list, so callers copy the layer or its id before changing the store.
const Annotation* LayersExplorerController::focusedLayer() const
{
    const std::optional<QUuid>& focus = uiManager_.layersFocus();
    if (!focus)
        return nullptr;
    const std::optional<qsizetype> index = board_.indexOfAnnotation(*focus);
    return index ? &board_.annotations()[size_t(*index)] : nullptr;
}

void LayersExplorerController::setCursor(const QUuid& id, std::optional<int> clickIndex)
{
    uiManager_.setLayersFocus(id);
    // Without an index the click anchor stays where it was.
    if (clickIndex)
        lastClickIndex_ = clickIndex;
    editing_.setHighlightedAnnotations({ id });
}

void LayersExplorerController::navigateItems(int direction)
{
    const ReversedLayers layers(board_);
    const int count = layers.count();
    if (count == 0)
        return;
    const std::optional<QUuid>& focus = uiManager_.layersFocus();
    // With no cursor yet, the first press lands on the top row whichever the direction, and
    // highlights nothing.
    if (!focus) {
        uiManager_.setLayersFocus(layers.at(0).id);
        return;
    }
    const std::optional<int> index = layers.displayIndexOf(*focus);
    // Wraps at both ends. The second addition is needed because % keeps the sign in C++: with five
    // rows, going up from row 0 gives (-1 % 5 + 5) % 5 = 4. A cursor whose item is gone restarts
    // at row 0.
    const int target = index ? ((*index + direction) % count + count) % count : 0;
    setCursor(layers.at(target).id, std::nullopt);
}

void LayersExplorerController::navigateToFirstItem()
{
    const ReversedLayers layers(board_);
    if (layers.count() == 0)
        return;
    // Unlike a single step with navigateItems, a jump to either end also moves the click anchor.
    setCursor(layers.at(0).id, 0);
    emit stateChanged();
}

void LayersExplorerController::navigateToLastItem()
{
    const ReversedLayers layers(board_);
    if (layers.count() == 0)
        return;
    setCursor(layers.at(layers.count() - 1).id, layers.count() - 1);
    emit stateChanged();
}

void LayersExplorerController::toggleSelection(bool withShift)
{
    const Annotation* layer = focusedLayer();
    if (!layer)
        return;
    const Annotation focused = *layer; // the store's list may change below
    ensureMoveTool();
    const int index = ReversedLayers(board_).displayIndexOf(focused.id).value_or(0);
    // Shift counts when the caller asks for it or when it is held; command counts only when held.
    const ModifierFlags modifiers = currentModifiers();
    applySelectionClick(
        focused, index, withShift || isShiftHeld(modifiers), isCommandHeld(modifiers));
    emit stateChanged();
}

void LayersExplorerController::shiftToggle()
{
    toggleSelection(true);
}

void LayersExplorerController::handleEscape()
{
    // Each press undoes one level: first the rename, then the cursor, and only with neither left
    // does the explorer give up the focus and annotating resume.
    if (uiManager_.renamingState()) {
        uiManager_.setRenamingState(std::nullopt);
    } else if (!uiManager_.layersFocus()) {
        uiManager_.setFocusedElement(FocusedElement::none);
        uiManager_.setIsAnnotating(true);
    } else {
        uiManager_.setLayersFocus(std::nullopt);
    }
}

void LayersExplorerController::handleReturn()
{
    // A rename in progress is left alone, so Return does not start it over.
    if (uiManager_.renamingState())
        return;
    const Annotation* layer = focusedLayer();
    if (!layer)
        return;
    const Annotation focused = *layer;
    ensureMoveTool();
    // The layer joins the selection instead of replacing it, so other selected layers stay
    // selected.
    if (!board_.selectedAnnotations().contains(focused.id))
        editing_.addToSelectedAnnotations(focused);
    uiManager_.setRenamingState(RenamingState { RenamableItem::annotation(focused.id) });
}

void LayersExplorerController::handleTab()
{
    // Tab does nothing unless the left toolbar is showing the layers.
    if (leftToolbarManager_.content() != LeftToolbarContent::layers)
        return;
    commandRegistry_.runner().runRegistered(CommandId::focusBoardExplorer);
}

// Deletion, cut and copy act on the cursor's layer too when it is not selected.
void LayersExplorerController::selectFocusedIfUnselected()
{
    const std::optional<QUuid>& focus = uiManager_.layersFocus();
    if (!focus || board_.selectedAnnotations().contains(*focus))
        return;
    // Passes a copy, since the pointer leads into the list of the very store being edited.
    if (const Annotation* layer = focusedLayer())
        editing_.addToSelectedAnnotations(Annotation(*layer));
}

void LayersExplorerController::deleteSelectedLayers()
{
    // Copied, not referenced, because the id is still needed after the selection has been
    // extended.
    const std::optional<QUuid> focus = uiManager_.layersFocus();
    if (!focus)
        return;
    selectFocusedIfUnselected();
    // Reached with an empty selection when the cursor's item is no longer on the board and nothing
    // else is selected.
    if (board_.selectedAnnotations().isEmpty())
        return;
    // The row must be read before the deletion, while the item can still be found.
    const std::optional<int> index = ReversedLayers(board_).displayIndexOf(*focus);
    editing_.deleteSelectedAnnotations();
    const ReversedLayers after(board_);
    if (after.count() == 0) {
        uiManager_.setLayersFocus(std::nullopt);
        lastClickIndex_.reset();
    } else if (index && after.contains(*index)) {
        uiManager_.setLayersFocus(after.at(*index).id);
        lastClickIndex_ = index;
    } else {
        uiManager_.setLayersFocus(after.at(0).id);
        lastClickIndex_ = 0;
    }
    emit stateChanged();
}

// Counts in store order, so +1 moves the layer towards the front, which is up the list; in
// navigateItems +1 goes down.
void LayersExplorerController::moveFocusedLayer(int direction)
{
    const Annotation* layer = focusedLayer();
    if (!layer)
        return;
    const QUuid id = layer->id;
    // Dereferenced without a check because focusedLayer has just found this item on the board.
    const qsizetype from = *board_.indexOfAnnotation(id);
    const qsizetype count = qsizetype(board_.annotations().size());
    // At the top or bottom the clamp gives back the layer's own index, and nothing is moved or
    // announced.
    const qsizetype to = std::clamp(from + direction, qsizetype(0), count - 1);
    if (to == from)
        return;
    // The store counts the gap before the layer is taken out.
    editing_.selectionGeometry().reorderAnnotation(from, direction > 0 ? to + 1 : to);
    // The anchor is a row number, so it is looked up again: with five layers, a layer moved from
    // store index 2 to 3 goes from row 2 to row 1.
    lastClickIndex_ = ReversedLayers(board_).displayIndexOf(id);
    emit stateChanged();
}

void LayersExplorerController::handleCut()
{
    const std::optional<QUuid> focus = uiManager_.layersFocus();
    if (!focus)
        return;
    // The cursor's next place is chosen before the cut, while its own row can still be found: the
    // row below, or the row above for the last row, or none for a single layer.
    std::optional<QUuid> next;
    {
        const ReversedLayers layers(board_);
        if (const std::optional<int> index = layers.displayIndexOf(*focus)) {
            if (layers.contains(*index + 1))
                next = layers.at(*index + 1).id;
            else if (*index >= 1)
                next = layers.at(*index - 1).id;
        }
    }
    selectFocusedIfUnselected();
    // The ids are gathered before the command runs, since the selection need not be the same
    // afterwards.
    std::vector<QUuid> cut;
    for (const Annotation& annotation : board_.annotations()) {
        if (board_.selectedAnnotations().contains(annotation.id))
            cut.push_back(annotation.id);
    }
    // When the command does not run, neither the marks nor the cursor change.
    if (!commandRegistry_.runner().runRegistered(CommandId::cutSelectedAnnotations))
        return;
    // Adds to the marks already there, so two cuts in a row leave both sets marked. handlePaste
    // and resetDragState empty them.
    std::set<QString> marked = uiManager_.globalDragState();
    for (const QUuid& id : cut)
        marked.insert(uuidString(id));
    uiManager_.setGlobalDragState(std::move(marked));
    if (next) {
        uiManager_.setLayersFocus(*next);
        if (const std::optional<int> index = ReversedLayers(board_).displayIndexOf(*next))
            lastClickIndex_ = index;
        editing_.setHighlightedAnnotations({ *next });
    }
    emit stateChanged();
}

void LayersExplorerController::handleCopy()
{
    // Without a cursor nothing is copied, even if layers are selected.
    if (!uiManager_.layersFocus())
        return;
    selectFocusedIfUnselected();
    commandRegistry_.runner().runRegistered(CommandId::copySelectedAnnotations);
}

void LayersExplorerController::handlePaste()
{
    // Taken before the paste, as the store index of the cursor's layer; it stays empty without a
    // cursor, and the pasted layers are then not moved.
    std::optional<qsizetype> above;
    if (const std::optional<QUuid>& focus = uiManager_.layersFocus())
        above = board_.indexOfAnnotation(*focus);
    const size_t countBefore = board_.annotations().size();
    if (commandRegistry_.runner().runRegistered(CommandId::paste)) {
        // Only a paste that added layers places them: otherwise the selection from before the
        // paste would be moved.
        const bool added = board_.annotations().size() > countBefore;
        // Relies on the paste leaving its new layers selected: whatever is selected now is what
        // gets moved.
        const std::vector<qsizetype> indices = selectedStoreIndices();
        if (above && added && !indices.empty()) {
            // The gap just above the cursor's layer: store index 2 gives gap 3.
            editing_.selectionGeometry().reorderAnnotations(indices, *above + 1);
            if (const std::optional<QUuid> first = topMost(board_.selectedAnnotations())) {
                uiManager_.setLayersFocus(*first);
                lastClickIndex_ = ReversedLayers(board_).displayIndexOf(*first);
            }
            emit stateChanged();
        }
    }
    // Runs whether or not anything was pasted, so the marks of an earlier cut end here.
    steps_.after(0, [this] { uiManager_.setGlobalDragState({}); });
}
