#include "platform/KWinWindowRules.h"

#include <gtest/gtest.h>

namespace {

// The names reach KWin inside JavaScript: quotes, backslashes and line breaks in them stay
// inside their string literals.
TEST(KWinWindowRules, TheScriptQuotesTheNamesItMatches)
{
    const QByteArray script = KWinWindowRules::scriptText(
        QStringLiteral("app.lumivo.Lumivo"), QStringLiteral("Lu\"mi\\vo\n\");"));
    EXPECT_TRUE(script.contains(
        R"(window.resourceClass != "app.lumivo.Lumivo" || window.caption != "Lu\"mi\\vo\n\");"))"))
        << script.constData();
    const QByteArray plain = KWinWindowRules::scriptText(
        QStringLiteral("app.lumivo.Lumivo"), QStringLiteral("Lumivo"));
    EXPECT_EQ(script.count('\n'), plain.count('\n')) << "no line break of the title's own";
}

} // namespace
