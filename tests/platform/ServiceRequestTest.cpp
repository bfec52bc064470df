#include "platform/ServiceRequest.h"

#include "support/CategoryLog.h"
#include "support/FakeHttpServer.h"
#include "support/PollUntil.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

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
    FakeHttpServer server;
};

TEST_F(ServiceRequestTest, RequestsCarryAFixedIdentityAndNoCookies)
{
    const QByteArray lang = qgetenv("LANG");
    qputenv("LANG", "de_DE.UTF-8");
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    server.setReplies({ { 200, "text/plain", { "Set-Cookie: session=abc; Path=/" } } });
    fetch(server.url("/first").toString());
    fetch(server.url("/second").toString());
    QLocale::setDefault(locale);
    qputenv("LANG", lang);

    ASSERT_EQ(server.requests().size(), 2u);
    for (const FakeHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.headers.value("user-agent"), "Lumivo/0.1.0");
        EXPECT_EQ(request.headers.value("accept-language"), "*");
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST_F(ServiceRequestTest, ARefusedUrlIsNeverRequested)
{
    for (const bool allowHttpLoopback : { true, false }) {
        const Expected<QNetworkReply*> refused = ServiceRequest::postJson(network,
            ServiceRequest::make(allowHttpLoopback ? QUrl("http://example.org/") : server.url("/")),
            "{}", allowHttpLoopback);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "The endpoint must be an https URL");
    }
    EXPECT_TRUE(network.findChildren<QNetworkReply*>().isEmpty());
}

TEST_F(ServiceRequestTest, RedirectsAreFollowedOnlyWhereTheRuleAllows)
{
    FakeHttpServer target;
    ASSERT_TRUE(target.start());
    target.setReplies({ { 200, "text/plain" } });
    server.setReplies(
        { { 302, "text/plain", { "Location: " + target.url("/moved").toEncoded() } } });
    const std::unique_ptr<QNetworkReply> followed = fetch(server.url("/a").toString());
    ASSERT_EQ(target.requests().size(), 1u);
    EXPECT_EQ(target.requests().front().path, "/moved");
    EXPECT_EQ(followed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    CategoryLog log("app.lumivo.ServiceRequest");
    server.setReplies({ { 302, "text/plain", { "Location: http://example.org/" } } });
    const std::unique_ptr<QNetworkReply> refused = fetch(server.url("/b").toString());
    EXPECT_EQ(refused->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(
        log.lines(), QStringList { "Redirect not followed: The endpoint must be an https URL" });
}

} // namespace
