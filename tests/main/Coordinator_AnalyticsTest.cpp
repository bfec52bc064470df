// The composition root's usage reports: app opens on showing the overlay, and the commands keys
// run, both only with the user's consent.
#include "CoordinatorTestSupport.h"

#include "main/AppDelegate.h"
#include "platform/LoginItemManager.h"
#include "platform/SecretStore.h"
#include "services/AnalyticsManager.h"
#include "services/MetricsManager.h"
#include "support/FakeHttpServer.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <linux/input-event-codes.h>

namespace {

// One local server plays both the service and the analytics host, with consent given and the
// secret stored before a coordinator exists. A test that needs another setting changes it before
// building its coordinator.
class CoordinatorAnalyticsTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        // Started first because the settings below take their addresses from the running server.
        ASSERT_TRUE(server.start());
        server.setReplies({ { 200, "text/plain" } });
        defaults.setString(DefaultsKey::serviceOrigin, server.url("").toString());
        defaults.setString(DefaultsKey::analyticsHost, server.url("").toString());
        defaults.setString(DefaultsKey::analyticsMeasurementId, QStringLiteral("M"));
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        defaults.setBool(DefaultsKey::analyticsEnabled, true);
        // Update checks ask the same service; these tests count its app-open reports alone.
        defaults.setBool(DefaultsKey::disableCheckForUpdates, true);
        secrets.write(QString::fromLatin1(SecretStore::analyticsSecret), QStringLiteral("S"),
            [](Expected<SecretStore::Kept>) {});
    }

    CoordinatorEnvironment environmentWithSecrets()
    {
        CoordinatorEnvironment env = environment();
        env.secretStore = &secrets;
        return env;
    }

    // Keeps the function that would otherwise be called on a schedule, so a test decides when
    // queued events go out. tick stays empty until a coordinator hands it over, and calling an
    // empty std::function throws.
    CoordinatorEnvironment environmentTickedByHand()
    {
        CoordinatorEnvironment env = environmentWithSecrets();
        env.analyticsTicks = [this](AnalyticsManager&, std::function<void()> handed) {
            tick = std::move(handed);
        };
        return env;
    }

    // Replies are children of the network manager that made them until they are deleted, so this
    // counts requests begun and not yet cleaned up, not all those ever sent. It needs no wait for
    // the server.
    static int startedReports(const Coordinator& coordinator)
    {
        return int(coordinator.metricsManager().network().findChildren<QNetworkReply*>().size());
    }

    // The bodies of the app-open requests in the order of arrival; requests to other paths are
    // left out.
    QStringList appOpenTargets() const
    {
        QStringList targets;
        for (const FakeHttpServer::Request& request : server.requests()) {
            if (request.path == "/api/init")
                targets.append(QString::fromUtf8(request.body));
        }
        return targets;
    }

    FakeHttpServer server;
    SecretStore secrets { std::make_unique<MemorySecretBackend>() };
    std::function<void()> tick;
};

TEST_F(CoordinatorAnalyticsTest, EveryShowThroughTheToggleReportsAnAppOpenAndHidingNone)
{
    Coordinator coordinator(environmentWithSecrets());
    coordinator.start();
    for (int i = 0; i < 3; ++i) {
        // Taken anew each round, since replies to earlier shows may still be open.
        const int before = startedReports(coordinator);
        coordinator.toggleWindow(); // hides
        EXPECT_EQ(startedReports(coordinator), before);
        coordinator.toggleWindow(); // shows
    }
    // Three rounds with one show each make three requests. The start itself adds none, or the
    // count would pass 3.
    ASSERT_TRUE(pollUntil([&] { return server.requests().size() == 3; }));
    const QStringList bodies = appOpenTargets();
    ASSERT_EQ(bodies.size(), 3);
    // Equal bodies show that the device id is made once and kept in the defaults, not drawn anew
    // for each report.
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_EQ(bodies[1], bodies[2]);
    EXPECT_TRUE(bodies[0].contains(defaults.string(DefaultsKey::deviceUuid)));
    EXPECT_TRUE(bodies[0].contains("\"version\":\"0.1.0\""));
}

