// The portal clients against the real xdg-desktop-portal on a private session bus, whose calls
// reach the fake backend of tests/portal (run-portal-tests.sh starts both).
#include "commands/CommandRegistry.h"
#include "platform/AppIdentity.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/LoginItemManager.h"
#include "platform/NotificationCenter.h"
#include "platform/PortalGlobalShortcuts.h"
#include "platform/PortalRequest.h"
#include "platform/PortalScreenCapture.h"
#include "platform/SerialQueue.h"
#include "services/KeybindingsManager.h"
#include "store/UIManager.h"
#include "support/FakeGlobalHotKeys.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"
#include "ui/settings/CapabilityRow.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/settings/SettingsView.h"
#include "ui/window/WindowManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// SetUpTestSuite waits for this name and FakePortal sends its calls to it, so it must stay the
// name the backend takes on the bus.
const QString backendName = QStringLiteral("org.freedesktop.impl.portal.desktop.lumivotest");

// The fake backend's control interface.
class FakePortal {
public:
    // No connection is passed, so QDBusInterface uses the session bus, which here is the private
    // one. The methods below use its blocking call(): when a setter returns, the backend has
    // answered it, and the next step of a test can rely on the new mode.
    FakePortal()
        : control_(
            backendName, QStringLiteral("/control"), QStringLiteral("org.lumivo.test.FakePortal"))
    {
    }

    void setBindMode(const QString& mode) { control_.call(QStringLiteral("SetBindMode"), mode); }
    void setScreenshotMode(const QString& mode)
    {
        control_.call(QStringLiteral("SetScreenshotMode"), mode);
    }
    void setPicture(const QString& path) { control_.call(QStringLiteral("SetPicture"), path); }
    void fireActivated(const QString& id) { control_.call(QStringLiteral("FireActivated"), id); }
    void setAccessHeld(bool held) { control_.call(QStringLiteral("SetAccessHeld"), held); }
    // The number of permission questions now open in the backend. A failed reply reads as 0, so a
    // pollUntil that waits for 1 goes on waiting instead of taking an error for an open dialog.
    uint heldAccessDialogs()
    {
        const QDBusReply<uint> reply = control_.call(QStringLiteral("HeldAccessDialogs"));
        return reply.isValid() ? reply.value() : 0;
    }
    void answerAccess(uint response) { control_.call(QStringLiteral("AnswerAccess"), response); }
    void reset() { control_.call(QStringLiteral("Reset")); }
    // True needs both a valid reply and a yes from the backend, so a call that fails on the bus
    // counts as a press that was not delivered.
    bool pressKeys(const QString& keys)
    {
        const QDBusReply<bool> reply = control_.call(QStringLiteral("PressKeys"), keys);
        return reply.isValid() && reply.value();
    }
    // The backend's log of the calls it received, in order, as names like
    // "GlobalShortcuts.CreateSession". Tests note its size or a count beforehand and look at the
    // difference, so that what earlier cases logged does not count.
    QStringList calls()
    {
        const QDBusReply<QStringList> reply = control_.call(QStringLiteral("Calls"));
        return reply.value();
    }
    // Whether the portal handed the backend CreateSession's shortcuts, so that KDE's way gives
    // keys with the session (xdg-desktop-portal 1.20 no longer does: the program then binds).
    bool sessionGotShortcuts()
    {
        const QDBusReply<bool> reply = control_.call(QStringLiteral("SessionGotShortcuts"));
        return reply.isValid() && reply.value();
    }
    QString lastBindParent()
    {
        const QDBusReply<QString> reply = control_.call(QStringLiteral("LastBindParent"));
        return reply.value();
    }
    QString lastAppId()
    {
        const QDBusReply<QString> reply = control_.call(QStringLiteral("LastAppId"));
        return reply.value();
    }
    QString lastScreenshotFile()
    {
        const QDBusReply<QString> reply = control_.call(QStringLiteral("LastScreenshotFile"));
        return reply.value();
    }
    QVariantMap lastScreenshotOptions()
    {
        const QDBusReply<QVariantMap> reply
            = control_.call(QStringLiteral("LastScreenshotOptions"));
        return reply.value();
    }

private:
    QDBusInterface control_;
};

