#include "platform/ServiceSettings.h"

#include "platform/Defaults.h"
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

} // namespace
