/*
 * Sets up the command registry with all the managers its commands work on, so that combo widgets
 * can be tested against real commands, fake hot keys and fake windows. The registry and the
 * ComboManager refer to each other: the registry takes the manager when it is built, and the
 * constructor and destructor set and clear the way back. Writes go through a queue, so a test
 * calls settle() before it looks at their result.
 */
#pragma once

#include "commands/CommandRegistration.h"
#include "commands/CommandRegistry.h"
#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "services/ComboManager.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeZoomWindow.h"
#include "support/TempHome.h"
#include "ui/combos/ComboPagePeers.h"
#include "ui/palette/PaletteSearchTestSupport.h"

#include <QCoreApplication>
#include <QFile>

// Every command of the program, the combos among them, around a store on an open board.
class ComboViewTest : public AnnotationManagerTest {
protected:
    ComboViewTest()
    {
        combos.setCommandRegistry(&registry);
        CommandManagers managers { store.get(), &uiManager, &windowControl, &keybindings, &zoom };
        managers.commandPalette = &pages;
        registerCommands(registry, managers);
        keybindings.setComboStore(&combos);
    }
    // The registry is the last member and so the first to be destroyed. The combos outlive it and
    // must not keep a pointer to it.
    ~ComboViewTest() override { combos.setCommandRegistry(nullptr); }

    ComboPagePeers peers()
    {
        return { .combos = combos, .commandRegistry = registry, .keybindings = keybindings };
    }

    // The queued writes done and their outcome delivered.
    void settle()
    {
        queue.flush();
        QCoreApplication::processEvents();
        // A second round, for events that were posted while the first was being handled.
        QCoreApplication::processEvents();
    }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, just like one without content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are built in this order: the queue and the hot keys come before the managers that
    // take them, and the registry comes after the managers it points to.
    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("combo view test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    ComboManager combos { queue };
    ManualClock clock;
    UIManager uiManager { clock };
    FakeWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    FakePalettePages pages { CommandPaletteContent::layerSearch };
    CommandRegistry registry { CommandRegistryPeers {
        keybindings, store.get(), nullptr, &combos } };
};
