/*
 * Builds the toggle of the corner radius page and, before toggling, makes sure that the selection
 * holds something whose kind takes a corner radius.
 */
#include "commands/Commands_PaletteToggles.h"

#include "models/AnnotationKind.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"

#include <algorithm>

ToggleCornerRadiusEditorCommand::ToggleCornerRadiusEditorCommand(
    CommandPalettePages* commandPaletteManager, AnnotationManager& annotationManager)
    : ToggleViewCommand(
        *PalettePages::find(CommandPaletteContent::cornerRadius), commandPaletteManager)
    , annotationManager_(annotationManager)
{
}

void ToggleCornerRadiusEditorCommand::execute()
{
    const AnnotationManager& store = annotationManager_;
    // One item must meet both conditions, so a selected item of another kind does not count. An
    // empty board yields false.
    const bool hasRoundableSelection = std::any_of(
        store.annotations().begin(), store.annotations().end(), [&store](const Annotation& item) {
            return store.selectedAnnotations().contains(item.id)
                && traitsOf(item.type).takesCornerRadius;
        });
    if (!hasRoundableSelection)
        annotationManager_.selectAnnotationsByType(
            kindsWith(&AnnotationKindTraits::takesCornerRadius));
    togglePage();
}
