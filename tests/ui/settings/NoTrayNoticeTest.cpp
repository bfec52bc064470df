/*
 * Checks the notice a user gets when the desktop has no system tray: its wording for each kind of
 * desktop, the record that keeps it from being repeated, and the moment it is told. The first
 * tests hand a route description straight to text(), routeName() and takeUntold(). The telling
 * tests then run the whole path, from the tray check through the defaults to the notifier. The
 * defaults file lies in a temporary home.
 */
#include "ui/settings/NoTrayNotice.h"

#include "platform/Defaults.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/TempHome.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/window/UserNotifier.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Mechanism = DesktopShortcutRoute::Mechanism;
using Desktop = DesktopSession::Desktop;
using Compositor = DesktopSession::Compositor;

// Leaves portalKeys empty for the caller to fill. The key is f with the control flag, which for
// these hot keys is written Super+Alt: the expected lines show it as Mod4+Mod1+f for sway and
// W-A-f for labwc.
NoTrayNotice::Route route(Mechanism mechanism, Desktop desktop, bool wayland = true,
    Compositor compositor = Compositor::other)
{
    NoTrayNotice::Route described;
    described.mechanism = mechanism;
    described.session = { wayland, desktop, compositor };
    described.hotKey = QStringLiteral("Super+Alt+F");
    described.settingsKeys = QStringLiteral("Ctrl+,");
    described.commandLineShortcut = DesktopShortcutsPanel::commandLineShortcut(described.session,
        Keybinding(QStringLiteral("f"), ModifierFlags(ModifierFlags::control)),
        { QStringLiteral("/usr/bin/lumivo"), QStringLiteral("--toggle") });
    return described;
}

