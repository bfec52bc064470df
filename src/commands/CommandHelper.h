#pragma once

#include <QString>

#include <functional>

class AnnotationManager;
class BaseCommand;
class CommandRegistry;

// How views and menus run a command. Running goes through the registry's CommandRunner, which
// logs the command, tells its listeners, runs it and records it among the recent commands unless
// it is invisible to the user.
namespace CommandHelper {

// Runs the command through the registry's runner, unless this is a preview (whose caller drives
// the command's own preview), then calls onSuccess. Always true.
bool execute(BaseCommand& command, const CommandRegistry& commandRegistry, bool isPreview = false,
    const std::function<void()>& onSuccess = {});

// Runs the command registered under the id the same way, keeping it alive while it runs. False,
// running nothing and not calling onSuccess, when no command has the id.
bool execute(const QString& commandId, const CommandRegistry& commandRegistry,
    bool isPreview = false, const std::function<void()>& onSuccess = {});

// A call that runs the command registered under the id as execute does while the store lives,
// and nothing once it is gone: for buttons that may outlive the store. The registry must outlive
// the call.
std::function<void()> whileStoreLives(const QString& commandId,
    AnnotationManager& annotationManager, const CommandRegistry& commandRegistry);

} // namespace CommandHelper
