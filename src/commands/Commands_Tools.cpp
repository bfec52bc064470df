/*
 * Both commands here end by writing the store's current tool and fill flag. One passes on the pair
 * it was built with; the other first ends in-place text editing and then sets the unfilled pen.
 * toolChosenBy() reads the pair back from a command of unknown type, so a caller can learn the
 * choice without running the command.
 */
#include "commands/Commands_Tools.h"

#include "models/CommandIds.h"
#include "store/AnnotationManager.h"
#include "store/InPlaceTextEdit.h"

ChangeToolCommand::ChangeToolCommand(const QString& id, const QString& name, AnnotationType tool,
    bool isFilled, AnnotationManager& annotationManager)
    : DescribedCommand({ id, name, QStringLiteral("Set tool to ") + name,
        VisualAid::tool(tool, isFilled), CommandGroup { CommandGroup::DrawingToolsAndShapes } })
    , isFilled_(isFilled)
    , annotationManager_(annotationManager)
    , tool_(tool)
{
}

void ChangeToolCommand::execute()
{
    annotationManager_.setCurrentTool(tool_, isFilled_);
}

StopEditingTextCommand::StopEditingTextCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QString(CommandId::exitTextInputMode),
        QStringLiteral("Exit Text Input Mode"), QStringLiteral("Exit the text input mode"),
        VisualAid::icon(QStringLiteral("door.left.hand.open")),
        CommandGroup { CommandGroup::Text } })
    , annotationManager_(annotationManager)
{
}

void StopEditingTextCommand::execute()
{
    InPlaceTextEdit(annotationManager_).stopEditingText(true);
    annotationManager_.setCurrentTool(AnnotationType::pen, false);
}

std::optional<ToolChoice> toolChosenBy(const BaseCommand& command)
{
    // The cast gives null for a command of another type, so a StopEditingTextCommand yields no
    // choice although it sets the pen when run.
    if (const auto* tool = dynamic_cast<const ChangeToolCommand*>(&command))
        return ToolChoice { tool->tool(), tool->isFilled() };
    return std::nullopt;
}
