/*
 * Gives the board-wide actions their descriptions and carries them out. Each constructor hands an
 * id, texts and a group to its base class and keeps a reference to a store that it does not own,
 * so that store must outlive the command. Each run is then one statement that forwards to the
 * store or to a short-lived helper built around it. The commands hold no copy of the state they
 * switch, so a toggle acts on what the store holds at the moment it runs, also after an undo or a
 * change made elsewhere.
 */
#include "commands/Commands_Canvas.h"

#include "models/ColorStyle.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/BoardBackdrop.h"
#include "store/ItemRemoval.h"
#include "store/UIManager.h"

ClearAnnotationsCommand::ClearAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        DescribedCommand::describeWithIcon(CommandId::clearAnnotations, "Clear All Annotations",
            "Remove all annotations from the canvas", "trash", CommandGroup::CanvasManagement))
    , annotationManager_(annotationManager)
{
}

void ClearAnnotationsCommand::execute()
{
    // The helper is a temporary that lives for this statement only. Nothing is registered for undo
    // here, so the undo step has to come from within clearAnnotations().
    ItemRemoval(annotationManager_).clearAnnotations();
}

UndoCommand::UndoCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::undo, "Undo",
        "Undo the last action", "arrow.uturn.backward", CommandGroup::UndoAndRedo))
    , annotationManager_(annotationManager)
{
}

void UndoCommand::execute()
{
    // There is no check here for an empty history; that case is left to undo().
    annotationManager_.undo();
}

RedoCommand::RedoCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::redo, "Redo",
        "Redo the last undone action", "arrow.uturn.forward", CommandGroup::UndoAndRedo))
    , annotationManager_(annotationManager)
{
}

void RedoCommand::execute()
{
    // Needs the same AnnotationManager as UndoCommand, or it would work on a different history
    // from the one that was undone.
    annotationManager_.redo();
}

ToggleDimensionLabels::ToggleDimensionLabels(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::toggleDimensionLabels,
        "Enable/Disable Dimension Labels", "Enable or disable the dimension labels", "aspectratio",
        CommandGroup::WindowManagement))
    , annotationManager_(annotationManager)
{
}

void ToggleDimensionLabels::execute()
{
    // Reads the flag and writes its opposite, so two runs in a row bring back the first setting:
    // true becomes false, then true again.
    annotationManager_.setAreDimensionLabelsEnabled(
        !annotationManager_.areDimensionLabelsEnabled());
}

ToggleSnapGuides::ToggleSnapGuides(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::toggleSnapGuides,
        "Enable/Disable Snap Guides",
        "Enable or disable the snap guides, spacing guides, and equidistant guides",
        "car.rear.road.lane.dashed", CommandGroup::WindowManagement))
    , annotationManager_(annotationManager)
{
}

void ToggleSnapGuides::execute()
{
    // A single flag is flipped here, although the description names three kinds of guides.
    annotationManager_.setAreSnapGuidesEnabled(!annotationManager_.areSnapGuidesEnabled());
}

// The one command in this group that acts on the UIManager; it needs no AnnotationManager.
ToggleIndicatorCommand::ToggleIndicatorCommand(UIManager& uiManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::toggleIndicator,
        "Show/Hide Top Left Indicator", "Show or hide the indicator in the top-left corner",
        "circle.fill", CommandGroup::WindowManagement))
    , uiManager_(uiManager)
{
}

void ToggleIndicatorCommand::execute()
{
    uiManager_.setIsIndicatorVisible(!uiManager_.isIndicatorVisible());
}

TogglePresentationModeCommand::TogglePresentationModeCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::togglePresentationMode,
        "Enable/Disable Presentation Mode",
        "Show/hide visual cues for clean presentation recording", "eye.slash.fill",
        CommandGroup::WindowManagement))
    , annotationManager_(annotationManager)
{
}

void TogglePresentationModeCommand::execute()
{
    // Here the flip happens inside the store, not as a read followed by a write, so the command
    // does not learn which state results.
    annotationManager_.togglePresentationMode();
}

ToggleBlackboardCommand::ToggleBlackboardCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        DescribedCommand::describeWithIcon(CommandId::toggleBlackboard, "Show/Hide Blackboard",
            "Show or hide the blackboard background", "moon.fill", CommandGroup::CanvasManagement))
    , annotationManager_(annotationManager)
{
}

void ToggleBlackboardCommand::execute()
{
    // No target state is passed: whether the blackboard appears or goes away is decided inside
    // toggleBlackboard().
    BoardBackdrop(annotationManager_).toggleBlackboard();
}

ToggleWhiteboardCommand::ToggleWhiteboardCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::toggleWhiteboard,
        "Show/Hide Whiteboard", "Show or hide the whiteboard background", "sun.max.fill",
        CommandGroup::CanvasManagement))
    , annotationManager_(annotationManager)
{
}

void ToggleWhiteboardCommand::execute()
{
    // As with the blackboard, the helper picks the outcome; a change to that rule belongs in
    // BoardBackdrop, not here.
    BoardBackdrop(annotationManager_).toggleWhiteboard();
}

ToggleBackgroundCommand::ToggleBackgroundCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        DescribedCommand::describeWithIcon(CommandId::toggleBackground, "Show/Hide Background",
            "Show or hide the window background", "square.fill", CommandGroup::WindowManagement))
    , annotationManager_(annotationManager)
{
}

void ToggleBackgroundCommand::execute()
{
    // Goes through the same helper as the two boards, though this command is listed under
    // WindowManagement and those under CanvasManagement.
    BoardBackdrop(annotationManager_).toggleBackground();
}

// Has no icon, hence the std::nullopt, and joins two group flags with |, so it counts as window
// management and as invisible to the user at once.
SetBackgroundColorCommand::SetBackgroundColorCommand(AnnotationManager& annotationManager)
    : CommandWithoutPlainRun(
        { QString(CommandId::setBackgroundColor), QStringLiteral("Set Background Color"),
            QStringLiteral("Set the window background color"), std::nullopt,
            CommandGroup { CommandGroup::WindowManagement | CommandGroup::InvisibleToUser } })
    , annotationManager_(annotationManager)
{
}

void SetBackgroundColorCommand::execute(const Color& color, bool isPreview)
{
    // The plain colour is wrapped in a ColorStyle because the helper takes a style. The preview
    // flag is passed on unchanged, so recording an undo step or not is settled there.
    BoardBackdrop(annotationManager_).updateBackgroundColor(ColorStyle(color), isPreview);
}
