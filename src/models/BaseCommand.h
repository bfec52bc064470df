#pragma once

#include "models/CommandGroup.h"
#include "models/Keybinding.h"
#include "models/VisualAid.h"

#include <QString>

#include <optional>
#include <utility>

struct Combo;

// Every action the user can take by id: made once while the command registry is built and kept
// until the program quits. Commands are shared objects, never copied. Whoever runs one goes
// through CommandRunner (or CommandHelper), which also keeps the recent commands.
//
// A command's id, name, description, visual aid and group never change. Its keybinding is its
// built-in shortcut: the default table's row for its id (DefaultKeybindings), else the empty
// binding, unless its constructor sets one of its own. The user's shortcut changes never touch
// it: they live in the keybindings source and the registry.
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
    // The built-in shortcut.
    Keybinding keybinding() const;
    void setKeybinding(Keybinding keybinding) { keybinding_ = std::move(keybinding); }
    // The glyph beside the name; none unless the command has one.
    virtual std::optional<VisualAid> visualAid() const { return std::nullopt; }
    virtual CommandGroup commandGroup() const = 0;
    // Performs the action on the main thread; reports nothing back.
    virtual void execute() = 0;
    // The combo the command runs, as the command was built with it; none for any command that
    // does not run a combo.
    virtual const Combo* combo() const { return nullptr; }

private:
    // Set only by commands that build their own shortcut.
    std::optional<Keybinding> keybinding_;
};
