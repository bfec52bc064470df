/*
 * Helpers shared by the command tests: a keybindings source that counts how it is used, and a
 * combo source that a test fills by hand. The counting source passes every call on to an in-memory
 * one, so it behaves like that source while keeping its tallies. The combo source turns its list
 * of ids into commands on request and recognises them later by their type.
 */
#pragma once

#include "commands/ComboCommandSource.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "models/BaseCommand.h"
#include "support/TestCommand.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The in-memory keybindings, counting what the registry asks of them.
class CountingKeybindings final : public KeybindingsSource {
public:
    const QHash<QString, Keybinding>& keybindings() const override
    {
        ++overrideReads;
        return inner.keybindings();
    }
    std::optional<Keybinding> getKeybinding(const QString& commandId) const override
    {
        ++lookups;
        return inner.getKeybinding(commandId);
    }
    void updateKeybinding(const QString& commandId, const Keybinding& keybinding) override
    {
        // Noted in call order, and not included in calls(), which adds up reads only.
        updates.emplace_back(commandId, keybinding);
        inner.updateKeybinding(commandId, keybinding);
    }
    int calls() const { return overrideReads + lookups; }

    InMemoryKeybindingsSource inner;
    // Mutable because the reads being counted are const methods.
    mutable int overrideReads = 0;
    mutable int lookups = 0;
    std::vector<std::pair<QString, Keybinding>> updates;
};

// A combo's command: a test command of the Combos group.
class TestComboCommand final : public TestCommand {
public:
    explicit TestComboCommand(const QString& comboId)
        : TestCommand(
            QStringLiteral("combo_") + comboId, comboId, CommandGroup { CommandGroup::Combos })
    {
    }
};

// The combo store: its combos by id, in order.
class TestCombos final : public ComboCommandSource {
public:
    // Builds new command objects on every call, in the order of comboIds, so pointers from an
    // earlier call are not the ones returned next.
    std::vector<std::shared_ptr<BaseCommand>> makeComboCommands(CommandRegistry&) override
    {
        std::vector<std::shared_ptr<BaseCommand>> made;
        for (const QString& id : comboIds)
            made.push_back(std::make_shared<TestComboCommand>(id));
        return made;
    }
    bool isComboCommand(const BaseCommand& command) const override
    {
        // Goes by type, so a command that merely belongs to the Combos group is not taken for one.
        return dynamic_cast<const TestComboCommand*>(&command) != nullptr;
    }
    QStringList commandIdsOfCombo(const BaseCommand& command) const override
    {
        // A combo without an entry gives an empty list, the same answer as for a command that is
        // no combo.
        return isComboCommand(command) ? stepsOfCombo.value(command.id()) : QStringList();
    }

    QStringList comboIds;
    // The steps of each combo command, by its id.
    QHash<QString, QStringList> stepsOfCombo;
};
