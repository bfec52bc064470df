#pragma once

#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>

#include <vector>

// A key as X11 reports it: the Qt key, its evdev code, and the modifiers held before it.
struct KeyStep {
    QEvent::Type type;
    int key;
    quint32 evdev;
    Qt::KeyboardModifiers heldBefore = Qt::NoModifier;
    bool autoRepeat = false;
};

namespace keys {
inline KeyStep down(int key, quint32 evdev, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    return { QEvent::KeyPress, key, evdev, held };
}
inline KeyStep up(int key, quint32 evdev, Qt::KeyboardModifiers held = Qt::NoModifier)
{
    return { QEvent::KeyRelease, key, evdev, held };
}
inline KeyStep repeat(KeyStep step)
{
    step.autoRepeat = true;
    return step;
}
} // namespace keys

// Sends the keys through the application's event filters, as the window system's keys arrive;
// true for each key someone consumed.
inline std::vector<bool> sendKeys(const std::vector<KeyStep>& steps)
{
    QObject receiver;
    std::vector<bool> consumed;
    for (const KeyStep& step : steps) {
        QKeyEvent event(
            step.type, step.key, step.heldBefore, step.evdev + 8, 0, 0, QString(), step.autoRepeat);
        consumed.push_back(QCoreApplication::sendEvent(&receiver, &event));
    }
    return consumed;
}

// The shared keybindings manager and a registry of test commands, in a temporary home.
class ShortcutsTest : public TempHomeTest {
protected:
    ShortcutsTest() { keybindings.loadKeybindings(); }

    std::shared_ptr<TestCommand> add(const QString& id, const QString& name = {},
        CommandGroup group = CommandGroup { CommandGroup::Views })
    {
        auto command = makeCommand(id, name, group);
        registry.registerCommand(command);
        return command;
    }

    // The stored overrides once the writes queued so far are done.
    QJsonObject storedOverrides()
    {
        queue.flush();
        QCoreApplication::processEvents();
        QFile file(KeybindingsManager::keybindingsFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("shortcuts test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
};
