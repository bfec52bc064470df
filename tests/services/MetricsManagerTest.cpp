/*
 * Checks the app-open report that a MetricsManager posts, using a fake HTTP server as the service.
 * The fixture stores the server's address and the user's consent, and tests change these settings
 * before they call trackAppOpen. Reports run asynchronously, so a test that expects one polls for
 * it, while a test that expects none counts the started replies right after the call.
 */
#include "services/MetricsManager.h"

#include "platform/Defaults.h"
#include "support/CategoryLog.h"
#include "support/FakeHttpServer.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace {

class MetricsManagerTest : public TempHomeTest {
protected:
    // The manager is a member and already exists when this runs, so these settings count only
    // because it reads them when it reports.
    void SetUp() override
    {
        ASSERT_TRUE(server->start());
        answerWith(200);
        defaults.setString(DefaultsKey::serviceOrigin, server->url("").toString());
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        defaults.setBool(DefaultsKey::analyticsEnabled, true);
    }

    void answerWith(int status)
    {
        server->setReplies({ FakeHttpServer::Reply { status, "text/plain" } });
    }

    int startedRequests() const
    {
        // QNetworkAccessManager is the parent of the replies it creates, so a started request can
        // be found at once. The server's own count could still be zero while a request is on its
        // way.
        return int(metrics.network().findChildren<QNetworkReply*>().size());
    }

    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    // Held by pointer so that a test can destroy the server and leave its address without a
    // listener.
    std::unique_ptr<FakeHttpServer> server = std::make_unique<FakeHttpServer>();
    MetricsManager metrics { defaults };
};

TEST_F(MetricsManagerTest, EachReportPostsTheSameDeviceIdAndTheVersion)
{
    metrics.trackAppOpen();
    // The second report must reuse the id that the first one made and stored.
    metrics.trackAppOpen();
    ASSERT_TRUE(pollUntil([&] { return server->requests().size() == 2; }));
    const QString deviceId = defaults.string(DefaultsKey::deviceUuid);
    // A UUID has 32 hex digits and 4 hyphens, 36 characters in all; with braces it would have 38.
    ASSERT_EQ(deviceId.size(), 36);
    EXPECT_EQ(deviceId, deviceId.toUpper());
    for (const FakeHttpServer::Request& request : server->requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/init");
        EXPECT_EQ(request.headers.value("content-type"), "application/json");
        EXPECT_EQ(
            request.body, "{\"deviceId\":\"" + deviceId.toUtf8() + "\",\"version\":\"0.1.0\"}");
    }
}

TEST_F(MetricsManagerTest, WithoutConsentNothingIsSentAndNoDeviceIdIsMade)
{
    // The first pass has no stored setting and the second has it stored as false. Both must count
    // as no consent.
    for (const bool stored : { false, true }) {
        if (stored)
            defaults.setBool(DefaultsKey::analyticsEnabled, false);
        else
            defaults.remove(DefaultsKey::analyticsEnabled);
        metrics.trackAppOpen();
        EXPECT_EQ(startedRequests(), 0);
        EXPECT_FALSE(defaults.contains(DefaultsKey::deviceUuid));
    }
}

TEST_F(MetricsManagerTest, AStoredDeviceIdIsSentUnchanged)
{
    defaults.setString(
        DefaultsKey::deviceUuid, QStringLiteral("6F1B1C8E-0000-4000-8000-000000000001"));
    metrics.trackAppOpen();
    ASSERT_TRUE(pollUntil([&] { return server->requests().size() == 1; }));
    EXPECT_TRUE(
        server->requests().front().body.contains("\"6F1B1C8E-0000-4000-8000-000000000001\""));
}

TEST_F(MetricsManagerTest, TheOutcomeIsOnlyLogged)
{
    struct Case {
        int status; // 0: no server
        QString logged;
    };
    // The case without a server has to come last, because the server is not made again and
    // answerWith would then use a null pointer.
    const Case cases[] = {
        { 201, "Successfully logged app open metric" },
        { 404, "Server error: 404" },
        { 0, "Failed to send metrics: Connection refused" },
    };
    QSignalSpy finished(&metrics.network(), &QNetworkAccessManager::finished);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        if (c.status == 0)
            server.reset(); // the service's address stays: nothing listens there now
        else
            answerWith(c.status);
        CategoryLog log("app.lumivo.MetricsManager");
        // The spy keeps its signals across the cases, so the wait is for one more than before.
        const qsizetype before = finished.size();
        metrics.trackAppOpen();
        ASSERT_TRUE(pollUntil([&] { return finished.size() > before; }));
        EXPECT_EQ(log.lines(), QStringList { c.logged });
    }
}

TEST_F(MetricsManagerTest, AnUnusableOriginSendsNothing)
{
    // Loopback over http is allowed in SetUp, yet http to another host is still refused, as are an
    // https origin with a path and a scheme other than http or https.
    const QString origins[]
        = { "", "https://example.org/path", "http://example.org", "ftp://127.0.0.1" };
    for (const QString& origin : origins) {
        SCOPED_TRACE(origin.toStdString());
        defaults.setString(DefaultsKey::serviceOrigin, origin);
        metrics.trackAppOpen();
        EXPECT_EQ(startedRequests(), 0);
    }
}

} // namespace
