// The one path every command takes, and the recent commands the palette shows.

#include "managers/AnnotationManager.h"

#include "commands/BaseCommand.h"
#include "managers/AnnotationManagerLogging.h"

namespace {

constexpr qsizetype maximumRecentCommands = 3;

} // namespace

bool AnnotationManager::executeCommand(BaseCommand& command)
{
    qCDebug(lcAnnotationManager).noquote() << "executing" << command.name();
    command.execute();
    if (!command.commandGroup().contains(CommandGroup::InvisibleToUser))
        addRecentCommand(command.id());
    return true;
}

void AnnotationManager::addRecentCommand(const QString& commandId)
{
    // Opening and closing the palette is how the recents are reached, not a recent command.
    if (commandId == QLatin1String("toggle_command_palette"))
        return;
    QStringList recents = recentCommands_;
    recents.removeOne(commandId);
    recents.prepend(commandId);
    // A longer list restored from an older file loses one entry per call, never more.
    if (recents.size() > maximumRecentCommands)
        recents.removeLast();
    setRecentCommands(std::move(recents));
}
