/*
 * Switches the AI page through the registry's toggle, looked up anew at each run, so one
 * registered later is found too.
 */
#include "commands/Commands_AI.h"

#include "commands/CommandRegistry.h"
#include "models/CommandIds.h"

AIGenerateAnnotationsCommand::AIGenerateAnnotationsCommand(const CommandRegistry& commands)
    : DescribedCommand(DescribedCommand::describeWithIcon(CommandId::generateAiAnnotations,
        "Generate Annotations with AI",
        "Describe what to annotate and let the AI assistant draw it", "sparkles.rectangle.stack",
        CommandGroup::OtherCommands))
    , commands_(commands)
{
}

void AIGenerateAnnotationsCommand::execute()
{
    const auto found = commands_.commands().find(QString(CommandId::toggleAi));
    if (found == commands_.commands().end())
        return;
    auto* toggle = dynamic_cast<ToggleViewCommand*>(found.value().get());
    // Called directly and not through CommandRunner, so the runner neither announces nor records
    // this inner step.
    if (toggle && toggle->content() == CommandPaletteContent::ai)
        toggle->execute();
}
