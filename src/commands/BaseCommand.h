#pragma once

#include "commands/CommandGroup.h"

#include <QString>

// Every action the user can take by id: made once while the command registry is built and kept
// until the program quits. Commands are shared objects, never copied. Whoever runs one goes
// through the store's executeCommand(), which also keeps the recent commands.
class BaseCommand {
public:
    BaseCommand() = default;
    BaseCommand(const BaseCommand&) = delete;
    BaseCommand& operator=(const BaseCommand&) = delete;
    virtual ~BaseCommand() = default;

    // Unique snake_case identifier ("change_tool_rectangle"); stored recents refer to it.
    virtual QString id() const = 0;
    // Display name ("Quit").
    virtual QString name() const = 0;
    // One sentence on what the command does; shown nowhere.
    virtual QString description() const = 0;
    virtual CommandGroup commandGroup() const = 0;
    // Performs the action on the main thread; reports nothing back.
    virtual void execute() = 0;
};
