/*
 * Checks the main menu and the status menu of a MenuBarManager: shortcuts, enabled and hidden
 * states, and what triggering an item does. The fixture registers the commands around the store,
 * with fakes for the window, the hot keys and the zoom window, and then sets the menus up. Tests
 * change the store or the key bindings, or post a notification, and look the item up again by its
 * title. A triggered item shows its effect in the managers, in the store's recent commands or as a
 * name in the list of recorded calls.
 */
#include "services/MenuBarManager.h"

#include "commands/CommandRegistration.h"
#include "commands/CommandRegistry.h"
#include "commands/WindowControl.h"
#include "platform/KeyCodes.h"
#include "platform/ManualClock.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/FakeZoomWindow.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills the window slot of CommandManagers and keeps no record, so a "toggleWindow" seen in a test
// came through MenuBarActions and not from here.
class FakeWindowControl final : public WindowControl {
public:
    void toggleWindow() override { }
    bool isPassthroughMode() const override { return false; }
    void setIsPassthroughMode(bool) override { }
};

class RecordingActions final : public MenuBarActions {
public:
    void toggleWindow() override { calls.append(QStringLiteral("toggleWindow")); }
    void togglePassthrough() override { calls.append(QStringLiteral("togglePassthrough")); }
    void showWindow() override { calls.append(QStringLiteral("showWindow")); }
    void showSettingsPage() override { calls.append(QStringLiteral("showSettingsPage")); }
    // Both arguments are dropped, so a test can tell that a standard action was asked for but not
    // which one.
    void performStandardAction(MenuAction, const QString&) override
    {
        calls.append(QStringLiteral("standard"));
    }
    QStringList calls;
};

// The item with the title, anywhere in the menu.
const MenuItem* find(const std::vector<MenuItem>& menu, const QString& title)
{
    // Searches depth first and returns the first match. The pointer leads into the vector passed
    // in, so it is good only while that vector is unchanged.
    for (const MenuItem& item : menu) {
        // An item with a submenu is not a match itself, so a menu heading that shares its title
        // with an entry is passed over and searched inside.
        if (item.title == title && item.submenu.empty())
            return &item;
        if (const MenuItem* inside = find(item.submenu, title))
            return inside;
    }
    return nullptr;
}

// The menus of the registration table's commands, around a store on an open board.
class MenuBarManagerTest : public AnnotationManagerTest {
protected:
    MenuBarManagerTest()
    {
        // Registration comes before the menus are set up, so the commands already exist when items
        // are matched to them.
        registerCommands(registry,
            CommandManagers { store.get(), &uiManager, &windowControl, &keybindings, &zoom });
        menus.setupMenuBarItem();
    }

    // Looks in the menu as it is now, so call it again after a change instead of keeping the
    // reference. A missing title throws, which gtest reports as a failure of the test, where a
    // null would crash it.
    const MenuItem& item(const QString& title, bool inStatusMenu = false)
    {
        const MenuItem* found = find(inStatusMenu ? menus.statusMenu() : menus.mainMenu(), title);
        if (!found)
            throw std::logic_error("no menu item " + title.toStdString());
        return *found;
    }

    // Lets a test choose the moment of the notification, apart from those the store may send by
    // itself.
    static void postStateChanged()
    {
        NotificationCenter::instance().post(QString(NotificationName::annotationStateChanged));
    }