// The portal's permission store, where the portal keeps the user's answer to its question
// whether a program may take screenshots.
QDBusMessage permissionStoreCall(const QString& method, const QVariantList& arguments)
{
    // A blocking call that hands back the reply or the error message as it came. Both callers
    // below drop it, because a missing entry is an ordinary state for them.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// As for a user the portal never asked: no answer kept, for any program.
void forgetScreenshotAnswers()
{
    // Fails where nothing is kept yet.
    permissionStoreCall(
        QStringLiteral("Delete"), { QStringLiteral("screenshot"), QStringLiteral("screenshot") });
}

void allowScreenshotsBefore()
{
    // Under the program's id, or under none where the portal has no registry of programs.
    for (const QString& app : { QString(AppIdentity::applicationId), QString() }) {
        // The true lets the store create the screenshot table if it does not exist, so this works
        // on a fresh bus where no answer was ever kept. After it the portal finds a "yes" and does
        // not open its question.
        permissionStoreCall(QStringLiteral("SetPermission"),
            { QStringLiteral("screenshot"), true, QStringLiteral("screenshot"), app,
                QStringList { QStringLiteral("yes") } });
    }
}

// A fixed session for the routes under test, so that the choice of mechanism does not depend on
// the desktop the tests happen to run on.
DesktopSession kdeWaylandSession()
{
    DesktopSession session;
    session.isWayland = true;
    session.desktop = DesktopSession::Desktop::kde;
    return session;
}

// The base of all tests here. The backend and the portal are processes that live across the tests,
// while this object is made anew for each, so what a test changes in them has to be set back in
// SetUp.
class PortalTest : public TempHomeTest {
protected:
    static void SetUpTestSuite()
    {
        // The backend starts beside the tests; the portal finds it only once it is on the bus.
        ASSERT_TRUE(pollUntil(
            [] {
                return QDBusConnection::sessionBus()
                    .interface()
                    ->isServiceRegistered(backendName)
                    .value();
            },
            10000))
            << "the fake portal backend did not come up";
    }

    // Puts the shared backend into one known state before each test: KDE's way of binding,
    // screenshots that succeed and permission questions answered without being held. The kept
    // screenshot answer goes too, since a yes or no from an earlier test would stop the portal
    // from asking.
    void SetUp() override
    {
        portal.setBindMode(QStringLiteral("kde"));
        portal.setScreenshotMode(QStringLiteral("ok"));
        portal.setAccessHeld(false);
        portal.reset();
        forgetScreenshotAnswers();
    }

    // The triggers are written in the form the portal takes, "LOGO+ALT+f", and come back in the
    // bound list as "Meta+Alt+F". The order matters, because tests compare the bound triggers as a
    // list: the window's keys first, the passthrough's second.
    static QList<PortalGlobalShortcuts::Shortcut> twoShortcuts()
    {
        return { { QStringLiteral("toggle_window_visibility"),
                     QStringLiteral("Show and hide Lumivo"), QStringLiteral("LOGO+ALT+f") },
            { QStringLiteral("toggle_pass_through"), QStringLiteral("Switch passthrough"),
                QStringLiteral("LOGO+ALT+a") } };
    }

    static DesktopSession waylandSession() { return kdeWaylandSession(); }

    FakePortal portal;
};

TEST_F(PortalTest, ShortcutsAreBoundOnlyWhenTheSessionListsNoKeysForThem)
{
    // KDE gives the keys with the session and opens its shortcut settings on every bind: the
    // program binds only where the session lists no keys yet.
    struct Case {
        const char* mode;
        bool binds;
    };
    for (const Case& c : { Case { "kde", false }, Case { "bind", true } }) {
        SCOPED_TRACE(c.mode);
        portal.reset();
        portal.setBindMode(QString::fromLatin1(c.mode));
        // Taken before bind(), so that mid(callsBefore) below holds this case's calls alone.
        // Without it the indexes could point at calls from the case before.
        const qsizetype callsBefore = portal.calls().size();
        PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
        QSignalSpy finished(&shortcuts, &PortalGlobalShortcuts::finished);
        shortcuts.bind(twoShortcuts());
        ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
        EXPECT_TRUE(finished.first().first().toBool()) << qPrintable(shortcuts.failure());
        EXPECT_EQ(shortcuts.state(), PortalGlobalShortcuts::State::bound);
        const QList<PortalGlobalShortcuts::Bound> expected {
            { QStringLiteral("toggle_window_visibility"), QStringLiteral("Show and hide Lumivo"),
                QStringLiteral("Meta+Alt+F") },
            { QStringLiteral("toggle_pass_through"), QStringLiteral("Switch passthrough"),
                QStringLiteral("Meta+Alt+A") },
        };
        EXPECT_EQ(shortcuts.bound(), expected);
        const QStringList calls = portal.calls().mid(callsBefore);
        // indexOf gives -1 for a call that was not made. With created known to be 0 or more,
        // "bound is greater than created" proves both that the binding was made and that it came
        // after the session: CreateSession at 0 and BindShortcuts at 1 pass, -1 fails.
        const qsizetype created = calls.indexOf(QStringLiteral("GlobalShortcuts.CreateSession"));
        const qsizetype bound = calls.indexOf(QStringLiteral("GlobalShortcuts.BindShortcuts"));
        EXPECT_GE(created, 0) << qPrintable(calls.join(u' '));
        // What is right depends on the portal too: where it did not hand the shortcuts on with
        // CreateSession, the session lists no keys even in "kde" mode and a bind is expected there
        // as well.
        if (c.binds || !portal.sessionGotShortcuts())
            EXPECT_GT(bound, created) << qPrintable(calls.join(u' '));
        else
            EXPECT_EQ(bound, -1) << qPrintable(calls.join(u' '));
    }
}

TEST_F(PortalTest, AHeldBindingWaitsForItsReleaseAndABoundSessionForNothing)
{
    // KDE Plasma 6.3's portal opens System Settings with every binding: while KWin does not yet
    // keep the overlay above, the binding waits; a session that lists the keys needs none.
    struct Case {
        const char* mode;
        bool waits;
    };
    for (const Case& c : { Case { "bind", true }, Case { "kde", false } }) {
        SCOPED_TRACE(c.mode);
        portal.reset();
        portal.setBindMode(QString::fromLatin1(c.mode));
        const qsizetype callsBefore = portal.calls().size();
        PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
        QSignalSpy finished(&shortcuts, &PortalGlobalShortcuts::finished);
        // Set before bind(), so that the hold is in force by the time the session's answer arrives
        // and the choice to bind or not is made.
        shortcuts.holdBinding();
        shortcuts.bind(twoShortcuts());
        // Either end will do here: a held binding emits no finished(), and a session that lists
        // its keys does not wait. Polling for one of the two alone would time out in the other
        // case.
        ASSERT_TRUE(pollUntil([&] { return shortcuts.bindingWaits() || finished.size() == 1; }));
        const bool waits = c.waits || !portal.sessionGotShortcuts();
        EXPECT_EQ(shortcuts.bindingWaits(), waits);
        // Counts afresh on each call, so the same lambda serves before and after the release.
        // Before it the count must be 0 in both cases; after it, 1 where the binding waited and
        // still 0 where the session had its keys.
        const auto bindCalls = [&] {
            return portal.calls()
                .mid(callsBefore)
                .count(QStringLiteral("GlobalShortcuts.BindShortcuts"));
        };
        EXPECT_EQ(bindCalls(), 0);
        // Called in both cases on purpose. Where nothing waits, finished() has already come, and
        // the release must neither bind nor emit it a second time, which the poll for a size of
        // exactly 1 and the count below check.
        shortcuts.releaseBinding();
        ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
        EXPECT_TRUE(finished.first().first().toBool()) << qPrintable(shortcuts.failure());
        EXPECT_FALSE(shortcuts.bindingWaits());
        EXPECT_EQ(bindCalls(), waits ? 1 : 0);
    }
}

TEST_F(PortalTest, TheBindingNamesTheWindowItsDialogBelongsTo)
{
    // GNOME stacks its dialog that asks to add the shortcuts above the window named: the
    // overlay's, asked for when the binding is made (the window may be created after bind()).
    struct Case {
        const char* parent;
        bool given;
    };
    for (const Case& c : { Case { "x11:3a0000b", true }, Case { "", false } }) {
        SCOPED_TRACE(c.parent);
        portal.reset();
        portal.setBindMode(QStringLiteral("bind"));
        PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
        QSignalSpy finished(&shortcuts, &PortalGlobalShortcuts::finished);
        // A value that must not reach the backend. It is replaced right after bind() returns, so
        // if the callback were asked inside bind() the backend would report "x11:0" instead of the
        // case's window. In the second case no callback is set and the name must arrive empty.
        QString parent = QStringLiteral("x11:0");
        if (c.given)
            shortcuts.setParentWindow([&parent] { return parent; });
        shortcuts.bind(twoShortcuts());
        parent = QString::fromLatin1(c.parent);
        ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
        EXPECT_TRUE(finished.first().first().toBool()) << qPrintable(shortcuts.failure());
        EXPECT_EQ(portal.lastBindParent(), QString::fromLatin1(c.parent));
    }
}

namespace {

// Whether the portal offers org.freedesktop.host.portal.Registry (xdg-desktop-portal 1.19 and
// later), by its introspection.
bool portalHasRegistry()
{
    // Introspection is answered with XML that names the interfaces of the object, so a search for
    // the registry's name is enough. A failed call counts as no registry, and the test that needs
    // it is then skipped.
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalRequest::service), QString::fromLatin1(PortalRequest::path),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(introspect);
    return reply.isValid()
        && reply.value().contains(QLatin1String("org.freedesktop.host.portal.Registry"));
}

} // namespace