TEST(NoTrayNoticeTest, TheNoticeNamesTheRouteThisDesktopHas)
{
    struct Case {
        const char* name;
        NoTrayNotice::Route route;
        QString portalKeys;
        QString routeName;
        QStringList says;
        QStringList neverSays;
    };
    // The last column guards against words of another route slipping in, such as sway's bindsym in
    // the labwc text or the fixed hot key where the portal has chosen its own.
    const Case cases[] = {
        { "X11", route(Mechanism::x11Grabs, Desktop::other, false), {}, "x11",
            { "Show and hide Lumivo with Super+Alt+F from any window." }, { "Wayland" } },
        { "KDE, the portal's keys", route(Mechanism::portal, Desktop::kde),
            QStringLiteral("Meta+Alt+F"), "portal",
            { "Show and hide Lumivo with Meta+Alt+F from any window (KDE Plasma's global "
              "shortcut)." },
            { "Super+Alt+F" } },
        { "KDE, keys held by another program", route(Mechanism::portal, Desktop::kde), {}, "portal",
            { "holds no keys to show and hide Lumivo",
                "Give \"Show and hide Lumivo\" keys in System Settings, under Shortcuts." },
            { "from any window (" } },
        { "GNOME, the settings page's button", route(Mechanism::commandLine, Desktop::gnome), {},
            "gnome",
            { "only while one of its windows has the focus",
                "choose \"Add to GNOME Shortcuts\" on Lumivo's settings page (Ctrl+, on the "
                "overlay)." },
            { "Super+Alt+F from any window" } },
        { "sway, the bindsym line",
            route(Mechanism::commandLine, Desktop::wlroots, true, Compositor::sway), {}, "sway",
            { "add this to sway's configuration file: bindsym Mod4+Mod1+f exec "
              "/usr/bin/lumivo --toggle" },
            { "Super+Alt+F from any window" } },
        { "labwc, the keybind of its rc.xml",
            route(Mechanism::commandLine, Desktop::wlroots, true, Compositor::labwc), {}, "labwc",
            { "Under Wayland, labwc gives",
                "add this to the <keyboard> section of labwc's rc.xml (~/.config/labwc/rc.xml), "
                "then run labwc --reconfigure: <keybind key=\"W-A-f\"><action name=\"Execute\" "
                "command=\"/usr/bin/lumivo --toggle\" /></keybind>" },
            { "bindsym", "sway" } },
        { "another wlroots compositor", route(Mechanism::commandLine, Desktop::wlroots), {},
            "desktop",
            { "add this to your compositor's key bindings: Super+Alt+F: /usr/bin/lumivo "
              "--toggle" },
            { "bindsym", "sway", "keybind" } },
        { "another desktop", route(Mechanism::commandLine, Desktop::other), {}, "desktop",
            { "own keyboard shortcuts: Super+Alt+F: /usr/bin/lumivo --toggle" },
            { "Super+Alt+F from any window" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Copied because the table is const and the portal's keys have their own column. When they
        // are set they take the place of hotKey in the text, so Meta+Alt+F appears and Super+Alt+F
        // does not.
        NoTrayNotice::Route described = test.route;
        described.portalKeys = test.portalKeys;
        const QString text = NoTrayNotice::text(described);
        EXPECT_TRUE(text.startsWith("This desktop shows no system tray")) << qPrintable(text);
        EXPECT_TRUE(text.contains("Ctrl+Q quits it")) << qPrintable(text);
        for (const QString& said : test.says)
            EXPECT_TRUE(text.contains(said)) << qPrintable(text);
        for (const QString& unsaid : test.neverSays)
            EXPECT_FALSE(text.contains(unsaid)) << qPrintable(text);
        // The name is coarser than the text: the last two cases are worded differently but share
        // the name "desktop".
        EXPECT_EQ(NoTrayNotice::routeName(described), test.routeName);
    }
}

class NoTrayNoticeDefaultsTest : public TempHomeTest { };

TEST_F(NoTrayNoticeDefaultsTest, TheNoticeIsToldOncePerRoute)
{
    const QString path = home.path() + QStringLiteral("/defaults.conf");
    const NoTrayNotice::Route gnome = route(Mechanism::commandLine, Desktop::gnome);
    // The desktop is the same as above; only the session and the mechanism differ, and that is
    // enough for a notice of its own.
    const NoTrayNotice::Route x11 = route(Mechanism::x11Grabs, Desktop::gnome, false);
    {
        // takeUntold() both answers and records, so the second call for the same route gets false.
        // The block ends this object after sync(), which leaves the file as the only way for the
        // next one to know.
        Defaults defaults(path);
        EXPECT_TRUE(NoTrayNotice::takeUntold(defaults, gnome));
        EXPECT_FALSE(NoTrayNotice::takeUntold(defaults, gnome));
        ASSERT_TRUE(defaults.sync());
    }
    // A later start on the same desktop: nothing; a session of another kind has its own notice.
    Defaults again(path);
    EXPECT_FALSE(NoTrayNotice::takeUntold(again, gnome));
    EXPECT_TRUE(NoTrayNotice::takeUntold(again, x11));
    EXPECT_FALSE(NoTrayNotice::takeUntold(again, x11));
}

// Telling the notice in an X11 session, with the desktop's tray as the test says.
class NoTrayNoticeTellingTest : public TempHomeTest {
protected:
    NoTrayNoticeTellingTest()
    {
        route.start({});
        notifier.setParentWindow(&window);
    }

    // hasTray is captured by value because the function object outlives this call. The other peers
    // are members of the fixture.
    NoTrayNotice::Peers peers(bool hasTray)
    {
        return { .route = route,
            .keybindings = keybindings,
            .defaults = defaults,
            .notifier = &notifier,
            .hasSystemTray = [hasTray] { return hasTray; } };
    }
    int timesTold() const
    {
        // Counts by the notice's opening words, so any other message would not change the result.
        return int(notifier.shownMessages().filter("This desktop shows no system tray").size());
    }

    // No connection was opened under this name, so the object is not connected and the route
    // starts without a session bus.
    DesktopShortcutRoute route { DesktopSession {}, QDBusConnection(QStringLiteral("no-bus")) };
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("no-tray notice test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    // Declared before the notifier, so the notifier that was given this window is destroyed first.
    QWidget window;
    UserNotifier notifier;
    QObject context;
};

TEST_F(NoTrayNoticeTellingTest, WithoutATrayTheUserIsToldOnceHowToReachTheProgram)
{
    NoTrayNotice::tellWhenNoTray(context, peers(true));
    EXPECT_EQ(timesTold(), 0) << "a desktop with a tray";

    // The notice is still told after the call above, so finding a tray does not use up the one
    // telling.
    NoTrayNotice::tellWhenNoTray(context, peers(false));
    ASSERT_EQ(timesTold(), 1);
    EXPECT_TRUE(notifier.shownMessages().last().contains("with Super+Alt+F from any window"));

    // The next start on this desktop says nothing more.
    NoTrayNotice::tellAtStart(context, peers(false), false);
    EXPECT_EQ(timesTold(), 1);
}

TEST_F(NoTrayNoticeTellingTest, AtLoginThePanelHasTimeToStartItsTrayBeforeAnythingIsSaid)
{
    NoTrayNotice::tellAtStart(context, peers(false), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(timesTold(), 0);
    // The notice is told here although the login start came first: a telling that is still waiting
    // has not been recorded as done.
    NoTrayNotice::tellAtStart(context, peers(false), false);
    EXPECT_EQ(timesTold(), 1) << "at once after any other start";
}

} // namespace
