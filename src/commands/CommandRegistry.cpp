/*
 * Keeps the commands in one table by id and, beside it, a table from pressed shortcut to command,
 * so a key press is answered with one hash lookup. Registering, unregistering and rebinding change
 * the shortcut table through two helpers, enter and removeShortcutEntry, which keep it in step
 * with its reverse map from id to shortcut. The name-sorted list and the conflict index are built
 * on first use and dropped on change, the index being built from the list. Two notifications,
 * observed from construction on, drop the index or replace the combo commands.
 */
#include "commands/CommandRegistry.h"

#include "commands/ComboCommandSource.h"
#include "commands/CommandRunner.h"
#include "commands/DraggableValueCommand.h"
#include "commands/KeybindingsSource.h"
#include "models/BaseCommand.h"
#include "platform/NotificationCenter.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcCommandRegistry, "app.lumivo.CommandRegistry")

void postKeybindingsChanged()
{
    NotificationCenter::instance().post(QString(NotificationName::keybindingsChanged));
}

} // namespace

CommandRegistry::CommandRegistry(CommandRegistryPeers peers)
    : keybindings_(peers.keybindings)
    , annotationManager_(peers.annotationManager)
    , boardManager_(peers.boardManager)
    , combos_(peers.combos)
    , runner_(std::make_unique<CommandRunner>(peers.annotationManager, this))
{
    NotificationCenter& center = NotificationCenter::instance();
    center.observe(QString(NotificationName::keybindingsChanged), &observer_,
        [this](const QVariantMap&) { conflictIndex_.reset(); });
    center.observe(QString(NotificationName::combosChanged), &observer_,
        [this](const QVariantMap&) { handleCombosChanged(); });
}

// Defined here because the header only forward-declares CommandRunner, and destroying the
// unique_ptr needs the complete type.
CommandRegistry::~CommandRegistry() = default;

void CommandRegistry::registerCommand(CommandPointer command)
{
    if (!command)
        return;
    const QString id = command->id();
    const QHash<QString, Keybinding>& overrides = keybindings_.keybindings();
    // An override that is present but empty still wins: the command then has no shortcut instead
    // of falling back to its built-in one.
    const auto userOverride = overrides.constFind(id);
    const Keybinding shortcut
        = userOverride != overrides.cend() ? *userOverride : command->keybinding();
    commands_.insert(id, command);
    enter(command, shortcut);
    commandsChanged();
}

void CommandRegistry::unregisterCommand(const QString& commandId)
{
    commands_.remove(commandId);
    removeShortcutEntry(commandId);
    commandsChanged();
    postKeybindingsChanged();
}

void CommandRegistry::registerComboCommands()
{
    if (!combos_)
        return;
    for (CommandPointer& command : combos_->makeComboCommands(*this))
        registerCommand(std::move(command));
}

void CommandRegistry::handleCombosChanged()
{
    qCInfo(lcCommandRegistry) << "Received combos changed notification, updating commands";
    if (combos_) {
        // The ids are gathered first because unregisterCommand removes from commands_, which must
        // not happen while the loop walks it. Each removal posts its own notification, so
        // replacing three combos posts four in all, counting the last one below.
        QStringList comboIds;
        for (const CommandPointer& command : std::as_const(commands_)) {
            if (combos_->isComboCommand(*command))
                comboIds.append(command->id());
        }
        for (const QString& id : std::as_const(comboIds))
            unregisterCommand(id);
    }
    registerComboCommands();
    postKeybindingsChanged();
}

CommandRegistry::CommandPointer CommandRegistry::getCommand(const QString& commandId) const
{
    return commands_.value(commandId);
}

CommandRegistry::CommandPointer CommandRegistry::getCommand(const Keybinding& keybinding) const
{
    return keyBindings_.value(keybinding.asPressed());
}

std::shared_ptr<DraggableValueCommand> CommandRegistry::getDraggableCommand(
    const QString& commandId) const
{
    return std::dynamic_pointer_cast<DraggableValueCommand>(commands_.value(commandId));
}

