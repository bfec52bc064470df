// What a layer row does: its state flags, clicks, renaming in place, hover, and the column of
// buttons beside the list.

#include "ui/layers/LayersExplorerController.h"

#include "commands/CommandHelper.h"
#include "models/BaseCommand.h"
#include "models/CommandIds.h"
#include "store/AnnotationReader.h"
#include "store/LayerEditing.h"
#include "store/UIManager.h"

// Answers the rows' questions about their state and carries out what is done to them. The state
// flags are worked out on each call from the store, the UI manager and the drag fields, so a row
// keeps no state here. Clicks and renames give the explorer the focus and place the cursor on the
// row, while the selection is changed through the store. Starting a rename comes last in its
// sequence, because a change of focus or cursor ends one.
bool LayersExplorerController::isRowDragged(const QUuid& id) const
{
    if (!isDragging_ || !draggedItem_)
        return false;
    const QSet<QUuid>& selection = board_.selectedAnnotations();
    // Dragging a selected row marks the whole selection: with A and B selected and A dragged, both
    // rows count as dragged and C does not.
    return *draggedItem_ == id || (selection.contains(*draggedItem_) && selection.contains(id));
}

bool LayersExplorerController::isRowFocused(const QUuid& id) const
{
    // The cursor can remain set while something else has the focus, so both are checked. An empty
    // cursor equals no id.
    return uiManager_.layersFocus() == id
        && uiManager_.focusedElement() == FocusedElement::layersExplorer;
}

bool LayersExplorerController::isRenaming(const QUuid& id) const
{
    const std::optional<RenamingState>& state = uiManager_.renamingState();
    // The rename state also covers other kinds of item, so the kind is compared as well as the id.
    return state && state->item.kind() == RenamableItem::Kind::annotation && state->item.id() == id;
}

void LayersExplorerController::clickRow(
    const Annotation& annotation, int index, ModifierFlags eventModifiers)
{
    // A click inside the row being renamed must not change the focus, cursor or selection, as that
    // would disturb the rename.
    if (isRenaming(annotation.id))
        return;
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    selectElement(annotation, index, eventModifiers);
    uiManager_.setLayersFocus(annotation.id);
}

void LayersExplorerController::doubleClickRow(const Annotation& annotation)
{
    if (isRenaming(annotation.id))
        return;
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    uiManager_.setLayersFocus(annotation.id);
    uiManager_.setRenamingState(RenamingState { RenamableItem::annotation(annotation.id) });
}

void LayersExplorerController::clickListArea()
{
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
}

void LayersExplorerController::hoverRow(const Annotation& annotation, bool entering)
{
    // While a divider is being dragged the pointer may cross rows, which must not change the
    // highlight.
    if (uiManager_.isDividerResizing())
        return;
    if (entering)
        editing_.setHighlightedAnnotations({ annotation.id });
}

bool LayersExplorerController::renameAnnotation(const Annotation& annotation, const QString& name)
{
    const bool renamed = editing_.renameAnnotation(annotation.id, name);
    if (renamed) {
        // Put off as a delayed step, with the annotation copied because the caller's reference may
        // have ended by then. A failed rename schedules nothing.
        steps_.after(0, [this, annotation] {
            uiManager_.setFocusedElement(FocusedElement::layersExplorer);
            editing_.selectAnnotation(annotation);
            uiManager_.setLayersFocus(annotation.id);
        });
    }
    return renamed;
}

void LayersExplorerController::exitRename(const Annotation& annotation)
{
    uiManager_.setRenamingState(std::nullopt);
    // The store's own selection call, not this class's method of the same name, which would also
    // set the focus, the cursor and the tool.
    editing_.selectAnnotation(annotation);
}

void LayersExplorerController::selectAnnotation(const Annotation& annotation)
{
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    uiManager_.setLayersFocus(annotation.id);
    ensureMoveTool();
    // Cleared first, so that adding the item leaves it as the only selection.
    editing_.clearSelection();
    editing_.addToSelectedAnnotations(annotation);
}

std::vector<LayersSideButton> LayersExplorerController::sideButtons()
{
    std::vector<LayersSideButton> buttons;
    const auto add = [&](QLatin1StringView id) {
        const CommandRegistry::CommandPointer command = commandRegistry_.getCommand(QString(id));
        if (!command)
            return;
        LayersSideButton button;
        button.commandId = QString(id);
        const std::optional<VisualAid> aid = command->visualAid();
        // A command shown as text needs the wider button; one with a glyph, or with no visual aid,
        // gets 24.
        button.width = aid && aid->kind() == VisualAid::Kind::text ? 55 : 24;
        button.action = [this, command] {
            uiManager_.setFocusedElement(FocusedElement::layersExplorer);
            CommandHelper::execute(*command, commandRegistry_);
        };
        buttons.push_back(std::move(button));
    };
    add(CommandId::toggleLayerSearch);
    // Nothing was added if the search command is not registered, and back() on an empty list is
    // undefined. The width is set again because the symbol replaces a text aid that would have
    // made it 55.
    if (!buttons.empty() && buttons.back().commandId == CommandId::toggleLayerSearch) {
        buttons.back().symbolName = QStringLiteral("magnifyingglass");
        buttons.back().width = 24;
    }
    add(CommandId::selectAllAnnotations);
    // A default entry has no command id, which makes it a divider. With every command registered
    // the column has eight entries, two of them dividers.
    buttons.push_back({});
    add(CommandId::bringForward);
    add(CommandId::sendBackward);
    buttons.push_back({});
    add(CommandId::bringToFront);
    add(CommandId::sendToBack);
    return buttons;
}