TEST_F(PortalTest, ThePortalKnowsTheProgramByItsApplicationId)
{
    // GNOME's portal binds shortcuts only for a program with an id, and keeps them under it.
    if (!portalHasRegistry())
        GTEST_SKIP() << "this xdg-desktop-portal has no registry of host applications";
    // In this mode the session lists no keys, so the program makes a real BindShortcuts call and
    // the whole way through the portal is taken before the id is read.
    portal.setBindMode(QStringLiteral("bind"));
    PortalGlobalShortcuts shortcuts(QDBusConnection::sessionBus());
    QSignalSpy finished(&shortcuts, &PortalGlobalShortcuts::finished);
    shortcuts.bind(twoShortcuts());
    ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(portal.lastAppId(), QString(AppIdentity::applicationId));
}

TEST_F(PortalTest, AnActivatedShortcutRunsItsCommandAsTheHotKeyDoes)
{
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("portal test writes") };
    KeybindingsManager keybindings(hotKeys, queue);
    keybindings.loadKeybindings();
    DesktopShortcutRoute route(waylandSession(), QDBusConnection::sessionBus());
    // The press goes in through pressHotKey(), the entry the manager has for hot keys, and not
    // straight to a notification. That is why a paused hot key also silences the portal's press,
    // which the third case below checks.
    QObject::connect(&route, &DesktopShortcutRoute::activated, &keybindings,
        [&keybindings](const QString& id) { keybindings.pressHotKey(id); });
    route.start(twoShortcuts());
    // An activation belongs to a bound session, so the presses below have to wait until the route
    // has settled on the portal.
    ASSERT_TRUE(
        pollUntil([&] { return route.mechanism() == DesktopShortcutRoute::Mechanism::portal; }));

    QStringList posted;
    QObject receiver;
    for (const QString& name :
        { QString(NotificationName::toggleWindow), QString(NotificationName::togglePassthrough) }) {
        NotificationCenter::instance().observe(
            name, &receiver, [&posted, name](const QVariantMap&) { posted.append(name); });
    }
    struct Case {
        const char* id;
        bool pausePassthrough;
        QStringList expected;
    };
    // The cases run on one manager and one route, so each states its pause explicitly and thereby
    // undoes the one before. The last shows that pausing the passthrough leaves the other command
    // alone.
    const Case cases[] = {
        { "toggle_window_visibility", false, { QString(NotificationName::toggleWindow) } },
        { "toggle_pass_through", false, { QString(NotificationName::togglePassthrough) } },
        // While the overlay is hidden the passthrough hot key is paused: the portal's press too.
        { "toggle_pass_through", true, {} },
        { "toggle_window_visibility", true, { QString(NotificationName::toggleWindow) } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.id);
        posted.clear();
        keybindings.setHotKeyPaused(QStringLiteral("toggle_pass_through"), test.pausePassthrough);
        portal.fireActivated(QString::fromLatin1(test.id));
        // A later press of the other command is the mark that this one has been handled.
        portal.fireActivated(QStringLiteral("toggle_window_visibility"));
        // That a paused press does nothing cannot be waited for, so the second press marks the
        // end. Paused passthrough expects nothing: the mark alone makes size 1, removeLast()
        // leaves an empty list. Passthrough running expects one: the poll waits for 2 entries, and
        // removing the mark leaves the passthrough's.
        ASSERT_TRUE(pollUntil([&] {
            return posted.contains(QString(NotificationName::toggleWindow))
                && posted.size() >= test.expected.size() + 1;
        }));
        posted.removeLast();
        EXPECT_EQ(posted, test.expected);
    }
}

