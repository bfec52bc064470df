#pragma once

#include "BoardSearchTestSupport.h"
#include "PaletteSearchTestSupport.h"
#include "commands/CommandRegistration.h"
#include "platform/SerialQueue.h"
#include "services/CommandPaletteManager.h"
#include "services/KeybindingsManager.h"
#include "store/InteractionState.h"
#include "store/ZoomManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeZoomWindow.h"
#include "ui/palette/CommandPaletteView.h"
#include "ui/palette/PalettePageTable.h"
#include "ui/palette/PaletteSearchPages.h"

#include <QApplication>
#include <QThreadPool>
#include <QWidget>

#include <memory>

// The palette as the program hosts it: every command registered around a store on a real board
// store, the palette manager, the page table with the four searches, and an overlay-sized host
// in which a fresh palette view is made each time the palette is shown.
class PaletteViewTest : public BoardCommandsTest {
protected:
    PaletteViewTest()
    {
        CommandManagers managers { store.get(), &ui, &windowControl, &keybindings, &zoom };
        managers.commandPalette = &manager;
        managers.boardManager = boards.get();
        managers.clock = &clock;
        registerCommands(registry, managers);
        store->interaction().setColorEditCommands(&registry);
        PaletteSearchPages::registerPages(pages, &keybindings);
        host.resize(1200, 900);
        host.show();
    }
    ~PaletteViewTest() override { view.reset(); }

    // Shows the page and puts a fresh palette on screen, as the overlay does.
    CommandPaletteView& open(CommandPaletteContent page)
    {
        manager.show(page);
        CommandPaletteViewPeers peers { .controller = {
                                            .manager = manager,
                                            .annotationManager = *store,
                                            .commandRegistry = registry,
                                        } };
        peers.controller.boardManager = boards.get();
        peers.controller.keybindingsManager = &keybindings;
        peers.controller.clock = &clock;
        peers.controller.fontFamilies = [] {
            return QStringList { QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif") };
        };
        peers.pages = &pages;
        view = std::make_unique<CommandPaletteView>(std::move(peers), &host);
        view->show();
        settle();
        return *view;
    }
    // Takes the palette off screen, as hiding it does.
    void close()
    {
        manager.hide();
        view.reset();
    }
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("palette view test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    FakeWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    CommandPaletteManager manager { ui };
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    PalettePageTable pages;
    QWidget host;
    std::unique_ptr<CommandPaletteView> view;
};
