/*
 * Keeps the layers list's selection, keyboard focus, scrolling and drag state in step with the
 * store. Clicks go in through the editing interface; the resulting board changes come back as
 * signals, which adjust the click anchors and tell the view to refresh or scroll. The anchors are
 * display indices, whereas the board works with store indices, and ReversedLayers translates
 * between them. Notification and key handling last only while the list is shown, and keys also
 * require the explorer to hold the focus. Since selection signals can alter the anchors, the order
 * of reading, clearing and storing them matters.
 */
#include "ui/layers/LayersExplorerController.h"

#include "platform/NotificationCenter.h"
#include "store/AnnotationManager.h"
#include "store/GestureState.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"
#include "ui/explorershared/ExplorerKeyMonitor.h"
#include "ui/layers/ReversedLayers.h"

#include <QKeyEvent>

#include <algorithm>

LayersExplorerController::LayersExplorerController(LayersExplorerPeers peers, QObject* parent)
    : QObject(parent)
    , annotationManager_(peers.annotationManager)
    , editing_(peers.annotationManager)
    , board_(peers.annotationManager)
    , uiManager_(peers.uiManager)
    , leftToolbarManager_(peers.leftToolbarManager)
    , commandRegistry_(peers.commandRegistry)
    , clock_(peers.clock)
    , gesture_(peers.gesture)
    , steps_(peers.clock)
    , keys_(FocusedElement::layersExplorer, peers.uiManager, peers.clock)
{
    buildKeyboardHandlers();
    connect(&uiManager_, &UIManager::focusedElementChanged, this,
        &LayersExplorerController::updateKeyMonitor);
    connect(&board_.changes(), &BoardChanges::highlightedAnnotationsChanged, this, [this] {
        highlightedAnnotations_ = board_.highlightedAnnotations();
        emit stateChanged();
    });
    connect(&board_.changes(), &BoardChanges::selectedAnnotationsChanged, this,
        &LayersExplorerController::onSelectionChanged);
    // The id is captured by value, so a scroll already scheduled keeps its target when the focus
    // moves on. A rename, below, asks for its scroll at once.
    connect(&uiManager_, &UIManager::layersFocusChanged, this, [this] {
        if (const std::optional<QUuid> id = uiManager_.layersFocus())
            steps_.after(focusScrollDelay, [this, id = *id] { emit scrollRequested(id, true); });
    });
    connect(&uiManager_, &UIManager::renamingStateChanged, this, [this] {
        const std::optional<RenamingState>& state = uiManager_.renamingState();
        if (state && state->item.kind() == RenamableItem::Kind::annotation)
            emit scrollRequested(state->item.id(), false);
    });
}

LayersExplorerController::~LayersExplorerController()
{
    disappear();
}

// The guard prevents a second set of observers, which would handle each notification twice.
// isShown_ is set first because updateKeyMonitor reads it.
void LayersExplorerController::appear()
{
    if (isShown_)
        return;
    isShown_ = true;
    NotificationCenter& center = NotificationCenter::instance();
    observations_.push_back(center.observe(QString(NotificationName::dragOperationEnded), this,
        [this](const QVariantMap&) { onDragOperationEnded(); }));
    // A cancelled drag only resets the drag state, whereas a finished one also moves the click
    // anchor.
    observations_.push_back(center.observe(QString(NotificationName::dragOperationCancelled), this,
        [this](const QVariantMap&) { resetDragState(); }));
    // The focus may have arrived while the list was hidden, when updateKeyMonitor declined to
    // start a monitor, so it is checked again here.
    if (uiManager_.focusedElement() == FocusedElement::layersExplorer) {
        updateKeyMonitor();
        navigateItems(0);
    }
}

// Has no isShown_ guard, so the destructor can run it after an earlier disappear() or without any
// appear(); the observation list is then empty.
void LayersExplorerController::disappear()
{
    isShown_ = false;
    monitor_.reset();
    for (const QMetaObject::Connection& connection : observations_)
        QObject::disconnect(connection);
    observations_.clear();
    resetDragState();
}