// One start of the program: its own connection to the bus (a new sender, as a new process
// has), the shortcut route and the settings page's panel over it.
struct ProgramStart {
    explicit ProgramStart(const QString& connectionName)
        : name(connectionName)
        , bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , route(kdeWaylandSession(), bus)
        , panel(route, keybindings, nullptr, QStringLiteral("/usr/bin/lumivo"))
    {
        keybindings.loadKeybindings();
    }
    // This drops the name from Qt's table so that a later connectToBus() with it opens a new
    // connection. The members are still alive at this point and hold references to the connection,
    // which closes once the route and bus are gone, so the route can still be destroyed over a
    // working bus.
    ~ProgramStart() { QDBusConnection::disconnectFromBus(name); }

    QString name;
    QDBusConnection bus;
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("portal test writes") };
    KeybindingsManager keybindings { hotKeys, queue };
    DesktopShortcutRoute route;
    DesktopShortcutsPanel panel;
};

// Keeps the order of the bound list. A shortcut that holds no keys gives an empty string at its
// place, so a list of the right length does not yet mean that the keys work.
QStringList triggersOf(const QList<PortalGlobalShortcuts::Bound>& bound)
{
    QStringList triggers;
    for (const PortalGlobalShortcuts::Bound& shortcut : bound)
        triggers.append(shortcut.triggerDescription);
    return triggers;
}

TEST_F(PortalTest, TheKeysSurviveRestartsOfTheProgram)
{
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        // Each start needs a connection name of its own: connectToBus() with a name already in use
        // returns the existing connection, and the portal would see the same sender again. The
        // object ends with each round, so the next start finds the previous program gone.
        ProgramStart program(QStringLiteral("lumivo-start-%1").arg(start));
        program.route.start(twoShortcuts());
        ASSERT_TRUE(pollUntil(
            [&] { return program.route.mechanism() == DesktopShortcutRoute::Mechanism::portal; }));
        EXPECT_EQ(triggersOf(program.route.boundShortcuts()),
            (QStringList { QStringLiteral("Meta+Alt+F"), QStringLiteral("Meta+Alt+A") }));
        EXPECT_EQ(program.panel.reachesCommands(), true);
        EXPECT_TRUE(program.panel.textLabel()->text().contains("Show and hide Lumivo: Meta+Alt+F"))
            << qPrintable(program.panel.textLabel()->text());

        // Bound keys in the list are not proof enough, so the press is made by its keys, not by
        // the shortcut's id as fireActivated() does. The spy belongs to this start's route and
        // stays empty if the press goes to a component left from an earlier start.
        QSignalSpy activated(&program.route, &DesktopShortcutRoute::activated);
        ASSERT_TRUE(portal.pressKeys(QStringLiteral("Meta+Alt+F")));
        ASSERT_TRUE(pollUntil([&] { return activated.size() == 1; }))
            << "the press of Meta+Alt+F did not reach this start";
        EXPECT_EQ(activated.first().first().toString(), QStringLiteral("toggle_window_visibility"));
    }

    // A program that takes a new token each start gets a new component, which holds no keys
    // while the old one does, though the answer to BindShortcuts names them.
    const QString name = QStringLiteral("lumivo-new-token");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        // The second argument replaces the token that ProgramStart leaves at its default. The
        // default has to be the same on each start, since it is what lets the keys be found again.
        PortalGlobalShortcuts shortcuts(bus, PortalRequest::newToken());
        QSignalSpy finished(&shortcuts, &PortalGlobalShortcuts::finished);
        shortcuts.bind(twoShortcuts());
        ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
        // The state is bound even though both triggers are empty, so callers that want to know
        // whether keys work have to look at the triggers as well.
        EXPECT_EQ(shortcuts.state(), PortalGlobalShortcuts::State::bound);
        EXPECT_EQ(triggersOf(shortcuts.bound()), (QStringList { QString(), QString() }));
    }
    // Placed after the block so that the shortcuts object, which works over this connection, is
    // gone before its name is given up.
    QDBusConnection::disconnectFromBus(name);
}

