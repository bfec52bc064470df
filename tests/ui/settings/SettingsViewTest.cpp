/*
 * Checks the settings page and its parts: stored switches, capability rows, hot key recording,
 * desktop shortcut instructions and the field for an API key. The base fixture wires a
 * SettingsView to fakes and to flags the tests flip, and the page sees a flipped flag when it is
 * asked to refresh. The Wayland fixture adds a shortcut route with no bus behind it, so that the
 * desktop's own shortcuts have to be used. The GNOME tests need the real gsettings tool and wait
 * for results by polling. Clicks and key events go in; widgets, defaults, held hot keys and log
 * lines are read back.
 */
#include "ui/settings/SettingsView.h"

#include "commands/CommandRegistry.h"
#include "commands/CommandTestSupport.h"
#include "platform/Defaults.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/GnomeCustomKeybindings.h"
#include "platform/KeyCodes.h"
#include "platform/LoginItemManager.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "support/CategoryLog.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"
#include "ui/settings/ApiKeyRow.h"
#include "ui/settings/CapabilityRow.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/settings/InfoButton.h"
#include "ui/settings/RouteNames.h"
#include "ui/settings/SwitchButton.h"
#include "ui/settings/ToggleRow.h"
#include "ui/shortcuts/ConfigurableKeybindingView.h"
#include "ui/shortcuts/ShortcutItemView.h"
#include "ui/shortcuts/ShortcutRecorder.h"

#include <QKeyEvent>

#include <QDBusConnection>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A capture that answers at once with what the test chose.
class FakeScreenCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return available; }
    // Calls done before returning, so a refresh has its result at once and the tests need not
    // wait. The counter goes up for a failing capture too, which tells a failed try from no try.
    void captureBelow(QWindow*, const QRect&, Completion done) override
    {
        ++captures;
        if (works) {
            QImage picture(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            done(picture);
        } else {
            done(ScreenCaptureError::make(
                ScreenCaptureError::grabFailed, QStringLiteral("no picture")));
        }
    }
    // Window captures answer with an error whatever the flags say; the flags steer only
    // captureBelow().
    void captureWindow(QWindow*, const QRect&, Completion done) override
    {
        done(ScreenCaptureError::make(ScreenCaptureError::noWindow, QStringLiteral("none")));
    }

    bool available = true;
    bool works = true;
    int captures = 0;
};

class SettingsViewTest : public TempHomeTest {
protected:
    SettingsViewTest()
    {
        // The page's two hot key rows stand for these commands. It gives them titles of its own,
        // so the names registered here do not appear on the rows.
        registry.registerCommand(makeCommand(
            QString(KeybindingsManager::globalHotKeyCommandId), QStringLiteral("Global Hotkey")));
        registry.registerCommand(
            makeCommand(QString(KeybindingsManager::passthroughHotKeyCommandId),
                QStringLiteral("Enable/Disable Passthrough Mode")));
        // Loading also grabs the keys, which is why the test of a refused key marks it as taken
        // and then loads again.
        keybindings.loadKeybindings();
    }

    std::unique_ptr<SettingsView> makeView()
    {
        SettingsPeers peers { .commandRegistry = registry,
            .keybindings = keybindings,
            .defaults = defaults,
            .loginItems = loginItems };
        peers.screenCapture = &capture;
        // The checks read the fixture's flags when they are called, not when the view is made, so
        // a test can flip a flag and then refresh the page.
        peers.hasCompositor = [this] { return hasCompositor; };
        peers.hasSystemTray = [this] { return hasSystemTray; };
        return std::make_unique<SettingsView>(std::move(peers));
    }