// Can be called repeatedly: a monitor that is still wanted is kept, not rebuilt.
void LayersExplorerController::updateKeyMonitor()
{
    const bool wanted = isShown_ && uiManager_.focusedElement() == FocusedElement::layersExplorer;
    if (wanted && !monitor_) {
        monitor_ = std::make_unique<ExplorerKeyMonitor>(
            [this](const QKeyEvent& event) { return handleKeyPress(event); });
    } else if (!wanted) {
        monitor_.reset();
    }
}

void LayersExplorerController::onSelectionChanged()
{
    const QSet<QUuid>& selection = board_.selectedAnnotations();
    // Only a single selected item has an obvious row to scroll to; larger selections leave the
    // list where it is.
    if (selection.size() == 1) {
        steps_.after(selectionScrollDelay,
            [this, id = *selection.cbegin()] { emit scrollRequested(id, true); });
    }
    if (!selection.isEmpty() && (isDragging_ || dropTargetIndex_))
        uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    syncSelectionState(selection);
}

// The drag may have changed the order, so the old anchor index could name another row. The anchor
// is taken again from the selection; with nothing selected it is left alone.
void LayersExplorerController::onDragOperationEnded()
{
    resetDragState();
    if (const std::optional<QUuid> first = topMost(board_.selectedAnnotations())) {
        lastClickIndex_ = ReversedLayers(board_).displayIndexOf(*first);
        emit stateChanged();
    }
}

// Picks the highest store index: for items at 2, 7 and 4, the one at 7. Ids no longer on the board
// are skipped, and the result is empty if none remain.
std::optional<QUuid> LayersExplorerController::topMost(const QSet<QUuid>& ids) const
{
    std::optional<qsizetype> highest;
    for (const QUuid& id : ids) {
        const std::optional<qsizetype> index = board_.indexOfAnnotation(id);
        if (index && (!highest || *index > *highest))
            highest = index;
    }
    if (!highest)
        return std::nullopt;
    return board_.annotations()[size_t(*highest)].id;
}