TEST_F(PortalTest, KeysAnotherProgramHoldsAreShownAsMissing)
{
    const QString rivalName = QStringLiteral("rival-program");
    QDBusConnection rivalBus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, rivalName);
    // Declared before the rival, and so run after the rival is destroyed, also when an ASSERT
    // leaves the test early.
    const auto disconnect
        = qScopeGuard([&rivalName] { QDBusConnection::disconnectFromBus(rivalName); });
    // A token and a connection of its own make the rival a separate program in the backend's eyes.
    // It asks for the same LOGO+ALT+f as the first of twoShortcuts().
    PortalGlobalShortcuts rival(rivalBus, QStringLiteral("rival"));
    QSignalSpy rivalFinished(&rival, &PortalGlobalShortcuts::finished);
    rival.bind({ { QStringLiteral("rival_action"), QStringLiteral("Rival"),
        QStringLiteral("LOGO+ALT+f") } });
    // The rival must hold the keys before the program starts; otherwise the program could get
    // Meta+Alt+F first and the test would prove nothing.
    ASSERT_TRUE(pollUntil([&] { return rivalFinished.size() == 1; }));

    ProgramStart program(QStringLiteral("lumivo-beside-rival"));
    program.route.start(twoShortcuts());
    ASSERT_TRUE(pollUntil(
        [&] { return program.route.mechanism() == DesktopShortcutRoute::Mechanism::portal; }));
    // The route stays on the portal with one trigger missing: the first is empty because the rival
    // has its keys, the second is bound as usual. One missing trigger is enough for the panel to
    // say that the commands are not all reached.
    EXPECT_EQ(triggersOf(program.route.boundShortcuts()),
        (QStringList { QString(), QStringLiteral("Meta+Alt+A") }));
    EXPECT_EQ(program.panel.reachesCommands(), false);
    const QString text = program.panel.textLabel()->text();
    EXPECT_TRUE(text.contains("Show and hide Lumivo: no keys; Switch passthrough: Meta+Alt+A"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("another program may hold its keys")) << qPrintable(text);
}

TEST_F(PortalTest, ABindingAnsweredAsFailedOrCancelledCountsWhenTheSessionListsTheKeys)
{
    // GNOME 48's portal answered 2 to a binding the user had accepted, and may answer 1 as
    // well; the list it then gives decides.
    for (const char* mode : { "bind-answering-1", "bind-answering-2" }) {
        SCOPED_TRACE(mode);
        portal.reset();
        portal.setBindMode(QString::fromLatin1(mode));
        DesktopShortcutRoute route(waylandSession(), QDBusConnection::sessionBus());
        route.start(twoShortcuts());
        // Waits for the route to leave the binding state and not for the portal as such, so a
        // route that wrongly falls back fails at once with its portalFailure() text instead of
        // timing out.
        ASSERT_TRUE(pollUntil(
            [&] { return route.mechanism() != DesktopShortcutRoute::Mechanism::binding; }));
        EXPECT_EQ(route.mechanism(), DesktopShortcutRoute::Mechanism::portal)
            << qPrintable(route.portalFailure());
        const QList<PortalGlobalShortcuts::Bound> bound = route.boundShortcuts();
        // Has to stop the test when the list is short, because all_of over an empty list is true
        // and the check below would pass without a single key.
        ASSERT_EQ(bound.size(), 2);
        EXPECT_TRUE(
            std::all_of(bound.begin(), bound.end(), [](const PortalGlobalShortcuts::Bound& entry) {
                return !entry.triggerDescription.isEmpty();
            }));
    }
}

TEST_F(PortalTest, AStartWhoseBindingFailedIsFollowedByOneThatAsksAgain)
{
    const auto binds
        = [this] { return portal.calls().count(QStringLiteral("GlobalShortcuts.BindShortcuts")); };
    portal.setBindMode(QStringLiteral("refuse"));
    {
        // In a block of its own, so that the refused start is gone, with its route and connection,
        // before the next one begins.
        ProgramStart first(QStringLiteral("lumivo-refused-start"));
        first.route.start(twoShortcuts());
        ASSERT_TRUE(pollUntil([&] {
            return first.route.mechanism() == DesktopShortcutRoute::Mechanism::commandLine;
        }));
    }
    // Read after the refused start has ended, so that its own attempt is not counted and the
    // difference below belongs to the second start alone.
    const qsizetype bindsBefore = binds();
    // The "bind" mode and not "kde", since a session that lists its keys would let the next start
    // succeed without asking for a binding, and the count could not show that it asked again.
    portal.setBindMode(QStringLiteral("bind"));
    ProgramStart next(QStringLiteral("lumivo-next-start"));
    next.route.start(twoShortcuts());
    ASSERT_TRUE(pollUntil(
        [&] { return next.route.mechanism() == DesktopShortcutRoute::Mechanism::portal; }));
    EXPECT_EQ(binds(), bindsBefore + 1) << "the next start asked the portal to bind again";
}