    // Members are built in this order and destroyed in reverse: the defaults come before the login
    // items, and the fake hot keys and the queue before the keybindings that are given them.
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    LoginItemManager loginItems { defaults, QStringLiteral("/usr/bin/lumivo"), {} };
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("settings test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    FakeScreenCapture capture;
    bool hasCompositor = true;
    bool hasSystemTray = true;
};

TEST_F(SettingsViewTest, WithoutStoredKeysBothStoredSwitchesReadOff)
{
    const auto view = makeView();
    EXPECT_FALSE(view->updateChecksRow()->switchButton()->isChecked());
    EXPECT_FALSE(view->analyticsRow()->switchButton()->isChecked());
    EXPECT_FALSE(view->launchAtLoginRow()->switchButton()->isChecked());
    EXPECT_EQ(view->minimumWidth(), SettingsView::pageWidth);
}

TEST_F(SettingsViewTest, TurningOnAnalyticsWritesTheDefaultAtOnce)
{
    const auto view = makeView();
    view->analyticsRow()->switchButton()->click();
    EXPECT_TRUE(view->analyticsRow()->switchButton()->isChecked());
    // Read without a sync and with the page still open, so the click itself must have written the
    // value. The key of the untouched switch has to stay absent rather than be filled in with a
    // default.
    EXPECT_EQ(defaults.value(DefaultsKey::analyticsEnabled), QVariant(true));
    EXPECT_FALSE(defaults.contains(DefaultsKey::disableCheckForUpdates));

    // A click on the row's title flips it too.
    QTest::mouseClick(view->analyticsRow()->titleLabel(), Qt::LeftButton);
    // The fallback is true, so false can only come from a value stored by the second click.
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::analyticsEnabled, true));
    EXPECT_FALSE(view->analyticsRow()->switchButton()->isChecked());
}

TEST_F(SettingsViewTest, LaunchAtLoginWritesTheStartUpEntryAndIsReadWhenThePageIsMade)
{
    {
        // The block destroys the first page, so the second one has to find the state in what was
        // written and not in a widget.
        const auto view = makeView();
        view->launchAtLoginRow()->switchButton()->click();
        EXPECT_TRUE(QFile::exists(LoginItemManager::autostartFilePath()));
    }
    const auto again = makeView();
    EXPECT_TRUE(again->launchAtLoginRow()->switchButton()->isChecked());
    again->launchAtLoginRow()->switchButton()->click();
    EXPECT_FALSE(QFile::exists(LoginItemManager::autostartFilePath()));
}

TEST_F(SettingsViewTest, EveryCapabilityIsCheckedAndAMissingOneSaysWhatAndHow)
{
    const auto view = makeView();
    // All four rows are available at first, so the missing ones further down are due to the flags
    // changed there.
    for (CapabilityRow* row : { view->compositorRow(), view->systemTrayRow(),
             view->screenCaptureRow(), view->hotKeysRow() })
        EXPECT_EQ(row->isAvailable(), true) << row->title().toStdString();

    hasCompositor = false;
    hasSystemTray = false;
    capture.works = false;
    // Asks the checks again with the changed flags. The screen capture row then joins its own
    // advice with the error the capture gave, here "no picture".
    view->refreshCapabilities();
    EXPECT_TRUE(view->compositorRow()->missingText().contains("compositor such as picom"));
    EXPECT_TRUE(view->systemTrayRow()->missingText().contains(
        "with its global hot key (Super+Alt+F). Add"));
    EXPECT_TRUE(view->screenCaptureRow()->missingText().contains("X11 session"));
    EXPECT_TRUE(view->screenCaptureRow()->missingText().contains("no picture"));

    capture.available = false;
    // The earlier refreshes have already raised the counter, so it is compared with its value just
    // before this refresh and not with zero.
    const int captures = capture.captures;
    view->refreshCapabilities();
    EXPECT_EQ(capture.captures, captures) << "an unavailable capture is not tried";
    EXPECT_EQ(view->screenCaptureRow()->isAvailable(), false);
}

TEST_F(SettingsViewTest, AHotKeyTheXServerRefusedCanBeTriedAgain)
{
    const quint16 f = *KeyCode::stringToKeyCode(QStringLiteral("f"));
    // One refused key is enough to make the row unavailable, as the passthrough key stays free.
    // The control flag used here is what the page writes as Super+Alt.
    hotKeys.takenByOthers.push_back({ f, ModifierFlags(ModifierFlags::control) });
    keybindings.loadKeybindings();
    const auto view = makeView();
    EXPECT_EQ(view->hotKeysRow()->isAvailable(), false);
    EXPECT_TRUE(view->hotKeysRow()->missingText().contains(
        "The X server refused Super+Alt+F (to show and hide Lumivo): another program holds it."));

    // The fake refuses a key only while it is listed as taken. With the list empty the button's
    // new try succeeds, and the row has to change on the page that is already open.
    hotKeys.takenByOthers.clear();
    QPushButton* tryAgain = view->hotKeysRow()->findChild<QPushButton*>();
    ASSERT_NE(tryAgain, nullptr);
    tryAgain->click();
    EXPECT_EQ(view->hotKeysRow()->isAvailable(), true);
    EXPECT_TRUE(hotKeys.holds(f, ModifierFlags(ModifierFlags::control)));
}