    // Members are built in this order and destroyed in reverse. The key bindings need the hot keys
    // and the queue, the registry needs the key bindings, and the menus need the registry, the key
    // bindings and the actions. Moving a member above one it refers to would hand out an object
    // that is not yet constructed.
    TempHome home;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("menu test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    ManualClock clock;
    UIManager uiManager { clock };
    FakeWindowControl windowControl;
    FakeZoomWindow zoomWindow;
    ZoomManager zoom { zoomWindow, clock };
    CommandRegistry registry { CommandRegistryPeers { keybindings, store.get() } };
    RecordingActions actions;
    MenuBarManager menus { registry, keybindings, store.get(), actions };
};

TEST_F(MenuBarManagerTest, UndoFollowsTheHistoryAfterTheStoresNotifications)
{
    postStateChanged();
    EXPECT_FALSE(item(QStringLiteral("Undo")).isEnabled);
    EXPECT_FALSE(item(QStringLiteral("Redo")).isEnabled);

    draw(makeRectangle(10, 10));
    postStateChanged();
    EXPECT_TRUE(item(QStringLiteral("Undo")).isEnabled);

    // Moves the single step from the undo to the redo history, so the two items swap their enabled
    // states.
    store->undo();
    postStateChanged();
    EXPECT_FALSE(item(QStringLiteral("Undo")).isEnabled);
    EXPECT_TRUE(item(QStringLiteral("Redo")).isEnabled);
}

TEST_F(MenuBarManagerTest, AnEditEnablesUndoEvenWhenItsNotificationCameBeforeItsUndoStep)
{
    // Settles Undo as disabled first, so its enabled state at the end must come from the draw.
    postStateChanged();
    ASSERT_FALSE(item(QStringLiteral("Undo")).isEnabled);
    draw(makeRectangle(10, 10)); // no notification after the step was registered
    EXPECT_TRUE(item(QStringLiteral("Undo")).isEnabled);
}

TEST_F(MenuBarManagerTest, KeyEquivalentsComeFromTheUsersBindingElseTheDefault)
{
    // Joins the key and the modifier bits in hex, so one string checks both. An item without a
    // shortcut gives an empty key and no bits, which reads "/0".
    const auto shown = [this](const QString& title) {
        const MenuKeyEquivalent& key = item(title).keyEquivalent;
        return key.key + QLatin1Char('/') + QString::number(key.modifiers.rawValue(), 16);
    };
    EXPECT_EQ(shown(QStringLiteral("Undo")), "z/100000");
    EXPECT_EQ(shown(QStringLiteral("Quit Lumivo")), "q/100000") << "a fixed key";

    struct Case {
        const char* name;
        Keybinding binding;
        const char* expected;
    };
    // The three modifiers of the first case are separate bits that add up: 100000 + 80000 + 20000
    // = 1a0000.
    const Case cases[] = {
        { "several modifiers, as they are",
            Keybinding(QStringLiteral("u"),
                ModifierFlags(
                    ModifierFlags::command | ModifierFlags::option | ModifierFlags::shift)),
            "u/1a0000" },
        { "the function modifier shows none",
            Keybinding(QStringLiteral("u"), ModifierFlags(ModifierFlags::function)), "/0" },
        { "a cleared shortcut shows none", Keybinding(), "/0" },
    };
    // The cases rebind the same command in turn, each replacing the last. The cleared one must
    // give "/0" and not fall back to the default "z/100000".
    for (const Case& c : cases) {
        keybindings.updateKeybinding(QStringLiteral("undo"), c.binding);
        EXPECT_EQ(shown(QStringLiteral("Undo")), c.expected) << c.name;
    }
}

TEST_F(MenuBarManagerTest, AChangedShortcutReachesTheSameItemInBothMenus)
{
    keybindings.updateKeybinding(QStringLiteral("toggle_pass_through"),
        Keybinding(QStringLiteral("p"), ModifierFlags(ModifierFlags::control)));
    // The two menus give this item different titles, but both follow the binding of
    // toggle_pass_through.
    EXPECT_EQ(item(QStringLiteral("Toggle Pass-through Mode")).keyEquivalent.key, "p");
    EXPECT_EQ(item(QStringLiteral("Enable/Disable Passthrough Mode"), true).keyEquivalent.key, "p");
}

TEST_F(MenuBarManagerTest, ItemsWithoutACommandAreLeftAloneAndUnregisteredOnesHidden)
{
    postStateChanged();
    // These items must stay enabled after a state change, although they have no registered command
    // whose state could be asked.
    for (const char* title : { "Cut", "Copy", "Paste", "Select All", "About Lumivo", "Show All" })
        EXPECT_TRUE(item(QString::fromLatin1(title)).isEnabled) << title;
    EXPECT_EQ(item(QStringLiteral("Cut")).keyEquivalent.key, "x");
    EXPECT_FALSE(item(QStringLiteral("Duplicate")).isHidden) << "runs its registered command";
    EXPECT_FALSE(item(QStringLiteral("Show/Hide UI"), true).isHidden);
    EXPECT_FALSE(item(QStringLiteral("Check for Updates"), true).isHidden)
        << "runs its registered command";
    EXPECT_FALSE(item(QStringLiteral("Reset View"), true).isHidden);
    EXPECT_FALSE(item(QStringLiteral("Settings"), true).isHidden) << "runs the page's toggle";
    EXPECT_TRUE(item(QStringLiteral("Join us on Discord"), true).isHidden) << "no link is known";
}

TEST_F(MenuBarManagerTest, ItemsRunTheirCommandOrAskTheProgram)
{
    // Zooming out starts allowed, so the change after the trigger is due to the menu item.
    ASSERT_FALSE(zoom.isZoomOutDisabled());
    menus.trigger(item(QStringLiteral("Disable Zoom Out"), true));
    EXPECT_TRUE(zoom.isZoomOutDisabled());
    EXPECT_TRUE(store->recentCommands().contains(QStringLiteral("disable_zoom_out")))
        << "run through the store";

    menus.trigger(item(QStringLiteral("Show/Hide Lumivo"), true));
    // Settings runs its registered page toggle, then shows the overlay that holds the page.
    menus.trigger(item(QStringLiteral("Settings"), true));
    menus.trigger(item(QStringLiteral("Quit"), true));
    // Settings adds "showWindow" and not "showSettingsPage", because its page is opened by the
    // registered command. Quit arrives as a standard action.
    EXPECT_EQ(actions.calls, QStringList({ "toggleWindow", "showWindow", "standard" }));
}

} // namespace
