/*
 * Turns layering, selecting and nudging into calls on the annotation store. A command keeps a
 * reference to the store and passes no item ids: the selection is whatever the store holds when
 * execute() runs. Layer changes and nudges go through selectionGeometry(), while stepping and
 * selecting everything call the store itself. The store must outlive the commands.
 */
#include "commands/Commands_Arrangement.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/SelectionGeometry.h"

BringToFrontCommand::BringToFrontCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::bringToFront, "Bring to Front",
        "Bring the selected annotation to the front", "arrow.up.to.line",
        CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void BringToFrontCommand::execute()
{
    // The geometry helper is fetched at the run and not kept, so the command holds on to nothing
    // but the store.
    annotationManager_.selectionGeometry().bringSelectedAnnotationsToFront();
}

SendToBackCommand::SendToBackCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::sendToBack, "Send to Back",
        "Send the selected annotation to the back", "arrow.down.to.line",
        CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void SendToBackCommand::execute()
{
    annotationManager_.selectionGeometry().sendSelectedAnnotationsToBack();
}

BringForwardCommand::BringForwardCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::bringForward, "Bring Forward",
        "Bring the selected annotation forward one layer", "arrow.up",
        CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void BringForwardCommand::execute()
{
    annotationManager_.selectionGeometry().bringSelectedAnnotationsForward();
}

SendBackwardCommand::SendBackwardCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::sendBackward, "Send Backward",
        "Send the selected annotation back one layer", "arrow.down", CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void SendBackwardCommand::execute()
{
    annotationManager_.selectionGeometry().sendSelectedAnnotationsBackward();
}

SelectPreviousAnnotation::SelectPreviousAnnotation(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::selectPreviousAnnotation,
        "Select Previous Annotation", "Select Previous Annotation", "arrow.backward.square",
        CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectPreviousAnnotation::execute()
{
    // The command does not change the tool itself, unlike selecting all.
    annotationManager_.selectPreviousAnnotation();
}

SelectNextAnnotation::SelectNextAnnotation(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::selectNextAnnotation,
        "Select Next Annotation", "Select Next Annotation", "arrow.forward.square",
        CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectNextAnnotation::execute()
{
    annotationManager_.selectNextAnnotation();
}

SelectAllAnnotationsCommand::SelectAllAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::selectAllAnnotations,
        "Select All Annotations", "Select all annotations on the canvas", "checkmark.circle",
        CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectAllAnnotationsCommand::execute()
{
    // Selecting comes last, so that nothing the tool change does to the selection can undo it.
    annotationManager_.setCurrentTool(AnnotationType::move, false);
    annotationManager_.selectAllAnnotations();
}

// Nothing here checks that the arguments agree: the direction reaches just the icon, the label
// just the texts, and the offset alone decides the movement. A direction of "up" gives the icon
// "arrow.up", a label of "up" gives the name "Move up", and the offset must then have a negative
// y, since y grows downward.
MoveSelectedAnnotationsDirectionCommand::MoveSelectedAnnotationsDirectionCommand(const QString& id,
    const QString& direction, const QString& label, QPointF offset,
    AnnotationManager& annotationManager)
    : DescribedCommand(
        { id, QStringLiteral("Move ") + label, QStringLiteral("Move selected annotations ") + label,
            VisualAid::icon(QStringLiteral("arrow.") + direction),
            CommandGroup { CommandGroup::MoveAnnotations } })
    , offset_(offset)
    , annotationManager_(annotationManager)
{
}

void MoveSelectedAnnotationsDirectionCommand::execute()
{
    // Each run passes the same offset, so with (5, 0) two presses ask for two moves of 5 points to
    // the right. The command keeps no timer or running total of its own; grouping is left to the
    // store.
    annotationManager_.selectionGeometry().moveSelectedAnnotationsDebounced(offset_);
}