// Under Wayland, without a desktop portal (a bus that is not connected): the desktop's own
// shortcuts must run the commands, and the page says how on each desktop.
class WaylandSettingsViewTest : public SettingsViewTest {
protected:
    // The page as the program makes it: the overlay's route given, its compositor check the
    // page's own where none is handed over.
    std::unique_ptr<SettingsView> makeWaylandView(DesktopSession::Desktop desktop,
        OverlayRoute overlayRoute = OverlayRoute::xwaylandWindow, bool compositorCheck = true,
        DesktopSession::Compositor compositor = DesktopSession::Compositor::other)
    {
        const DesktopSession session { true, desktop, compositor };
        // Each call replaces the route, while a page made earlier has only a plain pointer to the
        // old one. That page must be gone before the next call; the loops below manage this by
        // ending each page with its turn.
        route = std::make_unique<DesktopShortcutRoute>(
            session, QDBusConnection(QStringLiteral("lumivo-test-no-bus")));
        route->start({});
        // Checked here because the instructions and route names expected by the tests below depend
        // on this fallback to command lines, whichever desktop was passed in.
        EXPECT_EQ(route->mechanism(), DesktopShortcutRoute::Mechanism::commandLine);
        SettingsPeers peers { .commandRegistry = registry,
            .keybindings = keybindings,
            .defaults = defaults,
            .loginItems = loginItems };
        peers.screenCapture = &capture;
        peers.overlayRoute = overlayRoute;
        // Without this the peer stays unset and the page uses its own compositor check, which the
        // test of the route names relies on.
        if (compositorCheck)
            peers.hasCompositor = [] { return true; };
        peers.hasSystemTray = [] { return true; };
        peers.shortcutRoute = route.get();
        peers.gnomeKeybindings = &gnome;
        // A path unlike the one in the base fixture. It turns up in the expected lines, which
        // shows that the commands are built from the program the page was given.
        peers.program = QStringLiteral("/opt/lumivo/bin/lumivo");
        return std::make_unique<SettingsView>(std::move(peers));
    }

    std::unique_ptr<DesktopShortcutRoute> route;
    GnomeCustomKeybindings gnome;
};

