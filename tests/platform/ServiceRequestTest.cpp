#include "platform/ServiceRequest.h"

#include "support/CategoryLog.h"
#include "support/PollUntil.h"
#include "support/RecordingHttpServer.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    // Sends a GET and waits for its end.
    std::unique_ptr<QNetworkReply> fetch(const QString& url, bool allowHttpLoopback = true)
    {
        Expected<QNetworkReply*> started
            = ServiceRequest::get(network, ServiceRequest::make(QUrl(url)), allowHttpLoopback);
        if (!started)
            return nullptr;
        std::unique_ptr<QNetworkReply> reply(*started);
        EXPECT_TRUE(pollUntil([&] { return reply->isFinished(); }));
        return reply;
    }

    QNetworkAccessManager network;
    RecordingHttpServer server;
};

TEST_F(ServiceRequestTest, RequestsCarryAFixedIdentityAndNoCookies)
{
    const QByteArray lang = qgetenv("LANG");
    qputenv("LANG", "de_DE.UTF-8");
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    server.setAnswer({ 200, { { "Set-Cookie", "session=abc; Path=/" } } });
    fetch(server.origin() + "/first");
    fetch(server.origin() + "/second");
    QLocale::setDefault(locale);
    qputenv("LANG", lang);

    ASSERT_EQ(server.requests().size(), 2);
    for (const RecordingHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.headers.value("user-agent"), "Lumivo/0.1.0");
        EXPECT_EQ(request.headers.value("accept-language"), "*");
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST_F(ServiceRequestTest, ARefusedUrlIsNeverRequested)
{
    for (const bool allowHttpLoopback : { true, false }) {
        const Expected<QNetworkReply*> refused = ServiceRequest::postJson(network,
            ServiceRequest::make(QUrl(allowHttpLoopback ? "http://example.org/" : server.origin())),
            "{}", allowHttpLoopback);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "The endpoint must be an https URL");
    }
    EXPECT_TRUE(network.findChildren<QNetworkReply*>().isEmpty());
}

TEST_F(ServiceRequestTest, RedirectsAreFollowedOnlyWhereTheRuleAllows)
{
    RecordingHttpServer target;
    ASSERT_TRUE(target.listen());
    server.setAnswer({ 302, { { "Location", (target.origin() + "/moved").toUtf8() } } });
    const std::unique_ptr<QNetworkReply> followed = fetch(server.origin() + "/a");
    ASSERT_EQ(target.requests().size(), 1);
    EXPECT_EQ(target.requests().front().target, "/moved");
    EXPECT_EQ(followed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    CategoryLog log("app.lumivo.ServiceRequest");
    server.setAnswer({ 302, { { "Location", "http://example.org/" } } });
    const std::unique_ptr<QNetworkReply> refused = fetch(server.origin() + "/b");
    EXPECT_EQ(refused->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(
        log.lines(), QStringList { "Redirect not followed: The endpoint must be an https URL" });
}

} // namespace
