// The commands a colour edit in the store runs, found by the calls they take.

#include "commands/CommandRegistry.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"

bool CommandRegistry::runBackgroundColor(const Color& color, bool isPreview)
{
    if (!annotationManager_)
        return false;
    return runner_->run(SetBackgroundColor { color, isPreview });
}

bool CommandRegistry::hasItemsColor() const
{
    return runner_->takes<UpdateItemsColor>();
}

void CommandRegistry::runItemsColor(const std::vector<QUuid>& ids, const Color& color,
    double opacity, bool updateCurrentStyle, bool isPreview)
{
    // Each step of a colour drag lands here: the command is called directly, neither logged nor
    // recorded.
    const CommandPointer command = getCommand(QString(UpdateItemsColor::commandId));
    if (auto* update = dynamic_cast<CommandTaking<UpdateItemsColor>*>(command.get()))
        update->execute(UpdateItemsColor { ids, color, opacity, updateCurrentStyle, isPreview });
}