TEST_F(PortalTest, ABindingThatFailsOrBindsNothingFallsBackToTheCommandLine)
{
    for (const char* mode : { "empty", "refuse" }) {
        SCOPED_TRACE(mode);
        portal.setBindMode(QString::fromLatin1(mode));
        DesktopShortcutRoute route(waylandSession(), QDBusConnection::sessionBus());
        route.start(twoShortcuts());
        // Checked before anything is polled: start() returns while the portal's answer is still
        // outstanding, and until then the route must claim neither the portal nor the command
        // line.
        EXPECT_EQ(route.mechanism(), DesktopShortcutRoute::Mechanism::binding);
        ASSERT_TRUE(pollUntil(
            [&] { return route.mechanism() != DesktopShortcutRoute::Mechanism::binding; }));
        EXPECT_EQ(route.mechanism(), DesktopShortcutRoute::Mechanism::commandLine);
        // Holds for "empty" as well: an answer that binds no shortcut is treated as a failure with
        // a reason to show, not as a success with an empty list.
        EXPECT_FALSE(route.portalFailure().isEmpty());
        EXPECT_TRUE(route.boundShortcuts().isEmpty());
    }
}

TEST_F(PortalTest, AnX11SessionKeepsItsGrabsAndAsksNoPortal)
{
    const qsizetype callsBefore = portal.calls().size();
    // A default DesktopSession has to lead to the X11 grabs. The mechanism is settled inside
    // start(), so nothing is polled, and the unchanged size of the call log shows that the backend
    // was not asked.
    DesktopShortcutRoute route(DesktopSession {}, QDBusConnection::sessionBus());
    route.start(twoShortcuts());
    EXPECT_EQ(route.mechanism(), DesktopShortcutRoute::Mechanism::x11Grabs);
    EXPECT_EQ(portal.calls().size(), callsBefore);
}

// A picture of the whole desktop with a distinct colour in each quarter.
QImage quarteredDesktop(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The halves round down and the right and lower quarters take the rest, so an odd size leaves
    // no unpainted strip: a width of 5 gives 2 on the left and 3 on the right. This matters
    // because a new QImage starts with undefined pixels.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return picture;
}

TEST_F(PortalTest, TheScreenshotIsCroppedAndItsFileRemoved)
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    QTemporaryDir pictures;
    // The desktop's picture at twice the resolution, as on a scaled screen.
    const QString picturePath = pictures.filePath(QStringLiteral("desktop.png"));
    ASSERT_TRUE(quarteredDesktop(desktop.size() * 2).save(picturePath));
    portal.setPicture(picturePath);

    PortalScreenCapture capture(QDBusConnection::sessionBus(), nullptr);
    // The probe is answered later, and isAvailable() means something only once isProbed() is true,
    // hence the two steps below.
    capture.probe();
    ASSERT_TRUE(pollUntil([&] { return capture.isProbed(); }));
    ASSERT_TRUE(capture.isAvailable());

    // Wholly inside the yellow quarter. On an 800x600 desktop at the origin the centre is (399,
    // 299), so the rectangle starts at (409, 309); in the doubled picture that is (818, 618), past
    // the middle at (800, 600), and its 40x30 become 80x60 pixels.
    const QRect bottomRight(desktop.center() + QPoint(10, 10), QSize(40, 30));
    // Two layers: the optional is empty until the callback has run, and the Expected in it holds a
    // picture or an error. That is why the picture is reached with two dereferences below.
    std::optional<Expected<QImage>> result;
    capture.captureBelow(
        nullptr, bottomRight, [&result](Expected<QImage> picture) { result = std::move(picture); });
    ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->hasValue()) << qPrintable(result->error().message);
    const QImage& part = **result;
    EXPECT_EQ(part.size(), QSize(80, 60));
    EXPECT_DOUBLE_EQ(part.devicePixelRatio(), 2.0);
    // Both opposite corners are checked, since a crop that ignored the scale or was shifted
    // towards the middle would bring another quarter's colour into one of them.
    EXPECT_EQ(part.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(part.pixelColor(79, 59), QColor(Qt::yellow));

    const QString written = portal.lastScreenshotFile();
    // Without this the next check would pass for nothing, because exists() is false for an empty
    // path too.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(written)) << "the portal's file is removed at once";
    // The option must have been sent as false: a missing key gives an invalid QVariant, which does
    // not equal QVariant(false).
    EXPECT_EQ(portal.lastScreenshotOptions().value(QStringLiteral("interactive")), QVariant(false));
}

TEST_F(PortalTest, TheSettingsPageChecksCaptureWithoutTakingAPicture)
{
    const auto screenshots
        = [this] { return portal.calls().count(QStringLiteral("Screenshot.Screenshot")); };
    const qsizetype before = screenshots();
    FakeGlobalHotKeys hotKeys;
    SerialQueue queue { QStringLiteral("portal test writes") };
    KeybindingsManager keybindings(hotKeys, queue);
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    Defaults defaults(home.path() + QStringLiteral("/defaults.conf"));
    LoginItemManager loginItems(defaults, QStringLiteral("/usr/bin/lumivo"), {});
    DesktopShortcutRoute route(waylandSession(), QDBusConnection::sessionBus());
    PortalScreenCapture capture(QDBusConnection::sessionBus(), nullptr);
    SettingsPeers peers { .commandRegistry = registry,
        .keybindings = keybindings,
        .defaults = defaults,
        .loginItems = loginItems };
    peers.screenCapture = &capture;
    // Fixed answers for the compositor and the tray, so that the page does not depend on what the
    // test machine runs.
    peers.hasCompositor = [] { return true; };
    peers.hasSystemTray = [] { return true; };
    peers.shortcutRoute = &route;
    SettingsView view(std::move(peers));
    // Opened twice, as a user opens the page again.
    for (int open = 0; open < 2; ++open) {
        view.show();
        // The row is filled in after show() returns, once the portal has answered, so it is polled
        // on both openings. The unchanged screenshot count at the end covers both together.
        ASSERT_TRUE(pollUntil([&] { return view.screenCaptureRow()->isAvailable() == true; }))
            << "the screen capture row did not read the portal's version";
        view.hide();
    }
    EXPECT_EQ(capture.version(), 2u);
    EXPECT_EQ(screenshots(), before) << "opening the page took a picture";

    // A session without the portal: missing, and still no picture asked for.
    PortalScreenCapture none(QDBusConnection(QStringLiteral("lumivo-test-no-bus")), nullptr);
    std::optional<Expected<void>> works;
    none.checkWorks([&works](Expected<void> result) { works = std::move(result); });
    ASSERT_TRUE(pollUntil([&] { return works.has_value(); }));
    ASSERT_FALSE(works->hasValue());
    EXPECT_EQ(works->error().code, ScreenCaptureError::unavailable);
}

