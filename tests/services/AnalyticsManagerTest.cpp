/*
 * Drives the analytics manager against a local HTTP server and checks what it queues, when it
 * sends and what a batch holds. The fixture writes a working configuration to a private defaults
 * file, and each manager hands over its tick function instead of running on a timer. A test queues
 * events, calls the tick, then polls until the server has recorded the request or the reply has
 * finished. A manager must therefore be made before the first tick, and the order of events, ticks
 * and waits decides which events share a batch.
 */
#include "services/AnalyticsManager.h"

#include "platform/Defaults.h"
#include "support/CategoryLog.h"
#include "support/FakeHttpServer.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

namespace {

using nlohmann::json;

// A manager ticked by hand, configured for a local server that records its requests.
class AnalyticsManagerTest : public TempHomeTest {
protected:
    void SetUp() override { startServer(); }

    // A server in place of the old one, answering 200 unless told otherwise.
    void startServer()
    {
        server = std::make_unique<FakeHttpServer>();
        ASSERT_TRUE(server->start());
        answerWith(200);
        configure();
    }

    void answerWith(int status)
    {
        server->setReplies({ FakeHttpServer::Reply { status, "text/plain" } });
    }

    // Writes a complete set of values that lets events through. Tests spoil single keys
    // afterwards, and calling this again restores them, including the address of a newly started
    // server.
    void configure()
    {
        defaults.setString(DefaultsKey::analyticsHost, server->url("").toString());
        defaults.setString(DefaultsKey::analyticsMeasurementId, QStringLiteral("M"));
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        defaults.setBool(DefaultsKey::analyticsEnabled, true);
    }

    std::unique_ptr<AnalyticsManager> makeManager(const QString& secret = QStringLiteral("S"))
    {
        auto manager = std::make_unique<AnalyticsManager>(
            defaults, [this](AnalyticsManager&, std::function<void()> handed) {
                // Each manager made here replaces the stored tick, so a call drives the one that
                // handed over its function last.
                tick = std::move(handed);
            });
        manager->setApiSecret(secret);
        return manager;
    }

    // How many requests the manager has started so far (answered or not).
    static int startedRequests(const AnalyticsManager& manager)
    {
        // Qt makes each reply a child of its access manager, so a request counts from its start,
        // before the server has seen it. A reply that has been deleted no longer counts.
        return int(manager.network().findChildren<QNetworkReply*>().size());
    }