std::vector<qsizetype> LayersExplorerController::selectedStoreIndices() const
{
    std::vector<qsizetype> indices;
    for (const QUuid& id : board_.selectedAnnotations()) {
        if (const std::optional<qsizetype> index = board_.indexOfAnnotation(id))
            indices.push_back(*index);
    }
    // A QSet iterates in no defined order, so ascending order has to be made here.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Either source is enough: the event's own modifiers or the tracked gesture state, which may be
// absent.
bool LayersExplorerController::isShiftHeld(ModifierFlags eventModifiers) const
{
    return eventModifiers.contains(ModifierFlags::shift)
        || (gesture_ && gesture_->isShiftKeyPressed());
}

bool LayersExplorerController::isCommandHeld(ModifierFlags eventModifiers) const
{
    return eventModifiers.contains(ModifierFlags::command)
        || (gesture_ && gesture_->isCommandKeyPressed());
}

void LayersExplorerController::ensureMoveTool()
{
    if (board_.currentTool() != AnnotationType::move)
        editing_.setCurrentTool(AnnotationType::move, false);
}

// ---- Selection ----

void LayersExplorerController::selectElement(
    const Annotation& annotation, int index, ModifierFlags eventModifiers)
{
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    ensureMoveTool();
    applySelectionClick(
        annotation, index, isShiftHeld(eventModifiers), isCommandHeld(eventModifiers));
    // Besides moving the cursor, a change of layers focus leads to the delayed scroll connected in
    // the constructor.
    uiManager_.setLayersFocus(annotation.id);
    emit stateChanged();
}

// The click selection, shared with Space and O on the cursor's row.
void LayersExplorerController::applySelectionClick(
    const Annotation& annotation, int index, bool shift, bool command)
{
    using Type = SelectionInteractionType;
    if (command && !shift) {
        editing_.toggleAnnotationSelection(annotation);
        lastCommandClickIndex_ = index;
        lastInteractionType_ = Type::command;
    } else if (command && shift) {
        // Adds to the selection without clearing it, and leaves the command anchor in place so
        // that further command-shift clicks range from the same row.
        if (lastCommandClickIndex_)
            addSelectionRange(*lastCommandClickIndex_, index);
        else
            editing_.toggleAnnotationSelection(annotation);
        lastInteractionType_ = Type::command;
        lastShiftClickIndex_ = index;
    } else if (shift) {
        // A shift click that follows a shift or command click extends from that click and keeps
        // the selection. After a plain click on 2, shift on 5 selects 2–5, and shift on 8 then
        // adds 5–8. Ranges only add, so a later shift click nearer the start doesn't shrink the
        // selection.
        int start = index;
        if (lastInteractionType_ == Type::shift && lastShiftClickIndex_) {
            start = *lastShiftClickIndex_;
        } else if (lastInteractionType_ == Type::command && lastCommandClickIndex_) {
            start = *lastCommandClickIndex_;
        } else {
            // The anchor must be read before clearing, because syncSelectionState drops it when
            // the selection becomes empty. Without an anchor, the range is the clicked row alone.
            start = lastClickIndex_.value_or(index);
            editing_.clearSelection();
        }
        addSelectionRange(start, index);
        lastShiftClickIndex_ = index;
        lastInteractionType_ = Type::shift;
    } else {
        editing_.clearSelection();
        editing_.addToSelectedAnnotations(annotation);
        // Stored after the selection calls, since clearing can reset it on the way.
        lastClickIndex_ = index;
        lastInteractionType_ = Type::regular;
    }
}

// Both ends are included and may come in either order: from 6 to 3 adds 3, 4, 5 and 6. Indices
// outside the list are skipped, so an outdated anchor does no more than shorten the range.
void LayersExplorerController::addSelectionRange(int from, int to)
{
    const ReversedLayers layers(board_);
    // A copy, because the undo step needs the old selection after the board's own has been
    // replaced.
    const QSet<QUuid> before = board_.selectedAnnotations();
    QSet<QUuid> after = before;
    for (int index = std::min(from, to); index <= std::max(from, to); ++index) {
        if (layers.contains(index))
            after.insert(layers.at(index).id);
    }
    // A range already fully selected must not leave an empty undo step.
    if (after == before)
        return;
    // One change for the whole range: the store announces it once, and its undo step is the one
    // that the additions of one event would make together.
    editing_.setSelectedAnnotations(after);
    editing_.registerUndoForSelection(before, after);
}

// Keeps the shift-click anchor on a selected row whichever way the selection changed. An empty
// selection drops the plain and shift anchors, and a single item becomes the anchor if it has a
// row.
void LayersExplorerController::syncSelectionState(const QSet<QUuid>& selection)
{
    if (selection.isEmpty()) {
        lastClickIndex_.reset();
        lastShiftClickIndex_.reset();
        emit stateChanged();
        return;
    }
    if (isDragging_)
        uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    const ReversedLayers layers(board_);
    if (selection.size() == 1) {
        if (const std::optional<int> index = layers.displayIndexOf(*selection.cbegin()))
            lastClickIndex_ = index;
    } else {
        // The contains() test comes before at(), as the anchor may lie past the end of a shortened
        // list. With rows 2, 4 and 5 selected, an anchor of 4 stays, while an anchor of 3 moves to
        // the row of topMost's pick.
        const bool anchorHolds = lastClickIndex_ && layers.contains(*lastClickIndex_)
            && selection.contains(layers.at(*lastClickIndex_).id);
        if (!anchorHolds) {
            if (const std::optional<QUuid> first = topMost(selection))
                lastClickIndex_ = layers.displayIndexOf(*first);
        }
    }
    emit stateChanged();
}
