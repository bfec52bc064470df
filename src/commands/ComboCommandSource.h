#pragma once

#include <QStringList>

#include <memory>
#include <vector>

class BaseCommand;
class CommandRegistry;

// The combos as commands, as the command registry asks for them whenever the combos change.
// The combo store implements it.
class ComboCommandSource {
public:
    virtual ~ComboCommandSource() = default;

    // One new command per combo now in the store, in the store's order, each running its combo
    // through the given registry.
    virtual std::vector<std::shared_ptr<BaseCommand>> makeComboCommands(CommandRegistry& registry)
        = 0;
    // Whether the command is one that runs a combo (told by the command, not by its id).
    virtual bool isComboCommand(const BaseCommand& command) const = 0;
    // The ids of the commands a combo command runs, in order; empty for any other command.
    virtual QStringList commandIdsOfCombo(const BaseCommand& command) const = 0;
};
