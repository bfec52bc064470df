/*
 * Pins down which version answers are accepted and how an accepted one is written out again. The
 * decoding cases are put together by answer() from a "latest" object and a history part, so each
 * case spells out just the part it varies. The second test decodes an answer, encodes it and
 * decodes it again, and expects nothing to be lost.
 */
#include "services/VersionInfo.h"

#include <gtest/gtest.h>

namespace {

// A key with its value but without outer braces, so that it can be joined into the object that
// answer() builds.
const QByteArray history
    = R"("versionHistory": [{"version": "0.3.0", "releaseDate": "2025-01-01", "features": ["a"], "notices": []}])";

// An empty rest drops the comma as well, which keeps the text valid JSON: the case without a
// history then fails for the missing key and not for broken syntax.
QByteArray answer(const QByteArray& latest, const QByteArray& rest = history)
{
    return "{\"latest\": " + latest + (rest.isEmpty() ? QByteArray() : ", " + rest) + "}";
}

TEST(VersionInfoTest, DecodesStrictly)
{
    struct Case {
        const char* label;
        QByteArray body;
        bool valid;
    };
    // Unknown keys are ignored, and null in an optional field counts as absent. The history must
    // be there but may be empty, key names must match in case, and no value is converted from
    // another type. In the last case the padding alone has the length of the limit, so the whole
    // body exceeds it; as an unknown key it would otherwise be ignored.
    const Case cases[] = {
        { "complete",
            answer(
                R"({"version": "0.3.0", "downloadUrl": "https://x/p.zip", "checksum": "ab", "includesNameChange": false})"),
            true },
        { "only the version", answer(R"({"version": "0.3.0"})"), true },
        { "empty history", answer(R"({"version": "0.3.0"})", R"("versionHistory": [])"), true },
        { "extra keys",
            answer(R"({"version": "0.3.0", "other": 1})", history + R"(, "more": {"x": [1]})"),
            true },
        { "null optional",
            answer(R"({"version": "0.3.0", "includesNameChange": null, "checksum": null})"), true },
        { "history missing", answer(R"({"version": "0.3.0"})", {}), false },
        { "history null", answer(R"({"version": "0.3.0"})", R"("versionHistory": null)"), false },
        { "key in other capitals", R"({"Latest": {"version": "0.3.0"}, )" + history + "}", false },
        { "version a number", answer(R"({"version": 3})"), false },
        { "flag a string", answer(R"({"version": "0.3.0", "includesNameChange": "false"})"),
            false },
        { "release date a number",
            answer(R"({"version": "0.3.0"})",
                R"("versionHistory": [{"version": "1", "releaseDate": 2025, "features": [], "notices": []}])"),
            false },
        { "feature not a string",
            answer(R"({"version": "0.3.0"})",
                R"("versionHistory": [{"version": "1", "releaseDate": "d", "features": [1], "notices": []}])"),
            false },
        { "root an array", "[]", false },
        { "not JSON", "<html>404</html>", false },
        { "empty", "", false },
        { "over a megabyte",
            answer(R"({"version": "0.3.0", "pad": ")" + QByteArray(VersionInfo::maxAnswerBytes, 'x')
                + "\"}"),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VersionInfo::decode(c.body).has_value(), c.valid);
    }
}

TEST(VersionInfoTest, KeepsFieldsAndRoundTrips)
{
    const std::optional<VersionInfo> info = VersionInfo::decode(
        answer(R"({"version": "0.3.0", "includesNameChange": false, "checksum": "ab"})"));
    ASSERT_TRUE(info);
    // A flag sent as false must stay apart from one not sent at all, so it is compared as an
    // optional and not as a plain bool.
    EXPECT_EQ(info->latest.includesNameChange, std::optional<bool>(false));
    EXPECT_EQ(info->latest.checksum, std::optional<QString>(QStringLiteral("ab")));
    EXPECT_FALSE(info->latest.downloadUrl);
    ASSERT_EQ(info->versionHistory.size(), 1u);
    EXPECT_EQ(info->versionHistory[0].features, QStringList { QStringLiteral("a") });
    // The output is compact and in a fixed order: the checksum comes before the flag although the
    // input had them the other way round. The unset download address is left out instead of being
    // written as null.
    EXPECT_EQ(info->encode(),
        R"({"latest":{"version":"0.3.0","checksum":"ab","includesNameChange":false},"versionHistory":[{"version":"0.3.0","releaseDate":"2025-01-01","features":["a"],"notices":[]}]})");
    EXPECT_EQ(VersionInfo::decode(info->encode()), info);
}

} // namespace