TEST_F(CoordinatorAnalyticsTest, WithoutConsentShowingReportsNothing)
{
    // Withdraws the consent given in SetUp before the coordinator is built.
    defaults.setBool(DefaultsKey::analyticsEnabled, false);
    Coordinator coordinator(environmentWithSecrets());
    coordinator.start();
    coordinator.toggleWindow();
    coordinator.toggleWindow();
    EXPECT_EQ(startedReports(coordinator), 0);
    // Without consent not even the device id is created.
    EXPECT_FALSE(defaults.contains(DefaultsKey::deviceUuid));
}

TEST_F(CoordinatorAnalyticsTest, ACommandRunByAKeyIsAUsageEvent)
{
    Coordinator coordinator(environmentTickedByHand());
    coordinator.start();
    // KEY_A is 30, so the native code is 38. Qt calls the Super key Meta.
    QKeyEvent press(
        QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier | Qt::AltModifier, KEY_A + 8, 0, 0); // Super+Alt+A
    QCoreApplication::sendEvent(coordinator.windowManager().window()->windowHandle(), &press);
    // The key press was handled inside sendEvent, so its event is already queued when the tick
    // sends the queue.
    tick();
    ASSERT_TRUE(pollUntil([&] { return server.requests().size() == 1; }));
    // Compared as parsed JSON, so spacing and the order of keys within an object don't matter, but
    // an extra event or parameter fails the test.
    const nlohmann::json events
        = nlohmann::json::parse(server.requests().front().body.toStdString())["events"];
    EXPECT_EQ(events, nlohmann::json::parse(R"([{"name":"command_executed","params":{
            "command_id":"toggle_pass_through","command_name":"Enable/Disable Passthrough Mode"}}])"));
}

// Goes through AppDelegate in place of a bare Coordinator, to cover what launching and terminating
// report.
class AppDelegateAnalyticsTest : public CoordinatorAnalyticsTest {
protected:
    std::unique_ptr<AppDelegate> start(LaunchArguments arguments)
    {
        auto delegate = std::make_unique<AppDelegate>(
            std::move(arguments), persistence, defaults, loginItems);
        // The spy is attached before launching, so a signal sent during the call is counted too.
        QSignalSpy initialized(delegate.get(), &AppDelegate::initialized);
        delegate->applicationDidFinishLaunching();
        // EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(pollUntil([&] { return initialized.size() == 1; }));
        return delegate;
    }

    LoginItemManager loginItems { defaults, QStringLiteral("/usr/bin/lumivo"), { "lumivo" } };
};

TEST_F(AppDelegateAnalyticsTest, ALaunchWithoutDocumentsReportsOneAppOpen)
{
    for (const bool atLogin : { false, true }) {
        SCOPED_TRACE(atLogin);
        // The server outlives both rounds, so the count carries over: 0 before the first launch
        // and 1 before the second.
        const std::size_t before = server.requests().size();
        const auto delegate = start({ {}, atLogin });
        // The report goes once the board is open, which may come after the start is told; a
        // second one would be sent with it, so it is here by the time the first has arrived
        // and its reply is done.
        ASSERT_TRUE(pollUntil([&] {
            return server.requests().size() >= before + 1
                && startedReports(*delegate->coordinator()) == 0;
        }));
        // The poll accepts one report or more; this line is what rejects a second.
        EXPECT_EQ(server.requests().size(), before + 1);
        EXPECT_EQ(server.requests().back().path, "/api/init");
    }
}

TEST_F(AppDelegateAnalyticsTest, ALaunchForADocumentReportsNone)
{
    // No file exists at this path: naming a document on launch is enough to hold back the app-open
    // report.
    const auto delegate = start({ { home.path() + "/missing.lumidoc" }, false });
    EXPECT_EQ(startedReports(*delegate->coordinator()), 0);
}

TEST_F(AppDelegateAnalyticsTest, TerminatingQueuesAUsageEvent)
{
    const auto delegate = start({ { home.path() + "/missing.lumidoc" }, false });
    AnalyticsManager& analytics = delegate->coordinator()->analyticsManager();
    // Makes sure that the counts below are read from the instance that code using shared() would
    // queue into.
    ASSERT_EQ(AnalyticsManager::shared(), &analytics);
    EXPECT_EQ(analytics.queuedEventCount(), 0u);
    delegate->applicationWillTerminate();
    // Looks at the queue itself, so the test doesn't depend on the event being sent before the
    // program ends.
    EXPECT_EQ(analytics.queuedEventCount(), 1u);
}

} // namespace
