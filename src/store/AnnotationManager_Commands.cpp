// The one path every command takes, and the recent commands the palette shows.

#include "store/AnnotationManager.h"

#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "models/CommandIds.h"
#include "store/AnnotationManagerLogging.h"

namespace {

constexpr qsizetype maximumRecentCommands = 3;

} // namespace

bool AnnotationManager::executeCommand(BaseCommand& command)
{
    // A combo made by the user is named as the user typed: the log shows its id instead.
    const QString loggedId = loggedCommandId(command.id());
    qCDebug(lcAnnotationManager).noquote()
        << "executing" << (loggedId == command.id() ? command.name() : loggedId);
    command.execute();
    if (!command.commandGroup().contains(CommandGroup::InvisibleToUser))
        addRecentCommand(command.id());
    return true;
}

void AnnotationManager::addRecentCommand(const QString& commandId)
{
    // Opening and closing the palette is how the recents are reached, not a recent command.
    if (commandId == CommandId::toggleCommandPalette)
        return;
    QStringList recents = recentCommands_;
    recents.removeOne(commandId);
    recents.prepend(commandId);
    // A longer list restored from an older file loses one entry per call, never more.
    if (recents.size() > maximumRecentCommands)
        recents.removeLast();
    setRecentCommands(std::move(recents));
}
