/*
 * Feeds JSON texts to decodeJson and compares the style or error with a table row, then checks
 * encodeJson and the conversion to and from the model's ColorStyle. The rows use placeholders that
 * fill expands just before decoding, while solid and gradient build the values to compare with.
 * Standard output counts as part of the result, so both decoding tests capture it around the call.
 */
#include "appstate/SerializableColorStyle.h"
#include "appstate/JsonCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SerializableColorStyle solid(double r, double g, double b, double a = 1)
{
    return SerializableColorStyle::color({ r, g, b, a });
}

// The default points are those in the $ENDS text, (0, 0.5) and (1, 0.5), so a row that uses $ENDS
// gives only colours and positions. Both have to change together.
SerializableColorStyle gradient(std::vector<SerializableColor> colors,
    std::vector<double> positions, SerializableUnitPoint start = { 0, 0.5 },
    SerializableUnitPoint end = { 1, 0.5 })
{
    return SerializableColorStyle::gradient(
        { std::move(colors), start, end, std::move(positions) });
}

const SerializableColor red { 1, 0, 0, 1 };
const SerializableColor blue { 0, 0, 1, 1 };
const SerializableColor white { 1, 1, 1, 1 };

// These texts must describe the same colours as the constants above, because rows pair $RED in the
// input with red in the expected value.
const char* const redJson = R"({"red":1,"green":0,"blue":0,"opacity":1})";
const char* const blueJson = R"({"red":0,"green":0,"blue":1,"opacity":1})";
const char* const ends = R"("startPoint":{"x":0,"y":0.5},"endPoint":{"x":1,"y":0.5})";

QByteArray fill(const char* pattern)
{
    QByteArray text(pattern);
    text.replace("$RED", redJson).replace("$BLUE", blueJson).replace("$ENDS", ends);
    return text;
}

struct ReadCase {
    const char* what;
    const char* json;
    SerializableColorStyle expected;
    const char* output; // the start of what goes to standard output, "" for nothing
};

} // namespace

