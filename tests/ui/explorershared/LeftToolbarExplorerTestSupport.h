#pragma once

#include "commands/BoardCommandsTestSupport.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/LeftToolbarManager.h"

#include <QKeyEvent>

#include <linux/input-event-codes.h>

#include <memory>

// An explorer of the left toolbar over the real stores, with the commands it runs registered
// (add()) as the program registers them.
class LeftToolbarExplorerTest : public BoardCommandsTest {
protected:
    void add(std::shared_ptr<BaseCommand> command) { registry.registerCommand(std::move(command)); }

    // A key press as the window system delivers it (the evdev code, Qt's key and modifiers, the
    // X11 state bits), handled by the explorer; true when the explorer used it.
    template <typename Explorer>
    bool pressOn(Explorer& explorer, quint32 evdev, Qt::Key key, Qt::KeyboardModifiers modifiers,
        quint32 nativeModifiers)
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers, evdev + 8, 0, nativeModifiers);
        const bool used = explorer.handleKeyPress(event);
        endEvent();
        return used;
    }

    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings, nullptr, nullptr, nullptr } };
    LeftToolbarManager left { ui };
};
