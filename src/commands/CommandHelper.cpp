/*
 * Turns a command or its id into a run on the registry's runner. The form taking an id only looks
 * the command up and hands over to the form taking the object, so previews and onSuccess are
 * handled in one place.
 */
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

bool execute(BaseCommand& command, const CommandRegistry& commandRegistry, bool isPreview,
    const std::function<void()>& onSuccess)
{
    if (!isPreview)
        commandRegistry.runner().run(command);
    if (onSuccess)
        onSuccess();
    return true;
}

bool execute(const QString& commandId, const CommandRegistry& commandRegistry, bool isPreview,
    const std::function<void()>& onSuccess)
{
    const CommandRegistry::CommandPointer command = commandRegistry.getCommand(commandId);
    if (!command) {
        qCWarning(lcCommandHelper).noquote()
            << "No command is registered as" << loggedCommandId(commandId);
        return false;
    }
    return execute(*command, commandRegistry, isPreview, onSuccess);
}

std::function<void()> whileStoreLives(const QString& commandId,
    AnnotationManager& annotationManager, const CommandRegistry& commandRegistry)
{
    // The id is looked up at each call, not here, so a command registered later under the same id
    // is the one that runs. QPointer turns null when the store is destroyed; the registry is held
    // as a plain pointer with no such check.
    return [store = QPointer<AnnotationManager>(&annotationManager), registry = &commandRegistry,
               commandId] {
        if (store)
            execute(commandId, *registry);
    };
}

} // namespace CommandHelper
