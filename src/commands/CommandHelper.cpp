#include "commands/CommandHelper.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "models/BaseCommand.h"
#include "models/Combo.h"
#include "store/AnnotationManager.h"

#include <QLoggingCategory>
#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcCommandHelper, "app.lumivo.CommandHelper")

} // namespace

namespace CommandHelper {

bool execute(BaseCommand& command, AnnotationManager& annotationManager, bool isPreview,
    const std::function<void()>& onSuccess)
{
    // The store given keeps the recents, whichever registry the command came from.
    if (!isPreview)
        CommandRunner(&annotationManager).run(command);
    if (onSuccess)
        onSuccess();
    return true;
}

bool execute(const QString& commandId, AnnotationManager& annotationManager,
    const CommandRegistry& commandRegistry, bool isPreview, const std::function<void()>& onSuccess)
{
    const CommandRegistry::CommandPointer command = commandRegistry.getCommand(commandId);
    if (!command) {
        qCWarning(lcCommandHelper).noquote()
            << "No command is registered as" << loggedCommandId(commandId);
        return false;
    }
    return execute(*command, annotationManager, isPreview, onSuccess);
}

std::function<void()> whileStoreLives(const QString& commandId,
    AnnotationManager& annotationManager, const CommandRegistry& commandRegistry)
{
    return [store = QPointer<AnnotationManager>(&annotationManager), registry = &commandRegistry,
               commandId] {
        if (store)
            execute(commandId, *store, *registry);
    };
}

} // namespace CommandHelper
