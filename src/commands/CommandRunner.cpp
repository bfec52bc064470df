#include "commands/CommandRunner.h"

#include "commands/CommandRegistry.h"
#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "models/CommandIds.h"
#include "store/AnnotationManager.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCommandRunner, "app.lumivo.CommandRunner")

constexpr qsizetype maximumRecentCommands = 3;

} // namespace

CommandRunner::CommandRunner(AnnotationManager* store, const CommandRegistry* registry)
    : store_(store)
    , registry_(registry)
{
}

void CommandRunner::run(BaseCommand& command, CommandOrigin origin)
{
    announce(command, origin);
    command.execute();
    remember(command);
}

bool CommandRunner::runRegistered(QLatin1StringView commandId)
{
    // Held while it runs: a run may replace the registered commands.
    const std::shared_ptr<BaseCommand> command = registered(QString(commandId));
    if (!command)
        return false;
    run(*command);
    return true;
}

void CommandRunner::announce(const BaseCommand& command, CommandOrigin origin)
{
    // A combo made by the user is named as the user typed: the log shows its id instead.
    const QString loggedId = loggedCommandId(command.id());
    qCDebug(lcCommandRunner).noquote()
        << "executing" << (loggedId == command.id() ? command.name() : loggedId);
    emit commandRun(command, origin);
}

void CommandRunner::remember(const BaseCommand& command)
{
    if (!command.commandGroup().contains(CommandGroup::InvisibleToUser))
        addRecentCommand(command.id());
}

void CommandRunner::addRecentCommand(const QString& commandId)
{
    // Opening and closing the palette is how the recents are reached, not a recent command.
    if (!store_ || commandId == CommandId::toggleCommandPalette)
        return;
    QStringList recents = store_->recentCommands();
    recents.removeOne(commandId);
    recents.prepend(commandId);
    // A longer list restored from an older file loses one entry per call, never more.
    if (recents.size() > maximumRecentCommands)
        recents.removeLast();
    store_->setRecentCommands(std::move(recents));
}

std::shared_ptr<BaseCommand> CommandRunner::registered(const QString& commandId) const
{
    return registry_ ? registry_->getCommand(commandId) : nullptr;
}
