// The commands a colour edit in the store runs, found by id.

#include "commands/CommandRegistry.h"

#include "commands/Commands_Canvas.h"
#include "commands/Commands_Color.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"

namespace {

template <typename Command>
Command* registered(
    const QHash<QString, CommandRegistry::CommandPointer>& commands, QLatin1StringView id)
{
    return dynamic_cast<Command*>(commands.value(QString(id)).get());
}

} // namespace

bool CommandRegistry::runBackgroundColor(const Color& color, bool isPreview)
{
    auto* command = registered<SetBackgroundColorCommand>(commands_, CommandId::setBackgroundColor);
    if (!command || !annotationManager_)
        return false;
    annotationManager_->executeCommand(*command);
    command->execute(color, isPreview);
    return true;
}

bool CommandRegistry::hasItemsColor() const
{
    return registered<UpdateColorCommand>(commands_, CommandId::updateColor) != nullptr;
}

void CommandRegistry::runItemsColor(const std::vector<QUuid>& ids, const Color& color,
    double opacity, bool updateCurrentStyle, bool isPreview)
{
    if (auto* command = registered<UpdateColorCommand>(commands_, CommandId::updateColor))
        command->executeUpdateSpecificAnnotationsColor(
            ids, color, opacity, updateCurrentStyle, isPreview);
}
