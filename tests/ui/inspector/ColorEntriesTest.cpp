/*
 * Checks how typed text becomes a colour. Both functions take the present colour and return a new
 * one, or nothing when the text is refused; a hex entry keeps the old opacity, and an opacity
 * entry keeps the old red, green and blue.
 */
#include "ui/inspector/ColorEntries.h"

#include "extensions/ColorExtensions.h"

#include <gtest/gtest.h>

namespace {

// Half opaque, so that a hex entry which reset the opacity to 1 would show.
const Color halfRed { 1, 0, 0, 0.5 };

TEST(ColorEntriesTest, HexEntriesKeepTheOpacity)
{
    // Number signs are dropped wherever they stand, three digits are doubled, and other short
    // entries are filled up with zeros: "#12" becomes 120000. Seven digits are refused. The last
    // entry looks like three letters but holds six code points.
    const struct {
        const char* text;
        std::optional<QString> hex; // none: nothing changes
    } cases[] = {
        { "fff", "#FFFFFF" },
        { " #FFF ", "#FFFFFF" },
        { "#fff", "#FFFFFF" },
        { "#12", "#120000" },
        { "#", "#000000" },
        { "abcd", "#ABCD00" },
        { "#ab#cdef", "#ABCDEF" },
        { "00FF00", "#00FF00" },
        { "1234567", std::nullopt },
        { "gg0000", std::nullopt },
        { "e\u0301e\u0301e\u0301", std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<Color> color = colorFromHexEntry(QString::fromUtf8(c.text), halfRed);
        ASSERT_EQ(color.has_value(), c.hex.has_value()) << c.text;
        if (!color)
            continue;
        EXPECT_EQ(hexString(*color), *c.hex) << c.text;
        EXPECT_EQ(color->opacity, 0.5) << c.text;
    }
}

TEST(ColorEntriesTest, OpacityEntriesAreFinitePercentagesWithinRange)
{
    // Finite numbers are clamped to 0 to 100 percent, so 150 gives 1.0; infinities are refused,
    // not clamped.
    const struct {
        const char* text;
        std::optional<double> opacity;
    } cases[] = {
        { "50", 0.5 },
        { "12.5", 0.125 },
        { "150", 1.0 },
        { "-20", 0.0 },
        { "abc", std::nullopt },
        { "50%", std::nullopt },
        { "nan", std::nullopt },
        { "inf", std::nullopt },
        { "-inf", std::nullopt },
    };
    for (const auto& c : cases) {
        const std::optional<Color> color
            = colorFromOpacityEntry(QString::fromUtf8(c.text), halfRed);
        ASSERT_EQ(color.has_value(), c.opacity.has_value()) << c.text;
        if (!color)
            continue;
        EXPECT_DOUBLE_EQ(color->opacity, *c.opacity) << c.text;
        EXPECT_EQ(hexString(*color), "#FF0000") << c.text;
    }
    EXPECT_EQ(opacityText({ 0, 0, 0, 0.125 }), "12.5");
    EXPECT_EQ(opacityText({ 0, 0, 0, 0.5 }), "50");
}

} // namespace
