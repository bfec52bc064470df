/*
 * Fills a command registry for the palette search tests, with fakes for window control, global hot
 * keys, the zoom window and the palette pages. Members are built in declaration order, so the hot
 * keys, queue and clock exist before the objects that are given them. Registration waits for the
 * constructor body, when the registry and its peers are complete. A small helper turns match flags
 * into text that can be read in a failure message.
 */
#pragma once

#include "commands/CommandRegistration.h"
#include "commands/CommandRegistry.h"
#include "commands/ToggleViewCommand.h"
#include "commands/WindowControl.h"
#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakePalettePages.h"
#include "support/FakeZoomWindow.h"
#include "support/TempHome.h"

#include <QString>

#include <string>
#include <vector>

// Reports passthrough as off whatever was set before.
class FakeWindowControl final : public WindowControl {
public:
    void toggleWindow() override { }
    bool isPassthroughMode() const override { return false; }
    void setIsPassthroughMode(bool) override { }
};

// Every command of the program registered around a store on an open board.
class PaletteSearchTest : public AnnotationManagerTest {
protected:
    PaletteSearchTest()
    {
        CommandManagers managers { store.get(), &uiManager, &windowControl, &keybindings, &zoom };
        managers.commandPalette = &pages;
        registerCommands(registry, managers);
    }

    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("palette search test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    ManualClock clock;
    UIManager uiManager { clock };
    FakeWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    FakePalettePages pages { CommandPaletteContent::layerSearch };
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
};

// The flags as a picture: "^" where a character matched, "." elsewhere.
inline std::string flagPicture(const std::vector<bool>& matches)
{
    // Each flag adds one character, so true, true, false gives "^^.".
    std::string picture;
    for (const bool matched : matches)
        picture += matched ? '^' : '.';
    return picture;
}