TEST_F(PortalTest, AHideDuringTheScreenshotIsNotUndoneWhenItEnds)
{
    PortalScreenCapture capture(QDBusConnection::sessionBus(), nullptr);
    capture.probe();
    ASSERT_TRUE(pollUntil([&] { return capture.isProbed(); }));
    ASSERT_TRUE(capture.isAvailable());
    struct Case {
        const char* what;
        std::function<void(WindowManager&)> duringCapture;
        bool shownAfter;
    };
    // An empty function in the first case means that nobody interferes. In the two others the
    // user's hide must win over the capture's own step of showing the window again.
    const Case cases[] = {
        { "left alone, the overlay comes back", nullptr, true },
        { "toggled off", [](WindowManager& manager) { manager.toggleWindow(); }, false },
        { "hidden", [](WindowManager& manager) { manager.hideWindow(); }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Made anew for each case, so that each begins with a visible overlay, whatever the case
        // before did to its window.
        UIManager windowUi(Clock::system());
        WindowManager manager(false, windowUi);
        manager.setCompositorCheck([] { return true; });
        manager.setupWindow(nullptr);
        ASSERT_TRUE(manager.isVisible());
        QWindow* overlay = manager.overlayWindowHandle();

        std::optional<Expected<QImage>> picture;
        capture.captureBelow(overlay, QRect(0, 0, 10, 10),
            [&picture](Expected<QImage> taken) { picture = std::move(taken); });
        ASSERT_FALSE(picture) << "the capture waits for the compositor and the portal";
        // The manager goes on reporting the overlay as visible although the capture takes it off
        // the screen. The toggle depends on this: if the manager took it for hidden, toggling
        // during the capture would show it instead of hiding it.
        EXPECT_TRUE(manager.isVisible()) << "taken off only for the picture";
        if (test.duringCapture)
            test.duringCapture(manager);
        ASSERT_TRUE(pollUntil([&picture] { return picture.has_value(); }));
        EXPECT_EQ(manager.isVisible(), test.shownAfter);
        // The window itself is checked beside the manager's state, because the capture restores
        // the window directly and the two could disagree: hidden for the manager, yet back on the
        // screen.
        EXPECT_EQ(overlay->isVisible(), test.shownAfter);
    }
}

TEST_F(PortalTest, ARefusedScreenshotIsToldAsRefused)
{
    // Allowed before, as the portal keeps it; the desktop itself then says no.
    allowScreenshotsBefore();
    // The refusal thus comes from the backend's Screenshot call, not from the permission question,
    // which the kept yes has already settled. Both have to end in the same refused error.
    portal.setScreenshotMode(QStringLiteral("refuse"));
    PortalScreenCapture capture(QDBusConnection::sessionBus(), nullptr);
    std::optional<Expected<QImage>> result;
    // Asked before the portal's version is known: the capture waits for it.
    capture.captureBelow(nullptr, QRect(0, 0, 10, 10),
        [&result](Expected<QImage> picture) { result = std::move(picture); });
    ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->hasValue());
    EXPECT_EQ(result->error().code, ScreenCaptureError::refused);
}

// The portal asks whether the program may take screenshots at the first picture, and GNOME shows
// that question only while the program is its focused application; the capture lends a window
// of the program's the focus for it (counted here).
struct LentFocus {
    ScreenCapture::QuestionFocus focus()
    {
        // take() calls held() at once, as if the window got the focus immediately. Both lambdas
        // keep a pointer to this object, so it must outlive the capture they are given to;
        // FirstPictureTest declares it before its capture and so destroys it later.
        return { .take =
                     [this](std::function<void()> held) {
                         ++taken;
                         held();
                     },
            .giveBack = [this] { ++givenBack; } };
    }
    int taken = 0;
    int givenBack = 0;
};

class FirstPictureTest : public PortalTest {
protected:
    void SetUp() override
    {
        // The base comes first, since it puts back the backend's modes and forgets the kept
        // answer; without that the portal would not ask its question and the counts of these tests
        // would be off.
        PortalTest::SetUp();
        const QString picturePath = pictures.filePath(QStringLiteral("desktop.png"));
        ASSERT_TRUE(quarteredDesktop(QGuiApplication::primaryScreen()->size()).save(picturePath));
        portal.setPicture(picturePath);
        overlay.setGeometry(0, 0, 200, 100);
        overlay.show();
        capture.setQuestionFocus(lent.focus());
        // The baselines are still 0 here, so this first call returns the whole count in the log,
        // and later calls return what came since. With 5 screenshots logged before, it stores 5,
        // and the next call gives 5 - 5 = 0.
        screenshotsBefore = screenshots();
        questionsBefore = questions();
    }

