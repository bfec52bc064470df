#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "models/BaseCommand.h"
#include "models/DefaultKeybindings.h"
#include "platform/KeyCodes.h"
#include "support/TestCommand.h"

#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <linux/input-event-codes.h>

#include <memory>
#include <vector>

namespace {

constexpr int commandCount = 250;

// The registry as the program fills it: every command of the default table, and more with
// shortcuts of their own (Ctrl+Alt with a letter or digit) up to 250 commands.
struct FilledRegistry {
    FilledRegistry()
    {
        for (const QString& id : DefaultKeybindings::keybindings().keys())
            registry.registerCommand(std::make_shared<TestCommand>(id, id));
        const ModifierFlags extraModifiers(ModifierFlags::command | ModifierFlags::option
            | ModifierFlags::control | ModifierFlags::shift);
        for (quint16 code = 0; registry.commands().size() < commandCount; ++code) {
            if (KeyCode::keyCodeToString(code) == QLatin1String("Unknown"))
                continue;
            const QString id = QStringLiteral("extra_command_%1").arg(code);
            auto command = std::make_shared<TestCommand>(id, id);
            command->setKeybinding(Keybinding::fromKeyCode(code, extraModifiers));
            registry.registerCommand(command);
        }
    }

    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};

// The lookup of a key press's binding.
void BM_CommandForKeybinding(benchmark::State& state)
{
    FilledRegistry filled;
    const Keybinding pressed = Keybinding::fromKeyCode(
        15, ModifierFlags(ModifierFlags::command | ModifierFlags::shift)); // Cmd+Shift+R
    for (auto _ : state)
        benchmark::DoNotOptimize(filled.registry.getCommand(pressed));
}
BENCHMARK(BM_CommandForKeybinding);

// What the key dispatch does per key press: the binding of the Linux event, the conflict check
// and the lookup.
void BM_KeyPressToCommand(benchmark::State& state)
{
    FilledRegistry filled;
    const QKeyEvent event(
        QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier, KEY_R + 8, 0, 0);
    for (auto _ : state) {
        const std::optional<Keybinding> pressed = Keybinding::fromKeyEvent(event);
        benchmark::DoNotOptimize(filled.registry.getConflicts(*pressed).size());
        benchmark::DoNotOptimize(filled.registry.getCommand(*pressed));
    }
}
BENCHMARK(BM_KeyPressToCommand);

} // namespace