    // Ticks, and expects exactly the next request to hold these event names.
    void expectNextBatch(const QStringList& names)
    {
        // Taken before the tick, so that an older request cannot satisfy the wait. A new server
        // starts again from zero, which is why the count is not kept between calls.
        const std::size_t before = server->requests().size();
        tick();
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(pollUntil([&] { return server->requests().size() > before; }));
        QStringList sent;
        const json body = json::parse(server->requests().back().body.toStdString());
        for (const json& event : body["events"])
            sent.append(QString::fromStdString(event["name"].get<std::string>()));
        EXPECT_EQ(sent, names);
    }

    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    std::unique_ptr<FakeHttpServer> server;
    // Empty until a manager hands over its function, and calling an empty std::function throws.
    std::function<void()> tick;
};

TEST_F(AnalyticsManagerTest, WithoutConsentNothingIsQueuedButTheClientIdIsStored)
{
    defaults.remove(DefaultsKey::analyticsEnabled);
    const auto manager = makeManager();
    EXPECT_EQ(defaults.string(DefaultsKey::ga4ClientId), manager->clientId());
    // 36 characters is the length of a UUID with hyphens and without braces.
    EXPECT_EQ(manager->clientId().size(), 36);
    EXPECT_EQ(manager->clientId(), manager->clientId().toUpper());

    // Consent is missing when the event arrives, so the tick finds nothing to send.
    manager->sendEvent(QStringLiteral("A"));
    tick();
    EXPECT_EQ(startedRequests(*manager), 0);
}

TEST_F(AnalyticsManagerTest, OneBatchCarriesEveryQueuedEventInOrder)
{
    const auto manager = makeManager();
    manager->sendEvent(QStringLiteral("app_terminated"));
    manager->sendEvent(QStringLiteral("command_executed"),
        json { { "command_id", "toggle_pass_through" },
            { "command_name", "Enable/Disable Passthrough Mode" } });
    tick();
    ASSERT_TRUE(pollUntil([&] { return server->requests().size() == 1; }));

    const FakeHttpServer::Request& request = server->requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/mp/collect?api_secret=S&measurement_id=M");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("user-agent"), "Lumivo/0.1.0");
    // The body is compared as bytes, which also fixes the key order and shows that an event
    // without parameters has no "params" key at all.
    EXPECT_EQ(request.body,
        "{\"client_id\":\"" + manager->clientId().toUtf8()
            + "\",\"events\":[{\"name\":\"app_terminated\"},{\"name\":\"command_executed\","
              "\"params\":{\"command_id\":\"toggle_pass_through\",\"command_name\":"
              "\"Enable/Disable Passthrough Mode\"}}]}");
}

TEST_F(AnalyticsManagerTest, TheHomeFolderInAStringParameterReadsTilde)
{
    const auto manager = makeManager();
    // Only the home path as a whole folder name is replaced. With a home of /tmp/h, "/tmp/h/x.bin
    // and /tmp/hother" becomes "~/x.bin and /tmp/hother", because the second path merely begins
    // with the same letters. The boolean passes through unchanged.
    manager->sendEvent(QStringLiteral("failed"),
        json { { "error", (home.path() + "/x.bin and " + home.path() + "other").toStdString() },
            { "flag", true } });
    tick();
    ASSERT_TRUE(pollUntil([&] { return server->requests().size() == 1; }));
    const json params
        = json::parse(server->requests().front().body.toStdString())["events"][0]["params"];
    EXPECT_EQ(params["error"], ("~/x.bin and " + home.path() + "other").toStdString());
    EXPECT_EQ(params["flag"], true);
}

TEST_F(AnalyticsManagerTest, BrokenTextInAParameterDoesNotLoseTheBatch)
{
    const auto manager = makeManager();
    manager->sendEvent(QStringLiteral("A"));
    // The byte 0xff never occurs in UTF-8, and nlohmann's dump throws on it by default. One such
    // text must not cost the batch its other events, so both A and B have to arrive.
    manager->sendEvent(QStringLiteral("B"), json { { "error", std::string("bad \xff byte") } });
    expectNextBatch({ "A", "B" });
}

TEST_F(AnalyticsManagerTest, DeliveryFailuresAndEmptyQueues)
{
    const auto manager = makeManager();
    QSignalSpy finished(&manager->network(), &QNetworkAccessManager::finished);

    // No server: the batch goes back to the front, ahead of what came since.
    server.reset();
    manager->sendEvent(QStringLiteral("A"));
    manager->sendEvent(QStringLiteral("B"));
    tick();
    // C may be queued only after the failure has been seen; otherwise the test would not show that
    // A and B return ahead of it.
    ASSERT_TRUE(pollUntil([&] { return finished.size() == 1; }));
    manager->sendEvent(QStringLiteral("C"));
    // The same manager reaches the new server, so the host must be read after construction and not
    // kept from it.
    startServer();
    expectNextBatch({ "A", "B", "C" });

    // Any status counts as delivered.
    answerWith(500);
    manager->sendEvent(QStringLiteral("D"));
    expectNextBatch({ "D" });
    // The third finish belongs to D, after the failed batch and the one with A, B and C. Without
    // this wait the reply could still be open, and the next tick would not prove that a 500 leaves
    // D out of the queue.
    ASSERT_TRUE(pollUntil([&] { return finished.size() == 3; }));
    const int started = startedRequests(*manager);
    tick();
    EXPECT_EQ(startedRequests(*manager), started) << "an empty queue sends nothing";
    manager->sendEvent(QStringLiteral("E"));
    expectNextBatch({ "E" });
}

TEST_F(AnalyticsManagerTest, EventsQueuedBeforeConsentEndsAreStillSent)
{
    const auto manager = makeManager();
    manager->sendEvent(QStringLiteral("A"));
    // Consent is checked as an event is queued, not as it is sent: A is already in the queue and
    // goes out, while B is dropped.
    defaults.setBool(DefaultsKey::analyticsEnabled, false);
    manager->sendEvent(QStringLiteral("B"));
    expectNextBatch({ "A" });
}

TEST_F(AnalyticsManagerTest, TheClientIdIsKeptUntilDeleted)
{
    QString first;
    {
        const auto manager = makeManager();
        first = manager->clientId();
        // The second Defaults object reads the same file, so the id has to be on disk before it is
        // opened.
        ASSERT_TRUE(defaults.sync());
    }
    Defaults reread(defaults.filePath());
    EXPECT_EQ(AnalyticsManager(reread, [](auto&, auto) {}).clientId(), first);
    reread.remove(DefaultsKey::ga4ClientId);
    const QString second = AnalyticsManager(reread, [](auto&, auto) {}).clientId();
    EXPECT_NE(second, first);
    EXPECT_EQ(reread.string(DefaultsKey::ga4ClientId), second);
}

TEST_F(AnalyticsManagerTest, AnUnusableConfigurationSendsNothingAndNeverLogsTheSecret)
{
    // One way to spoil the configuration: a change to the working defaults, the secret to use and
    // a part of the log line expected for it.
    struct Case {
        const char* what;
        std::function<void(Defaults&)> configure;
        QString secret;
        QString logged;
    };
    const std::vector<Case> cases {
        { "no host", [](Defaults& d) { d.remove(DefaultsKey::analyticsHost); }, "S",
            "No AnalyticsHost is set" },
        { "no secret", [](Defaults&) {}, "", "No analytics API secret is set" },
        { "a secret that needs encoding", [](Defaults&) {}, "ab&x=1",
            "The analytics API secret must be 1 to 64 characters" },
        { "a plain http host",
            [](Defaults& d) {
                d.setString(DefaultsKey::analyticsHost, QStringLiteral("http://example.org"));
            },
            "S", "The endpoint must be an https URL" },
        { "http to loopback when not allowed",
            [](Defaults& d) { d.setBool(DefaultsKey::allowHttpLoopback, false); }, "S",
            "The endpoint must be an https URL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case. Without it the host removed by the first case would still be
        // missing in the second, which would then log the wrong reason.
        configure();
        c.configure(defaults);
        // Capturing starts before the manager exists, so the single line allowed covers its
        // construction as well as the tick.
        CategoryLog log("app.lumivo.AnalyticsManager");
        const auto manager = makeManager(c.secret);
        manager->sendEvent(QStringLiteral("A"));
        tick();
        EXPECT_EQ(startedRequests(*manager), 0);
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().contains(c.logged)) << log.lines().front().toStdString();
        // A one-letter secret could turn up in ordinary words by chance, so only the longer one,
        // "ab&x=1", is searched for.
        if (c.secret.size() > 1) {
            EXPECT_FALSE(log.lines().front().contains(c.secret));
        }
    }
}

TEST_F(AnalyticsManagerTest, EventsFromManyThreadsAreEachQueuedOnceInTheirThreadsOrder)
{
    const auto manager = makeManager();
    constexpr int threads = 8;
    constexpr int perThread = 10000;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&manager, t] {
            for (int i = 0; i < perThread; ++i)
                manager->sendEvent(QStringLiteral("e"), json { { "thread", t }, { "index", i } });
        });
    }
    // All senders end before the tick, so one batch has to hold all 8 * 10000 = 80000 events.
    for (std::thread& sender : senders)
        sender.join();
    tick();
    ASSERT_TRUE(pollUntil([&] { return server->requests().size() == 1; }, 20000));

    std::vector<int> next(threads, 0);
    const json events = json::parse(server->requests().front().body.toStdString())["events"];
    ASSERT_EQ(events.size(), std::size_t(threads * perThread));
    for (const json& event : events) {
        const int t = event["params"]["thread"];
        // Threads may interleave freely, but each one's indexes must run 0, 1, 2 and so on.
        // Together with the total above, this rules out lost, repeated and reordered events.
        ASSERT_EQ(event["params"]["index"].get<int>(), next[t]++);
    }
}

} // namespace