const std::vector<CommandRegistry::CommandPointer>& CommandRegistry::getAllCommands() const
{
    if (allCommands_)
        return *allCommands_;
    // The lower-cased name is computed once per command rather than in each comparison. Ids are
    // unique, so breaking ties by id gives the same order whatever order the hash yields.
    struct Entry {
        QString lowerName;
        QString id;
        CommandPointer command;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(commands_.size()));
    for (auto it = commands_.cbegin(); it != commands_.cend(); ++it)
        entries.push_back({ it.value()->name().toLower(), it.key(), it.value() });
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int byName = a.lowerName.compare(b.lowerName);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    std::vector<CommandPointer> sorted;
    sorted.reserve(entries.size());
    for (Entry& entry : entries)
        sorted.push_back(std::move(entry.command));
    allCommands_ = std::move(sorted);
    return *allCommands_;
}

void CommandRegistry::invalidateCommandCache()
{
    allCommands_.reset();
}

std::vector<CommandRegistry::CommandPointer> CommandRegistry::getConflicts(
    const Keybinding& keybinding, const std::optional<QString>& excludingCommandId) const
{
    if (keybinding.isEmpty())
        return {};
    if (!conflictIndex_)
        rebuildConflictIndex();
    const auto found = conflictIndex_->constFind(keybinding.asPressed());
    if (found == conflictIndex_->cend())
        return {};
    std::vector<CommandPointer> conflicts;
    for (const CommandPointer& command : *found) {
        if (!excludingCommandId || command->id() != *excludingCommandId)
            conflicts.push_back(command);
    }
    return conflicts;
}

void CommandRegistry::updateCommandKeybinding(
    const QString& commandId, const Keybinding& newKeybinding)
{
    const CommandPointer command = commands_.value(commandId);
    if (!command)
        return;
    enter(command, newKeybinding);
    keybindings_.updateKeybinding(commandId, newKeybinding);
    // Dropped here as well, so the next conflict question reads the new override without relying
    // on a notification.
    conflictIndex_.reset();
}

void CommandRegistry::enter(const CommandPointer& command, const Keybinding& keybinding)
{
    const QString id = command->id();
    removeShortcutEntry(id);
    if (keybinding.isEmpty())
        return;
    const Keybinding shortcut = keybinding.asPressed();
    // The holder is another command, since this id's own entry is already gone. Its reverse entry
    // must go too: if A holds a key and B takes it, a later removal of A then finds nothing to
    // remove and B keeps the key. A does not get the key back when B moves away.
    if (const CommandPointer holder = keyBindings_.value(shortcut))
        shortcutOfId_.remove(holder->id());
    keyBindings_.insert(shortcut, command);
    shortcutOfId_.insert(id, shortcut);
}

void CommandRegistry::removeShortcutEntry(const QString& commandId)
{
    const auto entry = shortcutOfId_.constFind(commandId);
    if (entry == shortcutOfId_.cend())
        return;
    // The entry supplies the key to remove, so it is erased only afterwards.
    keyBindings_.remove(*entry);
    shortcutOfId_.erase(entry);
}

void CommandRegistry::commandsChanged()
{
    allCommands_.reset();
    conflictIndex_.reset();
}

void CommandRegistry::rebuildConflictIndex() const
{
    QHash<Keybinding, std::vector<CommandPointer>> index;
    for (const CommandPointer& command : getAllCommands()) {
        // Asks the source of keybindings, not keyBindings_, which holds one command per shortcut
        // and so cannot show that two share it. Walking the sorted list leaves each group in name
        // order.
        const std::optional<Keybinding> shortcut = keybindings_.getKeybinding(command->id());
        if (shortcut && !shortcut->isEmpty())
            index[shortcut->asPressed()].push_back(command);
    }
    conflictIndex_ = std::move(index);
}