// Every shape that earlier versions wrote, and the white fallback for what is not recognised.
TEST(SerializableColorStyle, ReadsCurrentAndOlderShapes)
{
    // Kept out of the table so that a row names only the message after it. The space also ends the
    // last hex escape, which would otherwise take in a following hex digit.
    const std::string rainbow = "\xF0\x9F\x8C\x88 ";
    // Too few positions are replaced as a whole: two for three colours give 0, 0.5, 1. Inside a
    // rejected _0, absent components become 1, so red 0.2 and g 0.4 give (0.2, 0.4, 1, 1). The two
    // long rows mark the limit of the member search: after A0 to A9 the _0 is the eleventh member
    // and goes unseen, after A0 to A8 it is the tenth and is found. It comes last both as written
    // and in byte order.
    const ReadCase cases[] = {
        { "current solid", R"({"color":$RED})", solid(1, 0, 0), "" },
        { "components outside 0…1 kept",
            R"({"color":{"red":1.5,"green":-0.25,"blue":0,"opacity":2}})", solid(1.5, -0.25, 0, 2),
            "" },
        { "current gradient, positions kept unsorted",
            R"({"colors":[$RED,$BLUE,$RED],$ENDS,"positions":[0.9,0.2,0.3]})",
            gradient({ red, blue, red }, { 0.9, 0.2, 0.3 }), "" },
        { "gradient without positions", R"({"colors":[$RED,$BLUE,$RED],$ENDS})",
            gradient({ red, blue, red }, { 0, 0.5, 1 }), "" },
        { "gradient with too few positions",
            R"({"colors":[$RED,$BLUE,$RED],$ENDS,"positions":[0.2,0.3]})",
            gradient({ red, blue, red }, { 0, 0.5, 1 }), "" },
        { "gradient with null positions", R"({"colors":[$RED,$BLUE],$ENDS,"positions":null})",
            gradient({ red, blue }, { 0, 1 }), "" },
        { "gradient without colours", R"({"colors":[],$ENDS})", gradient({}, { 0 }), "" },
        { "empty object", R"({})", solid(1, 1, 1), "" },
        { "colour wins over gradient members", R"({"color":$RED,"colors":[$BLUE],$ENDS})",
            solid(1, 0, 0), "" },
        { "older gradient wrapper",
            R"({"gradient":{"colors":[$RED,$BLUE],$ENDS,"positions":[0.1,0.9]}})",
            gradient({ red, blue }, { 0.1, 0.9 }), "" },
        { "broken gradient wrapper", R"({"gradient":5})", solid(1, 1, 1),
            "Failed to decode legacy 'gradient' key: " },
        { "broken gradient wrapper after a good _0", R"({"gradient":5,"_0":$BLUE})", solid(0, 0, 1),
            "" },
        { "_0 holding a gradient", R"({"_0":{"colors":[$BLUE,$RED],$ENDS}})",
            gradient({ blue, red }, { 0, 1 }), "" },
        { "_0 holding a colour", R"({"_0":$RED})", solid(1, 0, 0), "" },
        { "_0 holding a number", R"({"_0":7})", solid(1, 1, 1),
            "Failed to decode legacy '_0' as gradient or color: " },
        { "_0 holding a broken gradient, then a good gradient wrapper",
            R"({"_0":{"colors":[$RED]},"gradient":{"colors":[$BLUE],$ENDS}})",
            gradient({ blue }, { 0 }), "Failed to decode legacy '_0' as gradient or color: " },
        { "colour wrapped in _0", R"({"color":{"_0":$RED}})", solid(1, 0, 0), "" },
        { "colour wrapped twice",
            R"({"color":{"_0":{"_0":{"red":0,"green":0,"blue":1,"opacity":0.5}}}})",
            solid(0, 0, 1, 0.5), "" },
        { "colour as bare hex text", R"({"color":"#00FF00"})", solid(0, 1, 0), "" },
        { "colour as hex member", R"({"color":{"hex":"#00FF00"}})", solid(0, 1, 0), "" },
        { "three hex digits are doubled", R"({"color":{"hex":"#FFF"}})", solid(1, 1, 1), "" },
        { "hex text inside _0", R"({"color":{"_0":"#0000FF"}})", solid(0, 0, 1), "" },
        { "short names alone are white", R"({"color":{"r":1,"g":0,"b":0}})", solid(1, 1, 1), "" },
        { "short names inside a rejected _0", R"({"color":{"_0":{"red":0.2,"g":0.4}}})",
            solid(0.2, 0.4, 1, 1), "" },
        { "alpha inside a rejected _0", R"({"color":{"_0":{"red":0.5,"alpha":0.25}}})",
            solid(0.5, 1, 1, 0.25), "" },
        { "only green is white", R"({"color":{"green":0.5}})", solid(1, 1, 1), "" },
        { "null colour is white", R"({"color":null})", solid(1, 1, 1), "" },
        { "_0 beyond the first ten members",
            R"({"color":{"A0":0,"A1":0,"A2":0,"A3":0,"A4":0,"A5":0,"A6":0,"A7":0,"A8":0,"A9":0,"_0":$BLUE}})",
            solid(1, 1, 1), "" },
        { "_0 among the first ten members",
            R"({"color":{"A0":0,"A1":0,"A2":0,"A3":0,"A4":0,"A5":0,"A6":0,"A7":0,"A8":0,"_0":$BLUE}})",
            solid(0, 0, 1), "" },
        { "a number as a stop colour is white", R"({"colors":[$RED,7],$ENDS})",
            gradient({ red, white }, { 0, 1 }), "" },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture ends before the ASSERT below, because a failing ASSERT leaves the test at
        // once and would otherwise leave standard output captured.
        testing::internal::CaptureStdout();
        const Expected<SerializableColorStyle> style
            = decodeJson<SerializableColorStyle>(fill(c.json));
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(style) << style.error().message.toStdString();
        EXPECT_EQ(*style, c.expected);
        // An empty entry demands complete silence. It needs its own branch, since the prefix check
        // would ask for the rainbow even with no message behind it.
        if (std::string(c.output).empty()) {
            EXPECT_EQ(output, "");
        } else {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test that leaves the detail after it open.
            EXPECT_EQ(output.rfind(rainbow + c.output, 0), 0u) << output;
            EXPECT_EQ(output.back(), '\n');
        }
    }
}

// Input that has to end in an error, without printing, and not in the white fallback. The two lie
// close together: a colour with only red is refused at color.green, while the test above reads one
// with only green as white.
TEST(SerializableColorStyle, RefusesWhatNoVersionWrote)
{
    struct Case {
        const char* what;
        const char* json;
        const char* path;
    };
    const Case cases[] = {
        { "not an object", R"([1])", "" },
        { "red without the other components", R"({"color":{"red":1}})", "color.green" },
        { "component that is not a number",
            R"({"color":{"red":1,"green":0,"blue":0,"opacity":"1"}})", "color.opacity" },
        { "hex that is not text", R"({"color":{"hex":5}})", "color.hex" },
        { "only positions", R"({"positions":[0,1]})", "colors" },
        { "end point without y", R"({"colors":[],"startPoint":{"x":0,"y":0},"endPoint":{"x":1}})",
            "endPoint.y" },
        { "positions that are not numbers", R"({"colors":[$RED],$ENDS,"positions":["0"]})",
            "positions[0]" },
        { "colours that are not an array", R"({"colors":{},$ENDS})", "colors" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        const Expected<SerializableColorStyle> style
            = decodeJson<SerializableColorStyle>(fill(c.json));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_FALSE(style);
        EXPECT_EQ(style.error().domain, "DecodingError");
        // An empty path skips the check. The colon and space are part of the match, so "colors"
        // does not pass for an error at "colors[0]".
        if (*c.path) {
            EXPECT_TRUE(style.error().message.startsWith(QString::fromLatin1(c.path) + ": "))
                << style.error().message.toStdString();
        }
    }
}

// Whole texts are compared, so member order, number format and spacing are all fixed: names in
// alphabetical order, whole numbers with ".0", no spaces.
TEST(SerializableColorStyle, WritesOneCurrentShape)
{
    EXPECT_EQ(encodeJson(solid(1, 0, 0)).value(),
        QByteArray(R"({"color":{"blue":0.0,"green":0.0,"opacity":1.0,"red":1.0}})"));
    EXPECT_EQ(encodeJson(gradient({ red }, { 0.5 })).value(),
        QByteArray(
            R"({"colors":[{"blue":0.0,"green":0.0,"opacity":1.0,"red":1.0}],)"
            R"("endPoint":{"x":1.0,"y":0.5},"positions":[0.5],"startPoint":{"x":0.0,"y":0.5}})"));
}

// For n of two or more, position i is i / (n - 1), so five give steps of 0.25. With n = 1 that
// would divide by zero; 0 and 1 both give a single 0, which is why the row without colours above
// expects { 0 }.
TEST(SerializableColorStyle, EqualPositions)
{
    EXPECT_EQ(createEqualPositions(0), std::vector<double> { 0 });
    EXPECT_EQ(createEqualPositions(1), std::vector<double> { 0 });
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas in the braces.
    EXPECT_EQ(createEqualPositions(2), (std::vector<double> { 0, 1 }));
    EXPECT_EQ(createEqualPositions(3), (std::vector<double> { 0, 0.5, 1 }));
    EXPECT_EQ(createEqualPositions(5), (std::vector<double> { 0, 0.25, 0.5, 0.75, 1 }));
}

TEST(SerializableColorStyle, ConvertsToAndFromTheModelStyle)
{
    // Components outside 0 to 1 show that neither direction clamps.
    const ColorStyle solidStyle(Color { 1.25, -0.5, 0.3, 0.75 });
    EXPECT_EQ(toSerializable(solidStyle), solid(1.25, -0.5, 0.3, 0.75));
    EXPECT_EQ(colorStyleFromSerializable(toSerializable(solidStyle)).solidColor(),
        (Color { 1.25, -0.5, 0.3, 0.75 }));

    // Positions and points differ from the equal spacing 0, 1 and from the helper's default
    // points, so a field lost on the way would not be hidden by a default.
    const ColorStyle gradientStyle = ColorStyle::gradient(
        { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 0.5 } }, { 0.2, 0.7 }, { 0.1, 0.2 }, { 0.9, 0.8 });
    const SerializableColorStyle stored = toSerializable(gradientStyle);
    EXPECT_EQ(
        stored, gradient({ red, { 0, 0, 1, 0.5 } }, { 0.2, 0.7 }, { 0.1, 0.2 }, { 0.9, 0.8 }));
    const Gradient back = colorStyleFromSerializable(stored).gradientValue();
    EXPECT_EQ(back.colors, gradientStyle.gradientValue().colors);
    EXPECT_EQ(back.positions, gradientStyle.gradientValue().positions);
    EXPECT_EQ(back.startPoint, gradientStyle.gradientValue().startPoint);
    EXPECT_EQ(back.endPoint, gradientStyle.gradientValue().endPoint);
}
