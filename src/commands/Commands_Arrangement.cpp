#include "commands/Commands_Arrangement.h"

#include "store/AnnotationManager.h"
#include "store/SelectionGeometry.h"

BringToFrontCommand::BringToFrontCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon("bring_to_front", "Bring to Front",
        "Bring the selected annotation to the front", "arrow.up.to.line",
        CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void BringToFrontCommand::execute()
{
    annotationManager_.selectionGeometry().bringSelectedAnnotationsToFront();
}

SendToBackCommand::SendToBackCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon("send_to_back", "Send to Back",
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
    : DescribedCommand(DescribedCommand::describeWithIcon("bring_forward", "Bring Forward",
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
    : DescribedCommand(DescribedCommand::describeWithIcon("send_backward", "Send Backward",
        "Send the selected annotation back one layer", "arrow.down", CommandGroup::MoveAnnotations))
    , annotationManager_(annotationManager)
{
}

void SendBackwardCommand::execute()
{
    annotationManager_.selectionGeometry().sendSelectedAnnotationsBackward();
}

SelectPreviousAnnotation::SelectPreviousAnnotation(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon("select_previous_annotation",
        "Select Previous Annotation", "Select Previous Annotation", "arrow.backward.square",
        CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectPreviousAnnotation::execute()
{
    annotationManager_.selectPreviousAnnotation();
}

SelectNextAnnotation::SelectNextAnnotation(AnnotationManager& annotationManager)
    : DescribedCommand(
        DescribedCommand::describeWithIcon("select_next_annotation", "Select Next Annotation",
            "Select Next Annotation", "arrow.forward.square", CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectNextAnnotation::execute()
{
    annotationManager_.selectNextAnnotation();
}

SelectAllAnnotationsCommand::SelectAllAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon("select_all_annotations",
        "Select All Annotations", "Select all annotations on the canvas", "checkmark.circle",
        CommandGroup::SelectionAndEditing))
    , annotationManager_(annotationManager)
{
}

void SelectAllAnnotationsCommand::execute()
{
    annotationManager_.setCurrentTool(AnnotationType::move, false);
    annotationManager_.selectAllAnnotations();
}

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
    annotationManager_.selectionGeometry().moveSelectedAnnotationsDebounced(offset_);
}
