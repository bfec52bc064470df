// Choosing the menu, the command item, and the actions that are not commands.

#include "ui/contextmenu/UnifiedContextMenuModifier.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "commands/DelayedSteps.h"
#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/InPlaceTextEdit.h"
#include "store/InteractionState.h"
#include "store/TextItemCreation.h"

// The selection and the hovered annotation are taken by value, as they were when the menu was
// asked for; the manager, registry and delayed steps are references and have to outlive this
// object.
UnifiedContextMenuModifier::UnifiedContextMenuModifier(AnnotationManager& annotationManager,
    const CommandRegistry& commandRegistry, QSet<QUuid> selectedAnnotations,
    std::optional<Annotation> hoveredAnnotation, DelayedSteps& delayedSteps)
    : annotationManager_(annotationManager)
    , selection_(annotationManager)
    , commandRegistry_(commandRegistry)
    , applicability_(commandRegistry, annotationManager)
    , selectedAnnotations_(std::move(selectedAnnotations))
    , hoveredAnnotation_(std::move(hoveredAnnotation))
    , delayedSteps_(delayedSteps)
{
}

// The hovered annotation comes first: with three items selected and the pointer over a fourth, the
// menu is the one for the fourth. The canvas menu is left for when nothing is hovered or selected.
UnifiedContextMenuModifier::Entries UnifiedContextMenuModifier::contextMenu() const
{
    if (hoveredAnnotation_)
        return annotationContextMenuItems(*hoveredAnnotation_);
    if (!selectedAnnotations_.isEmpty())
        return selectionContextMenuItems(selectedAnnotations_);
    return canvasContextMenuItems();
}

ContextMenuEntry UnifiedContextMenuModifier::commandButton(CommandItem item) const
{
    ContextMenuEntry entry;
    entry.kind = ContextMenuEntry::Kind::command;
    entry.label = std::move(item.label);
    entry.commandId = std::move(item.id);
    if (!item.keyboardShortcut.isEmpty())
        entry.key = MenuKeyEquivalent { std::move(item.keyboardShortcut), item.modifiers };
    entry.tint = item.color;
    // An explicit state wins. Otherwise an item that selects its annotation first is enabled
    // without asking, because the selection its command will run on is only made when the row is
    // chosen. The id is read from the entry, as it has been moved out of the item.
    if (item.isEnabled)
        entry.isEnabled = *item.isEnabled;
    else
        entry.isEnabled = item.selectFirst || applicability_.isCommandApplicable(entry.commandId);
    entry.selectFirst = item.selectFirst;
    entry.annotation = std::move(item.annotation);

    // The action captures these pointers and not this object, so the row still works after the
    // modifier is gone; the store and registry must live as long as the menu.
    AnnotationManager* store = &annotationManager_;
    const CommandRegistry* registry = &commandRegistry_;
    entry.action = [store, registry, id = entry.commandId, selectFirst = entry.selectFirst,
                       annotation = entry.annotation] {
        // The old selection is cleared first, so that the command finds just this annotation
        // selected.
        if (selectFirst && annotation) {
            store->clearSelection();
            store->selectAnnotation(*annotation);
        }
        CommandHelper::execute(id, *registry);
    };
    return entry;
}

void UnifiedContextMenuModifier::createTextAtCursor() const
{
    createTextAtCursor(annotationManager_, commandRegistry_, delayedSteps_);
}

// Runs in three steps: the text tool is chosen now, the empty text is created after textStepDelay,
// and its editing starts after the same delay again. The cursor position is read in the second
// step, so the text appears where the cursor is by then. The manager and the steps are captured by
// pointer and must outlive both delays.
void UnifiedContextMenuModifier::createTextAtCursor(AnnotationManager& annotationManager,
    const CommandRegistry& registry, DelayedSteps& delayedSteps)
{
    CommandHelper::execute(QString(CommandId::changeToolText), registry);
    AnnotationManager* store = &annotationManager;
    DelayedSteps* steps = &delayedSteps;
    steps->after(textStepDelay, [store, steps] {
        const Annotation created = store->textItemCreation().createEmptyTextAnnotation(
            store->interaction().lastCursorPosition());
        // The store refuses, with a log line, a text that is gone by then.
        steps->after(
            textStepDelay, [store, created] { InPlaceTextEdit(*store).startEditingText(created); });
    });
}

bool UnifiedContextMenuModifier::canPaste() const
{
    return CommandRegistry::canPaste(annotationManager_);
}

// An id that is no longer in the store is passed over, and an empty selection gives false.
bool UnifiedContextMenuModifier::selectionHoldsText(const QSet<QUuid>& selection) const
{
    const std::vector<Annotation>& annotations = annotationManager_.annotations();
    // Whether any selected item is a text does not depend on the order they are asked in.
    for (const QUuid& id : selection) {
        const std::optional<qsizetype> index = annotationManager_.indexOfAnnotation(id);
        if (index && traitsOf(annotations[std::size_t(*index)].type).holdsText)
            return true;
    }
    return false;
}
