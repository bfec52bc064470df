#include "commands/Commands_AI.h"

#include "commands/CommandRegistry.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"

AIGenerateAnnotationsCommand::AIGenerateAnnotationsCommand(AnnotationManager& annotationManager)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::generateAiAnnotations,
        "Generate Annotations with AI",
        "Describe what to annotate and let the AI assistant draw it", "sparkles.rectangle.stack",
        CommandGroup::OtherCommands))
    , annotationManager_(annotationManager)
{
}

void AIGenerateAnnotationsCommand::execute()
{
    const CommandRegistry* registry = annotationManager_.commandRegistry();
    if (!registry)
        return;
    const auto found = registry->commands().find(QString(CommandId::toggleAi));
    if (found == registry->commands().end())
        return;
    auto* toggle = dynamic_cast<ToggleViewCommand*>(found.value().get());
    if (toggle && toggle->content() == CommandPaletteContent::ai)
        toggle->execute();
}