// Each wlroots compositor binds keys in its own configuration: the page gives its lines.
TEST_F(WaylandSettingsViewTest, OnWlrootsThePageShowsTheLinesForTheCompositorsConfiguration)
{
    // The same hot key is written in three ways: Super+Alt+F is Mod4+Mod1+f for sway, W-A-f for
    // labwc, and stays as it is for a compositor without a format of its own here. The last column
    // keeps one format out of another's text.
    const struct {
        const char* name;
        DesktopSession::Compositor compositor;
        QStringList says;
        QStringList neverSays;
    } cases[] = {
        { "sway", DesktopSession::Compositor::sway,
            { "add these to sway's configuration file:",
                "bindsym Mod4+Mod1+f exec /opt/lumivo/bin/lumivo --toggle",
                "bindsym Mod4+Mod1+a exec /opt/lumivo/bin/lumivo --passthrough" },
            { "keybind" } },
        { "labwc", DesktopSession::Compositor::labwc,
            { "Under Wayland, labwc gives", "the <keyboard> section of labwc's rc.xml",
                "<keybind key=\"W-A-f\"><action name=\"Execute\" "
                "command=\"/opt/lumivo/bin/lumivo --toggle\" /></keybind>",
                "<keybind key=\"W-A-a\"><action name=\"Execute\" "
                "command=\"/opt/lumivo/bin/lumivo --passthrough\" /></keybind>" },
            { "bindsym", "sway" } },
        { "another wlroots compositor", DesktopSession::Compositor::other,
            { "add these to your compositor's key bindings:",
                "Super+Alt+F: /opt/lumivo/bin/lumivo --toggle" },
            { "bindsym", "sway", "keybind" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view = makeWaylandView(
            DesktopSession::Desktop::wlroots, OverlayRoute::layerShellSurface, true, c.compositor);
        ASSERT_NE(view->desktopShortcutsPanel(), nullptr);
        // A null button is the expected result on wlroots: the user copies the lines into the
        // configuration by hand.
        EXPECT_EQ(view->desktopShortcutsPanel()->gnomeButton(), nullptr);
        const QString text = view->desktopShortcutsPanel()->textLabel()->text();
        for (const QString& said : c.says)
            EXPECT_TRUE(text.contains(said)) << qPrintable(text);
        for (const QString& unsaid : c.neverSays)
            EXPECT_FALSE(text.contains(unsaid)) << qPrintable(text);
        EXPECT_TRUE(view->screenCaptureRow()->title() == "Screen capture");
    }
}

TEST_F(WaylandSettingsViewTest, OnGnomeTheButtonAddsTheShortcutsAndRemovesThemAgain)
{
    // Without the tool there is nothing to store the shortcuts with, so the test is skipped and
    // not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        GTEST_SKIP() << "gsettings is missing (scripts/install-deps installs it)";
    // GLib's keyfile backend keeps the settings in a file, so the desktop's own settings database
    // is left alone. The variable belongs to the whole process; the guard removes it even when an
    // ASSERT returns early, or later tests would inherit it.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const auto restore = qScopeGuard([] { qunsetenv("GSETTINGS_BACKEND"); });
    const auto view = makeWaylandView(DesktopSession::Desktop::gnome);
    DesktopShortcutsPanel* panel = view->desktopShortcutsPanel();
    QPushButton* button = panel->gnomeButton();
    ASSERT_NE(button, nullptr);
    // A click on a disabled button does nothing, so the test waits until the panel is ready before
    // it uses the button.
    ASSERT_TRUE(pollUntil([&] { return button->isEnabled(); }, 20000));
    EXPECT_EQ(button->text(), QStringLiteral("Add to GNOME Shortcuts"));
    // Until GNOME runs them, the hot keys reach Lumivo only while its windows have the focus.
    EXPECT_EQ(view->hotKeysRow()->isAvailable(), false);
    EXPECT_TRUE(view->hotKeysRow()->missingText().contains("see Global Hot Keys below"));

    QTest::mouseClick(button, Qt::LeftButton);
    // Both conditions are needed: the label tells which state was reached, and the enabled button
    // tells that it takes clicks again, as the removal below requires.
    ASSERT_TRUE(pollUntil(
        [&] { return button->isEnabled() && button->text().startsWith("Remove"); }, 20000));
    EXPECT_TRUE(panel->textLabel()->text().contains(
        "Super+Alt+F (show and hide), Super+Alt+A (passthrough)"))
        << qPrintable(panel->textLabel()->text());
    // The row follows the panel without a call to refreshCapabilities(): available once the
    // shortcuts are added, unavailable again once they are removed.
    EXPECT_EQ(view->hotKeysRow()->isAvailable(), true);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(
        pollUntil([&] { return button->isEnabled() && button->text().startsWith("Add"); }, 20000));
    EXPECT_EQ(view->hotKeysRow()->isAvailable(), false);
}

// Each row names the route the program took on this desktop; under Wayland, with no compositor
// check handed over, the overlay is see-through whatever the X server says.
TEST_F(WaylandSettingsViewTest, TheRowsNameTheRoutesTheProgramTook)
{
    // The compositor comes last and has a default, so the KDE and GNOME cases can leave it out.
    const struct {
        const char* name;
        DesktopSession::Desktop desktop;
        OverlayRoute overlay;
        const char* overlayWords;
        const char* hotKeyWords;
        DesktopSession::Compositor compositor = DesktopSession::Compositor::other;
    } cases[] = {
        { "KDE Plasma", DesktopSession::Desktop::kde, OverlayRoute::kwinWaylandWindow,
            "a Wayland window, kept above by KWin", "KDE Plasma's own shortcuts" },
        { "GNOME", DesktopSession::Desktop::gnome, OverlayRoute::xwaylandWindow,
            "XWayland, composited by GNOME", "GNOME's own shortcuts" },
        { "sway", DesktopSession::Desktop::wlroots, OverlayRoute::xwaylandWindow,
            "XWayland, composited by sway", "sway's own shortcuts",
            DesktopSession::Compositor::sway },
        { "sway's layer shell", DesktopSession::Desktop::wlroots, OverlayRoute::layerShellSurface,
            "a Wayland layer-shell surface, above every window", "sway's own shortcuts",
            DesktopSession::Compositor::sway },
        { "labwc's layer shell", DesktopSession::Desktop::wlroots, OverlayRoute::layerShellSurface,
            "a Wayland layer-shell surface, above every window", "labwc's own shortcuts",
            DesktopSession::Compositor::labwc },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the view, because the route lines are written while the page is being built.
        CategoryLog log("app.lumivo.SettingsView");
        const auto view = makeWaylandView(c.desktop, c.overlay, false, c.compositor);
        EXPECT_EQ(view->compositorRow()->isAvailable(), true)
            << view->compositorRow()->missingText().toStdString();
        EXPECT_EQ(view->compositorRow()->source(), QString::fromLatin1(c.overlayWords));
        EXPECT_EQ(view->screenCaptureRow()->source(), QStringLiteral("the desktop portal"));
        // The program runs on the offscreen platform here: no X grabs beside the route.
        EXPECT_EQ(view->hotKeysRow()->source(), QString::fromLatin1(c.hotKeyWords));
        // The count has to be exactly one, so a page that logs the same route twice fails as well
        // as one that logs nothing.
        EXPECT_EQ(log.count(QStringLiteral("Capability route: See-through overlay - ")
                      + QString::fromLatin1(c.overlayWords)),
            1)
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Capability available: See-through overlay")), 1);
    }
}

TEST(RouteNames, EachRouteIsNamedWithItsDesktop)
{
    // A session with no fields set is an X11 one; the other three switch Wayland on.
    DesktopSession x11;
    DesktopSession gnome { .isWayland = true, .desktop = DesktopSession::Desktop::gnome };
    DesktopSession kde { .isWayland = true, .desktop = DesktopSession::Desktop::kde };
    DesktopSession other { .isWayland = true, .desktop = DesktopSession::Desktop::other };
    using HotKeyMechanism = DesktopShortcutRoute::Mechanism;
    // The words are worked out while the table is built, so the loop only compares. In hotKeys()
    // the flag adds ", and XWayland" to the portal and the command line routes, but for X grabs
    // the answer is plain "the X server" even with the flag set.
    const struct {
        const char* name;
        QString words;
        const char* expected;
    } cases[] = {
        { "an X11 window", RouteNames::overlay(OverlayRoute::x11Window, x11),
            "an X11 window, with a compositing manager" },
        { "XWayland", RouteNames::overlay(OverlayRoute::xwaylandWindow, gnome),
            "XWayland, composited by GNOME" },
        { "XWayland, another desktop", RouteNames::overlay(OverlayRoute::xwaylandWindow, other),
            "XWayland, composited by this desktop" },
        { "KWin", RouteNames::overlay(OverlayRoute::kwinWaylandWindow, kde),
            "a Wayland window, kept above by KWin" },
        { "a layer shell", RouteNames::overlay(OverlayRoute::layerShellSurface, other),
            "a Wayland layer-shell surface, above every window" },
        { "X grabs", RouteNames::hotKeys(HotKeyMechanism::x11Grabs, true, x11), "the X server" },
        { "the portal, native", RouteNames::hotKeys(HotKeyMechanism::portal, false, kde),
            "the desktop portal" },
        { "the portal beside XWayland", RouteNames::hotKeys(HotKeyMechanism::portal, true, gnome),
            "the desktop portal, and XWayland" },
        { "the portal being asked", RouteNames::hotKeys(HotKeyMechanism::binding, false, kde),
            "the desktop portal, being asked" },
        { "the desktop's shortcuts", RouteNames::hotKeys(HotKeyMechanism::commandLine, true, gnome),
            "GNOME's own shortcuts, and XWayland" },
        { "capture, X11", RouteNames::screenCapture(x11), "the X server" },
        { "capture, Wayland", RouteNames::screenCapture(kde), "the desktop portal" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.words, QString::fromLatin1(c.expected)) << c.name;
}

TEST(DesktopShortcutsPanelTest, BothOfLumivosGnomeShortcutsArePointedAtTheRunningProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        GTEST_SKIP() << "gsettings is missing (scripts/install-deps installs it)";
    const TempHome home;
    qputenv("GSETTINGS_BACKEND", "keyfile");
    const auto restore = qScopeGuard([] { qunsetenv("GSETTINGS_BACKEND"); });
    GnomeCustomKeybindings gnome;
    const QString old = QStringLiteral("/home/u/old/lumivo");
    // Empty until the callback runs, so the poll can tell "no answer yet" from a failure, which
    // the ASSERT after it catches.
    std::optional<bool> added;
    // Both entries start out with a path that differs from the one used below, so that each has
    // something to change.
    gnome.add(
        { { "toggle", "Lumivo: show and hide", { old, "--toggle" }, "<Super><Alt>f" },
            { "passthrough", "Lumivo: passthrough", { old, "--passthrough" }, "<Super><Alt>a" } },
        [&added](bool ok, const QString&) { added = ok; });
    ASSERT_TRUE(pollUntil([&] { return added.has_value(); }, 20000));
    ASSERT_TRUE(*added);
    // Started once the adding is done, so the line awaited below can only come from the
    // repointing.
    const CategoryLog log("app.lumivo.DesktopShortcutsPanel");

    DesktopShortcutsPanel::repointGnomeShortcuts(gnome, QStringLiteral("/usr/bin/lumivo"));

    // The call above is given no callback, so the log line is the sign that the work is finished.
    // Its number also shows that both entries were changed and not just the first.
    ASSERT_TRUE(pollUntil(
        [&] { return log.lines().contains("2 GNOME shortcuts now run this copy"); }, 20000))
        << log.lines().join('\n').toStdString();
    // Reads the values with the tool itself and not through the class that wrote them. The entry's
    // schema has no fixed path, so schema and path are joined by a colon. gsettings prints text in
    // single quotes, hence the leading quote, and the comparison stops after the two dashes so
    // that it fits both --toggle and --passthrough.
    for (const char* id : { "toggle", "passthrough" }) {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"),
            { "get",
                QString::fromLatin1(GnomeCustomKeybindings::entrySchema) + u':'
                    + GnomeCustomKeybindings::entryPath(QString::fromLatin1(id)),
                "command" });
        ASSERT_TRUE(gsettings.waitForFinished(10000));
        EXPECT_TRUE(gsettings.readAllStandardOutput().startsWith("'/usr/bin/lumivo --")) << id;
    }
}

TEST_F(SettingsViewTest, BothHotKeysAreListedByWhatTheyDoWithTheirKeys)
{
    const auto view = makeView();
    // No keys were stored beforehand, so these caps are the default keys, with one cap for each
    // modifier and one for the letter.
    const struct {
        ShortcutItemView* row;
        const char* title;
        QStringList caps;
    } rows[] = {
        { view->hotKeyRow(), "Show and hide Lumivo", { "Super", "Alt", "F" } },
        { view->passthroughHotKeyRow(), "Switch passthrough", { "Super", "Alt", "A" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        ASSERT_NE(row.row, nullptr);
        EXPECT_EQ(row.row->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(row.row->editor()->shownCaps(), row.caps);
    }
    // No row repeats the heading.
    for (const ShortcutItemView* row : view->findChildren<ShortcutItemView*>())
        EXPECT_NE(row->title(), QStringLiteral("Global Hotkey"));
    EXPECT_TRUE(view->configureShortcutsButton()->isHidden());
}

TEST_F(SettingsViewTest, TheHotKeyIsRecordedInPlaceAndGrabbedAnew)
{
    const auto view = makeView();
    view->show();
    ShortcutRecorder& recorder = view->hotKeyRow()->editor()->recorder();
    recorder.startRecording();
    // Recording lets go of both hot keys first. A combination that is still grabbed would set off
    // its command instead of reaching the recorder.
    EXPECT_EQ(hotKeys.heldCount(), 0u);
    // Each tuple gives the modifiers held before that key: none for Super, Super for Alt, and both
    // for G. The releases of Super and Alt are not sent, so the recording has to end by the time G
    // is let go.
    for (const auto& [type, key, evdev, held] :
        { std::tuple { QEvent::KeyPress, int(Qt::Key_Super_L), 125u, Qt::KeyboardModifiers() },
            std::tuple {
                QEvent::KeyPress, int(Qt::Key_Alt), 56u, Qt::KeyboardModifiers(Qt::MetaModifier) },
            std::tuple { QEvent::KeyPress, int(Qt::Key_G), 34u,
                Qt::KeyboardModifiers(Qt::MetaModifier | Qt::AltModifier) },
            std::tuple { QEvent::KeyRelease, int(Qt::Key_G), 34u,
                Qt::KeyboardModifiers(Qt::MetaModifier | Qt::AltModifier) } }) {
        // XKB key codes are the evdev code plus 8, so G goes in as 34 + 8 = 42. The event is sent
        // to the page and not to the recorder, so the page must see to it that the keys get there.
        QKeyEvent event(type, key, held, evdev + 8, 0, 0);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(view->hotKeyRow()->editor()->shownCaps(), QStringList({ "Super", "Alt", "G" }));
    // The new grab is in place as soon as the recording ends, with no step to save it. It is
    // looked up under the control flag because that flag stands for Super+Alt on the global hot
    // keys.
    EXPECT_TRUE(hotKeys.holds(5, ModifierFlags(ModifierFlags::control)));
}

TEST_F(SettingsViewTest, InfoButtonsOpenTheirOwnPopovers)
{
    const auto view = makeView();
    view->show();
    InfoButton* analytics = view->analyticsRow()->infoButton();
    InfoButton* updates = view->updateChecksRow()->infoButton();
    analytics->click();
    EXPECT_TRUE(analytics->isPopoverShown());
    updates->click();
    // Opening one popover leaves the other open, and each button closes just its own.
    EXPECT_TRUE(analytics->isPopoverShown() && updates->isPopoverShown());
    analytics->click();
    EXPECT_FALSE(analytics->isPopoverShown());
    EXPECT_TRUE(updates->isPopoverShown());
}

} // namespace

TEST(ApiKeyRowTest, SavingTellsWhereTheKeyIsKeptAndNeverShowsIt)
{
    struct Case {
        SecretBackend::Status backend;
        const char* state; // what the row says after Save
        bool cleared; // the field emptied
    };
    // After a failed save the field keeps its text, so the user can try again without typing it
    // anew. In the other two cases the key is held somewhere, in the keyring or for this run, and
    // the field is emptied.
    const Case cases[] = {
        { SecretBackend::Status::ok, "A key is stored in the keyring.", true },
        { SecretBackend::Status::noKeyring,
            "No keyring is reachable: the key is held for this run only.", true },
        { SecretBackend::Status::failed, "The keyring did not store the key", false },
    };
    const QString key = QStringLiteral("sk-VERYSECRET");
    for (const Case& c : cases) {
        // Declared before the page, so the store still exists when the page and the row that uses
        // it are destroyed.
        SecretStore secrets(std::make_unique<MemorySecretBackend>(c.backend));
        QWidget page;
        // The page is the row's parent and deletes it, so there is no delete here.
        auto* row = new ApiKeyRow(secrets, &page);
        EXPECT_EQ(row->keyField()->echoMode(), QLineEdit::Password);
        row->keyField()->setText(key);
        row->saveButton()->click();
        // Only the opening words are compared, so a message may go on after them.
        EXPECT_TRUE(row->stateLabel()->text().startsWith(QString::fromUtf8(c.state)))
            << row->stateLabel()->text().toStdString();
        EXPECT_EQ(row->keyField()->text().isEmpty(), c.cleared) << c.state;
        if (c.cleared) {
            // Looks through each label on the page and not just the state label, since the key
            // must not turn up in any of them.
            for (const QLabel* label : page.findChildren<QLabel*>())
                EXPECT_FALSE(label->text().contains(key));
        }
    }
}

TEST(ApiKeyRowTest, ClearForgetsTheStoredKey)
{
    auto backend = std::make_unique<MemorySecretBackend>();
    // Taken before the pointer is moved away. The store then owns the backend, but the object
    // itself stays where it is, so the test can go on looking into it.
    MemorySecretBackend& stored = *backend;
    SecretStore secrets(std::move(backend));
    ApiKeyRow row(secrets);
    EXPECT_EQ(row.stateLabel()->text(), QStringLiteral("No key stored."));
    row.keyField()->setText(QStringLiteral("sk-1"));
    row.saveButton()->click();
    // Asks by name, which shows that the key is kept under aiApiKey. After Clear the backend has
    // to be empty, so a blank entry left behind would fail.
    EXPECT_EQ(stored.stored().count(QString::fromLatin1(SecretStore::aiApiKey)), 1u);
    row.clearButton()->click();
    EXPECT_TRUE(stored.stored().empty());
    EXPECT_EQ(row.stateLabel()->text(), QStringLiteral("No key stored."));
}