    qsizetype screenshots()
    {
        return portal.calls().count(QStringLiteral("Screenshot.Screenshot")) - screenshotsBefore;
    }
    qsizetype questions()
    {
        return portal.calls().count(QStringLiteral("Access.AccessDialog")) - questionsBefore;
    }
    // The callback writes through the reference when the answer arrives, so the caller's optional
    // has to live until the capture has ended. The tests poll for it before it goes out of scope.
    void captureInto(std::optional<Expected<QImage>>& result)
    {
        capture.captureBelow(&overlay, QRect(0, 0, 10, 10),
            [&result](Expected<QImage> picture) { result = std::move(picture); });
    }

    QTemporaryDir pictures;
    QWindow overlay;
    LentFocus lent;
    PortalScreenCapture capture { QDBusConnection::sessionBus(), nullptr };
    qsizetype screenshotsBefore = 0;
    qsizetype questionsBefore = 0;
};

TEST_F(FirstPictureTest, TheQuestionComesWithTheFocusLentAndTheWindowShownThenThePictureBelowIt)
{
    // Keeps the question open until answerAccess(), which leaves time to look at the window, the
    // focus and the counts while the user would be deciding.
    portal.setAccessHeld(true);
    // Two captures at once share one question.
    std::optional<Expected<QImage>> first;
    std::optional<Expected<QImage>> second;
    captureInto(first);
    captureInto(second);
    ASSERT_TRUE(pollUntil([&] { return portal.heldAccessDialogs() == 1; }));
    EXPECT_TRUE(overlay.isVisible()) << "the question comes while the window is shown";
    EXPECT_EQ(lent.taken, 1);
    EXPECT_EQ(lent.givenBack, 0);
    // The portal asks before it passes the request on, so the backend has seen no screenshot call
    // while the question is open.
    EXPECT_EQ(screenshots(), 0);

    // Response 0 is the portal's success code and means yes here; the test of the refusal answers
    // 1.
    portal.answerAccess(0);
    ASSERT_TRUE(pollUntil([&] { return first && second; }));
    ASSERT_TRUE(first->hasValue()) << qPrintable(first->error().message);
    ASSERT_TRUE(second->hasValue()) << qPrintable(second->error().message);
    EXPECT_EQ(lent.givenBack, 1);
    // The picture the question came with, dropped, then one below the window for each capture.
    EXPECT_EQ(screenshots(), 3);
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(overlay.isVisible()) << "back once the pictures are taken";
    EXPECT_FALSE(QFileInfo::exists(portal.lastScreenshotFile()));

    // Allowed: the next capture takes the window off the screen at once.
    std::optional<Expected<QImage>> later;
    captureInto(later);
    // Checked without a poll in between: with the permission known, captureBelow() hides the
    // window before it returns. In the first round it stayed visible, since the question had to be
    // settled first.
    EXPECT_FALSE(overlay.isVisible());
    ASSERT_TRUE(pollUntil([&] { return later.has_value(); }));
    EXPECT_TRUE(later->hasValue());
    // The 3 from before and one more: with the question settled no picture has to be dropped any
    // more, and the focus is not lent again.
    EXPECT_EQ(screenshots(), 4);
    EXPECT_EQ(lent.taken, 1);
    EXPECT_TRUE(overlay.isVisible());
}

TEST_F(FirstPictureTest, AQuestionAnsweredNoLeavesTheWindowAndTheNextCaptureIsRefusedAtOnce)
{
    portal.setAccessHeld(true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::optional<Expected<QImage>> result;
        captureInto(result);
        // The second round opens no dialog, so waiting for one there would time out; it goes
        // straight to the result.
        if (attempt == 0) {
            ASSERT_TRUE(pollUntil([&] { return portal.heldAccessDialogs() == 1; }));
            EXPECT_TRUE(overlay.isVisible());
            portal.answerAccess(1);
        }
        // The second time the portal says no at once: it keeps the answer.
        ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
        ASSERT_FALSE(result->hasValue());
        EXPECT_EQ(result->error().code, ScreenCaptureError::refused);
        EXPECT_TRUE(result->error().message.contains("privacy settings"))
            << qPrintable(result->error().message);
        EXPECT_TRUE(overlay.isVisible()) << "never taken off the screen";
        // Compares the two counts and not fixed numbers: whether or not the focus is lent again
        // for the second try, each loan has to be returned.
        EXPECT_EQ(lent.givenBack, lent.taken);
    }
    EXPECT_EQ(screenshots(), 0) << "no picture was taken";
    EXPECT_EQ(questions(), 1);
}

TEST_F(FirstPictureTest, AYesTheDesktopKeepsAsksNoQuestionAndTakesNoPictureMore)
{
    allowScreenshotsBefore();
    std::optional<Expected<QImage>> result;
    captureInto(result);
    // Ends at whichever comes first, the window gone or the result there, and the check below then
    // tells which it was. If the picture came with the window still shown, this fails there at
    // once instead of timing out.
    ASSERT_TRUE(pollUntil([&] { return !overlay.isVisible() || result.has_value(); }));
    EXPECT_FALSE(result.has_value()) << "taken off the screen before the picture";
    ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->hasValue());
    // Exactly one: with a yes already kept no picture is spent on the question, unlike a first
    // capture that has to ask, where one is taken and dropped.
    EXPECT_EQ(screenshots(), 1);
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(lent.taken, 0);
}

} // namespace
