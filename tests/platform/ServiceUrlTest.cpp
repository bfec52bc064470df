/*
 * Runs a table of URLs through ServiceUrl::refusal, which gives no value for an accepted endpoint
 * and one fixed message for a refused one. The table pins that https needs a host, and that plain
 * http passes just for a literal loopback address while the flag allows it.
 */
#include "platform/ServiceUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceUrlTest, HttpsAlwaysAndPlainHttpOnlyToALiteralLoopbackWhileAllowed)
{
    struct Case {
        const char* url;
        bool allowLoopback;
        bool accepted;
    };
    const Case cases[] = {
        { "https://api.example.com/v1/messages", false, true },
        { "HTTPS://api.example.com/v1/messages", false, true },
        { "http://example.org/v1/messages", false, false },
        { "http://example.org/v1/messages", true, false },
        { "http://127.0.0.1:8080/v1/messages", false, false },
        { "http://127.0.0.1:8080/v1/messages", true, true },
        { "http://127.8.9.10/v1/messages", true, true },
        { "http://[::1]:9/v1/messages", true, true },
        { "http://localhost:8080/v1/messages", true, false }, // a name could resolve anywhere
        { "http://128.0.0.1/", true, false },
        { "ftp://127.0.0.1/", true, false },
        { "file:///etc/passwd", true, false },
        { "https:///nohost", false, false },
        { "not a url", false, false },
    };
    for (const Case& c : cases) {
        const std::optional<QString> refusal
            = ServiceUrl::refusal(QUrl(QString::fromLatin1(c.url)), c.allowLoopback);
        EXPECT_EQ(!refusal, c.accepted) << c.url;
        if (refusal) {
            EXPECT_EQ(*refusal, QStringLiteral("The endpoint must be an https URL"));
        }
    }
}

} // namespace
