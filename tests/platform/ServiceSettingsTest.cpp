#include "platform/ServiceSettings.h"

#include "platform/Defaults.h"
#include "platform/ServiceUrlRule.h"
#include "support/TempHome.h"

namespace {

TEST(ServiceSettings, OriginsAreSchemeHostAndPortAlone)
{
    struct Case {
        QString text;
        QString origin; // empty: refused
    };
    const Case cases[] = {
        { "https://service.example", "https://service.example" },
        { "https://service.example/", "https://service.example" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080" },
        { "", "" },
        { "service.example", "" },
        { "https://service.example/api", "" },
        { "https://service.example?x=1", "" },
        { "https://service.example#top", "" },
        { "https://user:pw@service.example", "" },
        { "ftp://service.example", "" },
        { "https://", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Expected<QUrl> origin
            = ServiceSettings::parseOrigin(c.text, QStringLiteral("ServiceOrigin"));
        if (c.origin.isEmpty()) {
            ASSERT_FALSE(origin);
            EXPECT_TRUE(origin.error().message.contains("ServiceOrigin"));
        } else {
            ASSERT_TRUE(origin);
            EXPECT_EQ(origin->toString(), c.origin);
        }
    }
}

TEST(ServiceSettings, QueryTokensNeedNoEncoding)
{
    EXPECT_TRUE(ServiceSettings::isQueryToken(u"G-ABC_123"));
    EXPECT_TRUE(ServiceSettings::isQueryToken(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(ServiceSettings::isQueryToken(QString(65, QLatin1Char('a'))));
    EXPECT_FALSE(ServiceSettings::isQueryToken(u""));
    for (const char* bad : { "ab&x=1", "a b", "a/b", "a%20", "é" })
        EXPECT_FALSE(ServiceSettings::isQueryToken(QString::fromUtf8(bad))) << bad;
}

TEST_F(TempHomeTest, ServiceSettingsReadTheDefaultsAfresh)
{
    Defaults defaults(home.path() + QStringLiteral("/defaults.conf"));
    const ServiceSettings settings(defaults);
    EXPECT_FALSE(settings.serviceOrigin());
    EXPECT_FALSE(settings.analyticsMeasurementId());
    EXPECT_FALSE(settings.allowsHttpLoopback());
    defaults.setString(DefaultsKey::serviceOrigin, QStringLiteral("https://a.example"));
    defaults.setString(DefaultsKey::analyticsHost, QStringLiteral("https://b.example"));
    defaults.setString(DefaultsKey::analyticsMeasurementId, QStringLiteral("ab&x=1"));
    EXPECT_EQ(settings.serviceOrigin()->host(), "a.example");
    EXPECT_EQ(settings.analyticsHost()->host(), "b.example");
    ASSERT_FALSE(settings.analyticsMeasurementId());
    EXPECT_FALSE(settings.analyticsMeasurementId().error().message.contains("ab&x=1"));
}

TEST(ServiceUrlRule, HttpsOrLoopbackHttpWhenAllowed)
{
    struct Case {
        const char* url;
        bool allowHttpLoopback;
        bool allowed;
    };
    const Case cases[] = {
        { "https://example.org/x", false, true },
        { "http://example.org/x", true, false },
        { "http://127.0.0.1:8080/x", true, true },
        { "http://127.9.9.9/x", true, true },
        { "http://[::1]:80/x", true, true },
        { "http://127.0.0.1:8080/x", false, false },
        { "http://localhost:8080/x", true, false },
        { "http://10.0.0.1/x", true, false },
        { "ftp://127.0.0.1/x", true, false },
        { "https:///x", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<QString> problem
            = ServiceUrlRule::problem(QUrl(QString::fromLatin1(c.url)), c.allowHttpLoopback);
        EXPECT_EQ(!problem, c.allowed);
        if (problem)
            EXPECT_EQ(*problem, "The endpoint must be an https URL");
    }
}

} // namespace
