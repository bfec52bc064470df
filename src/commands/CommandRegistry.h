#pragma once

#include "models/Keybinding.h"
#include "store/ColorEditCommands.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
class BaseCommand;
class BoardManager;
class ComboCommandSource;
class CommandRunner;
class DraggableValueCommand;
class KeybindingsSource;

// What the registry reads besides its commands.
struct CommandRegistryPeers {
    KeybindingsSource& keybindings;
    // Handed to combo commands, and runs the colour edits; null where neither is needed (the
    // colour edits then run nothing).
    AnnotationManager* annotationManager = nullptr;
    BoardManager* boardManager = nullptr; // the board counts of applicability; none: no boards
    ComboCommandSource* combos = nullptr; // none: no combo commands
};

// The one place where commands live, for the life of the program: by id, by shortcut through
// an index, listed by name, searched for shared shortcuts, rebound, and asked whether they apply
// now. Main thread only.
//
// A command is entered under the user's override for its id when there is one, else under its
// own keybinding; a command whose shortcut is empty is not entered. Shortcuts are entered and
// looked up as pressed (Keybinding::asPressed), so one press finds the one command it runs. Each
// id stands under at most one shortcut, and the last command entered under a shortcut holds it.
// Looking a key up is one hash lookup and logs nothing.
//
// Every change of the commands drops the sorted list; that and every change of the user's
// shortcuts ("KeybindingsChangedNotification") drops the conflict index, which is rebuilt on
// the next question. "CombosChangedNotification" rebuilds the combo commands.
class CommandRegistry : public ColorEditCommands {
public:
    using CommandPointer = std::shared_ptr<BaseCommand>;

    explicit CommandRegistry(CommandRegistryPeers peers);
    ~CommandRegistry();
    CommandRegistry(const CommandRegistry&) = delete;
    CommandRegistry& operator=(const CommandRegistry&) = delete;

    AnnotationManager* annotationManager() const { return annotationManager_; }
    // Runs the commands, recording the runs in the store's recent commands.
    CommandRunner& runner() const { return *runner_; }

    // Every registered command by id.
    const QHash<QString, CommandPointer>& commands() const { return commands_; }
    // The command each shortcut, as pressed, runs.
    const QHash<Keybinding, CommandPointer>& keyBindings() const { return keyBindings_; }

    // Adds the command, replacing any registered under its id (and that one's shortcut entry).
    void registerCommand(CommandPointer command);
    // Removes the command with that id and its shortcut entry, then posts
    // "KeybindingsChangedNotification", also when no command had the id.
    void unregisterCommand(const QString& commandId);
    // Registers one command per combo of the combo source, in its order.
    void registerComboCommands();
    // Drops every combo command (by class), registers them anew from the combo source and posts
    // "KeybindingsChangedNotification".
    void handleCombosChanged();

    CommandPointer getCommand(const QString& commandId) const;
    // The command the shortcut runs (all four values of its pressed form); none for the empty
    // binding.
    CommandPointer getCommand(const Keybinding& keybinding) const;
    // The command behind a numeric field registered under the id; none when no command is
    // registered under it or the one registered takes no value.
    std::shared_ptr<DraggableValueCommand> getDraggableCommand(const QString& commandId) const;

    // Every command, ascending by lower-cased name (then by id); kept until the commands change.
    const std::vector<CommandPointer>& getAllCommands() const;
    void invalidateCommandCache();

    // The commands, in name order, whose shortcut now (the user's override, else the default
    // row) is pressed as the binding is (every value of the pressed forms), leaving out the
    // excluded id. Commands without a shortcut never take part; the empty binding has no
    // conflicts. Two or more results mean a key is ambiguous.
    std::vector<CommandPointer> getConflicts(const Keybinding& keybinding,
        const std::optional<QString>& excludingCommandId = std::nullopt) const;

    // Moves a registered command to the new shortcut (none when it is empty), taking it from
    // any command that held it, and stores it as the user's override. Does nothing for an id
    // that is not registered. The command's own keybinding stays its built-in one.
    void updateCommandKeybinding(const QString& commandId, const Keybinding& newKeybinding);

    // Whether the command makes sense in the store's current state (selection, text editing,
    // items, internal clipboard and the system clipboard's formats, boards, undo), by the rule
    // its declaration names (CommandDeclarations). Unknown ids apply. Computed afresh on every
    // call; changes nothing.
    bool isCommandApplicable(
        const QString& commandId, const AnnotationManager& annotationManager) const;
    // The same answers for many commands from one reading of the store's selection, which must
    // not change while it is asked (a menu asks about dozens of commands as it is built).
    class Applicability {
    public:
        Applicability(const CommandRegistry& registry, const AnnotationManager& annotationManager);
        ~Applicability();
        Applicability(const Applicability&) = delete;
        Applicability& operator=(const Applicability&) = delete;
        bool isCommandApplicable(const QString& commandId) const;

    private:
        struct State;
        const CommandRegistry& registry_;
        std::unique_ptr<State> state_;
    };
    // Whether "paste" has something to paste: the store's own copies, else anything (of any
    // format) on the system clipboard.
    static bool canPaste(const AnnotationManager& annotationManager);

    // The colour edits' commands, "set_background_color" and "update_color", run through the
    // runner.
    bool runBackgroundColor(const Color& color, bool isPreview) override;
    bool hasItemsColor() const override;
    void runItemsColor(const std::vector<QUuid>& ids, const Color& color, double opacity,
        bool updateCurrentStyle, bool isPreview) override;

private:
    // Enters the command under the shortcut as pressed, removing the entry its id had.
    void enter(const CommandPointer& command, const Keybinding& keybinding);
    void removeShortcutEntry(const QString& commandId);
    void commandsChanged();
    void rebuildConflictIndex() const;

    KeybindingsSource& keybindings_;
    AnnotationManager* annotationManager_ = nullptr;
    BoardManager* boardManager_ = nullptr;
    ComboCommandSource* combos_ = nullptr;

    QHash<QString, CommandPointer> commands_;
    QHash<Keybinding, CommandPointer> keyBindings_;
    QHash<QString, Keybinding> shortcutOfId_; // the key of each id's entry in keyBindings_
    mutable std::optional<std::vector<CommandPointer>> allCommands_;
    mutable std::optional<QHash<Keybinding, std::vector<CommandPointer>>> conflictIndex_;
    std::unique_ptr<CommandRunner> runner_;
    QObject observer_; // ends the observations with the registry
};
