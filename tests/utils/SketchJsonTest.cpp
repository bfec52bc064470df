/*
 * Fixes the exact text the JSON writer produces, since the expected values are compared byte for
 * byte. Numbers are checked alone and inside a written array, objects with their key order and
 * escapes, and a failed write by the path in its error message. write() returns either the bytes
 * or an error, so a result is tested before it is read.
 */
#include "utils/SketchJson.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SketchJsonTest, NumbersAreWrittenInTheirShortestFormWithTheTextsOfPoints)
{
    // The two texts differ only for whole values written without an exponent: a point's text keeps
    // ".0", JSON drops it. The sign of negative zero survives in both.
    const struct {
        double value;
        const char* inJson;
        const char* inPointText;
    } cases[] = {
        { 1024.0, "1024", "1024.0" },
        { 0.5, "0.5", "0.5" },
        { -0.0, "-0", "-0.0" },
        { 0.0, "0", "0.0" },
        { 1e-05, "1e-05", "1e-05" },
        { 2.5e-07, "2.5e-07", "2.5e-07" },
        { 0.30000000000000004, "0.30000000000000004", "0.30000000000000004" },
        { 100000.0, "100000", "100000.0" },
        { -30.0, "-30", "-30.0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inJson);
        EXPECT_EQ(sketchNumberText(c.value, false), QString::fromLatin1(c.inJson));
        EXPECT_EQ(sketchNumberText(c.value), QString::fromLatin1(c.inPointText));
        // Wrapped in an array to check that write() uses the same text as sketchNumberText with
        // false.
        const Expected<QByteArray> bytes = SketchJson(SketchJson::Array { c.value }).write();
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, QByteArray("[") + c.inJson + "]");
    }
    EXPECT_EQ(sketchPointText(0, 0.5), QStringLiteral("{0.0, 0.5}"));
}

TEST(SketchJsonTest, WritesCompactUtf8WithTheSolidusEscapedAndIntegersApartFromDoubles)
{
    SketchJson object;
    object.set(QStringLiteral("_ref"), QStringLiteral("pages/ABC"));
    object.set(QStringLiteral("count"), 3);
    object.set(QStringLiteral("width"), 3.0);
    object.set(QStringLiteral("text"), QStringLiteral("a\"b\\c\nd\u00e9\x01"));
    object.set(QStringLiteral("flags"), SketchJson::Array { true, false });
    // The key keeps its second place in the output, with 4 in place of 3.
    object.set(QStringLiteral("count"), 4); // replaces in place
    const Expected<QByteArray> bytes = object.write();
    ASSERT_TRUE(bytes);
    // The accented letter is written as its two UTF-8 bytes, while the control character becomes
    // an escape. The bytes stand in an ordinary literal because a raw string would not read them
    // as escapes.
    EXPECT_EQ(*bytes,
        QByteArray(R"({"_ref":"pages\/ABC","count":4,"width":3,"text":"a\"b\\c\nd)") + "\xc3\xa9"
            + R"(\u0001","flags":[true,false]})");
}

TEST(SketchJsonTest, ANumberThatIsNotFiniteFailsTheWriteNamingWhereItIs)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() }) {
        SketchJson frame;
        frame.set(QStringLiteral("x"), bad);
        SketchJson layer;
        layer.set(QStringLiteral("frame"), frame);
        const Expected<QByteArray> bytes
            = SketchJson(SketchJson::Array { SketchJson(1), layer }).write();
        ASSERT_FALSE(bytes);
        EXPECT_TRUE(bytes.error().message.contains(QStringLiteral("[1].frame.x")))
            << bytes.error().message.toStdString();
    }
}
