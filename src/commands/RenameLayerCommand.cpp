/*
 * Prepares the layers explorer for an in-place rename and opens the rename field after a short
 * delay. The interface is made ready before the selection is looked at, so a run without a usable
 * layer still leaves the sidebar open. The rename itself is only a state in the UI manager:
 * setting it starts a rename, clearing it ends one.
 */
#include "commands/RenameLayerCommand.h"

#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRenameLayerCommand, "app.lumivo.RenameLayerCommand")

RenameLayerCommand::RenameLayerCommand(AnnotationManager& annotationManager, UIManager& uiManager,
    LeftToolbarManager& leftToolbarManager, CommandPalettePages* commandPaletteManager,
    const Clock& clock)
    : DescribedCommand(describeWithIcon(CommandId::renameLayer, "Rename Layer",
        "Rename the selected layer", "pencil.and.outline", CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
    , uiManager_(uiManager)
    , leftToolbarManager_(leftToolbarManager)
    , commandPaletteManager_(commandPaletteManager)
    , steps_(clock)
{
}

void RenameLayerCommand::execute()
{
    // This test comes before any other change, so running the command twice acts as a toggle: the
    // second run clears the state and leaves sidebar, tool and selection alone.
    if (uiManager_.renamingState()) {
        qCDebug(lcRenameLayerCommand) << "Already in renaming state, exiting rename mode";
        uiManager_.setRenamingState(std::nullopt);
        return;
    }
    qCDebug(lcRenameLayerCommand) << "Preparing to rename annotation";
    if (!uiManager_.isUIVisible())
        uiManager_.setIsUIVisible(true);
    if (!uiManager_.isLeftToolbarExpanded()) {
        qCDebug(lcRenameLayerCommand) << "Expanding left toolbar";
        uiManager_.setIsLeftToolbarExpanded(true);
    }
    if (commandPaletteManager_)
        commandPaletteManager_->hide();
    leftToolbarManager_.show(LeftToolbarContent::layers);

    const QSet<QUuid>& selection = annotationManager_.selectedAnnotations();
    if (selection.isEmpty() || !annotationManager_.currentBoardId()) {
        qCDebug(lcRenameLayerCommand) << "No annotation selected or no current board";
        return;
    }
    // The top-most selected layer on the board; one not on it stops the command.
    std::optional<qsizetype> topMost;
    for (const QUuid& id : selection) {
        const std::optional<qsizetype> index = annotationManager_.indexOfAnnotation(id);
        // Ids without an index are skipped, and the largest index wins: for selected layers at 2,
        // 7 and 4 the result is 7. Only when no id has an index does the command stop below.
        if (index && (!topMost || *index > *topMost))
            topMost = index;
    }
    if (!topMost)
        return;
    // Taken as a copy, because the selection is cleared and rebuilt from it further down and the
    // delayed step needs its id.
    const Annotation annotation = annotationManager_.annotations()[size_t(*topMost)];
    qCDebug(lcRenameLayerCommand).noquote()
        << "Starting rename for annotation: " + uuidString(annotation.id);
    uiManager_.setFocusedElement(FocusedElement::layersExplorer);
    uiManager_.setLayersFocus(annotation.id);
    if (annotationManager_.currentTool() != AnnotationType::move)
        annotationManager_.setCurrentTool(AnnotationType::move, false);
    // Clearing first and then adding reduces a selection of several layers to the one being
    // renamed.
    annotationManager_.clearSelection();
    annotationManager_.addToSelectedAnnotations(annotation);
    // The step captures the id by value, since the local annotation is gone by the time it runs.
    steps_.after(renameDelay, [this, id = annotation.id] {
        uiManager_.setRenamingState(RenamingState { RenamableItem::annotation(id) });
    });
}
