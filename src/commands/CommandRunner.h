#pragma once

#include "commands/CommandTaking.h"
#include "models/BaseCommand.h"

#include <QObject>
#include <QString>

#include <memory>
#include <type_traits>

class AnnotationManager;
class CommandRegistry;

// A typed call (CommandCalls.h): names the command that takes it and what the run answers.
template <typename Call>
concept CommandCall = requires
{
    typename Call::Result;
    QLatin1StringView(Call::commandId);
};

// Whether the call is a run of its command (logged and recorded), not an operation a view asks of
// the command (`static constexpr bool isOperation = true`), which is neither.
template <CommandCall Call> constexpr bool isRunOfCommand()
{
    if constexpr (requires { Call::isOperation; })
        return !Call::isOperation;
    else
        return true;
}

// Where a command was run from; only runs from a key press are usage events.
enum class CommandOrigin { call, key };

// The one path every command takes: it logs the run (a combo made by the user by its id, never
// by the name the user typed), records it among the recent commands unless it is invisible to
// the user, tells who listens, then runs it. A typed call (CommandCalls.h) runs the command with
// its argument: run(SelectBoard { id }). Main thread only.
//
// The recent commands are kept by the store, which saves them with the rest of the global state;
// the runner decides what enters them.
class CommandRunner : public QObject {
    Q_OBJECT

public:
    // Without a store no run is recorded; without a registry typed calls find no command.
    explicit CommandRunner(AnnotationManager* store, const CommandRegistry* registry = nullptr);

    const CommandRegistry* registry() const { return registry_; }

    // Runs the command without an argument.
    void run(BaseCommand& command, CommandOrigin origin = CommandOrigin::call);
    // Runs the command registered under the id without an argument. False, running nothing,
    // when none is.
    bool runRegistered(QLatin1StringView commandId);

    // Runs the command registered under the call's id with the call. False when none takes it;
    // else true, or what the command answers when it can refuse.
    template <CommandCall Call> bool run(const Call& call)
    {
        // Held while it runs: a run may replace the registered commands.
        const std::shared_ptr<BaseCommand> command = registered(QString(Call::commandId));
        auto* taking = dynamic_cast<CommandTaking<Call>*>(command.get());
        if (!taking)
            return false;
        if constexpr (isRunOfCommand<Call>()) {
            announce(*command, CommandOrigin::call);
            remember(*command);
        }
        if constexpr (std::is_same_v<typename Call::Result, bool>)
            return taking->execute(call);
        else {
            taking->execute(call);
            return true;
        }
    }

    // Whether a command registered under the call's id takes it.
    template <CommandCall Call> bool takes() const
    {
        return dynamic_cast<CommandTaking<Call>*>(registered(QString(Call::commandId)).get())
            != nullptr;
    }

    // Moves the id to the front of the recent commands, keeping at most three more than before.
    void addRecentCommand(const QString& commandId);

signals:
    // Before the command runs.
    void commandRun(const BaseCommand& command, CommandOrigin origin);

private:
    std::shared_ptr<BaseCommand> registered(const QString& commandId) const;
    // Logs the run and tells who listens.
    void announce(const BaseCommand& command, CommandOrigin origin);
    // Records the run among the recent commands unless the command is invisible to the user.
    void remember(const BaseCommand& command);

    AnnotationManager* store_;
    const CommandRegistry* registry_;
};
