/*
 * Checks how a Color becomes "#RRGGBB" text, how such text is read back, and how adjust shifts
 * saturation and brightness. Most tests loop over a table of inputs, and some feed the output of
 * hexString to colorFromHex. For adjust, the expected hue, saturation and brightness come from
 * QColor. Channels are doubles that may lie outside 0 to 1, and opacity is never part of the text.
 */
#include "extensions/ColorExtensions.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct HexWriteCase {
    Color color;
    const char* expected;
};

TEST(ColorExtensionsTest, HexStringRoundsEachChannelHalfAwayFromZero)
{
    // Each channel is scaled by 255 and rounded: 0.2, 0.4 and 0.6 give 51, 102 and 153, which are
    // 33, 66 and 99 in hex. The clear colour comes out as plain black because its opacity is
    // dropped.
    const HexWriteCase cases[] = {
        { { 1, 1, 1, 1 }, "#FFFFFF" }, { Color::clear(), "#000000" },
        { { 0.2, 0.4, 0.6, 1 }, "#336699" },
        { { 0.5, 0, 0, 1 }, "#800000" }, // 127.5 rounds up, not down
        { { 0.502, 0, 0, 1 }, "#800000" }, // 128.01
        { { 0, 0.998, 0.001, 0.3 }, "#00FE00" }, // 254.49 and 0.255; opacity is not written
        { { 10.0 / 255, 11.0 / 255, 171.0 / 255, 1 }, "#0A0BAB" }, // upper-case digits
    };
    for (const HexWriteCase& c : cases)
        EXPECT_EQ(hexString(c.color).toStdString(), c.expected);
}

TEST(ColorExtensionsTest, HexStringClampsChannelsOutsideTheUnitRangeButKeepsTheStoredValue)
{
    // Without clamping, 1.002 would give 255.51, round to 256 and need three hex digits. NaN has
    // no place in the range and is written as 00.
    const HexWriteCase cases[] = {
        { { 1.2, -0.3, 0.5, 1 }, "#FF0080" },
        { { -5, 300, 1.002, 1 }, "#00FFFF" },
        { { nan, 0, 0, 1 }, "#000000" },
        { { std::numeric_limits<double>::infinity(), 0, 0, 1 }, "#FF0000" },
    };
    for (const HexWriteCase& c : cases) {
        const Color stored = c.color;
        EXPECT_EQ(hexString(stored).toStdString(), c.expected);
        // Always two digits per channel, so the text reads back.
        EXPECT_EQ(hexString(stored).size(), 7);
        // The texts are compared, not the colours: clamping and rounding lose the stored value,
        // but writing the colour just read must give the same text again.
        EXPECT_EQ(hexString(colorFromHex(hexString(stored))), hexString(stored));
    }
    const Color wide { 1.2, -0.3, 0.5, 1 };
    (void)hexString(wide);
    // Exact equality is meant: clamping belongs to the text alone, so the colour still holds 1.2
    // and -0.3 afterwards.
    EXPECT_EQ(components(wide).red, 1.2);
    EXPECT_EQ(components(wide).green, -0.3);
}

// Expected channels are given as bytes from 0 to 255, while Color holds fractions, so the test
// multiplies by 255 before comparing.
struct HexReadCase {
    const char* text;
    int red, green, blue;
};

TEST(ColorExtensionsTest, ColorFromHexReadsOddInputWithoutFailing)
{
    // The number read is split into three bytes: 0x12345 is 0x01, 0x23 and 0x45, hence 1, 35 and
    // 69. Short text gains zeros on the right, so "ab" is read as "ab0000", while text longer than
    // six characters gives black.
    const HexReadCase cases[] = {
        { "#A1B2C3", 0xA1, 0xB2, 0xC3 }, { "a1b2c3", 0xA1, 0xB2, 0xC3 },
        { " #ABC\n", 0xAA, 0xBB, 0xCC }, // trimmed, then three digits doubled
        { "#1", 0x10, 0x00, 0x00 }, // filled on the right
        { "ab", 0xAB, 0x00, 0x00 }, { "", 0, 0, 0 }, { "#", 0, 0, 0 },
        { "##F#F#F", 0xFF, 0xFF, 0xFF }, // every "#" goes, wherever it stands
        { "#12345G", 1, 35, 69 }, // digits up to the first that is none: 0x12345
        { "zzzzzz", 0, 0, 0 }, { "1234567", 0, 0, 0 }, // seven digits
        { "#FF000080", 0, 0, 0 }, // eight digits with opacity
        { "0x12", 0x00, 0x12, 0x00 }, // "0x1200": the prefix is read as the scanner does
    };
    for (const HexReadCase& c : cases) {
        const Color color = colorFromHex(QString::fromUtf8(c.text));
        EXPECT_EQ(color.red * 255, c.red) << c.text;
        EXPECT_EQ(color.green * 255, c.green) << c.text;
        EXPECT_EQ(color.blue * 255, c.blue) << c.text;
        // Opacity is 1 for each input, also for eight digits and for text that cannot be read.
        EXPECT_EQ(color.opacity, 1) << c.text;
    }
}

TEST(ColorExtensionsTest, ColorFromHexCountsCharactersAsTheUserSeesThem)
{
    // "é" written with a combining accent is one character: six characters in all, so the
    // digits before the accent are read rather than the text being taken as too long.
    const Color color = colorFromHex(QStringLiteral("12345e\u0301"));
    // QString holds seven UTF-16 units here, as the accent is a unit of its own. Counted that way
    // the text would be too long and read as black, like "1234567" above.
    EXPECT_EQ(color.red * 255, 0x12);
    EXPECT_EQ(color.green * 255, 0x34);
    EXPECT_EQ(color.blue * 255, 0x5E);
}

TEST(ColorExtensionsTest, HexTextReadsBackWithinOneStep)
{
    const Color colors[] = { { 0.2, 0.4, 0.6, 0.5 }, { 0.502, 0.001, 0.999, 0 },
        { 1.0 / 3, 2.0 / 3, 0.7071, 1 }, Color::clear(), Color::white() };
    for (const Color& original : colors) {
        const Color back = colorFromHex(hexString(original));
        // Rounding moves a channel by at most half a step: 0.7071 is 180.31 steps, is written as
        // 180 and comes back as about 0.7059.
        EXPECT_NEAR(back.red, original.red, 1.0 / 255);
        EXPECT_NEAR(back.green, original.green, 1.0 / 255);
        EXPECT_NEAR(back.blue, original.blue, 1.0 / 255);
        EXPECT_EQ(back.opacity, 1);
    }
}

TEST(ColorExtensionsTest, FromHexOfColorIsTheSameReading)
{
    EXPECT_EQ(Color::fromHex(QStringLiteral("#ABC")), colorFromHex(QStringLiteral("#ABC")));
}

// Hue, saturation and brightness read by Qt, an independent reading of the same model.
QColor hsv(const Color& color)
{
    // QColor takes floats and keeps fewer digits than a double, so tests that read through it
    // allow 1e-4 or 1e-3, not 1e-12. Opacity is left out; the tests compare it directly.
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
}

TEST(ColorExtensionsTest, AdjustWithoutDeltasKeepsTheColourInEveryHueSector)
{
    // The hues run from about 9 to 309 degrees. Grey and black have none: their channels are
    // equal, and for black the brightness that saturation is divided by is zero too.
    const Color colors[] = { { 0.9, 0.3, 0.2, 1 }, { 0.8, 0.7, 0.1, 0.5 }, { 0.2, 0.9, 0.3, 1 },
        { 0.1, 0.7, 0.8, 1 }, { 0.3, 0.2, 0.9, 0.25 }, { 0.8, 0.1, 0.7, 1 }, { 0.5, 0.5, 0.5, 1 },
        Color::black() };
    for (const Color& c : colors) {
        const Color same = adjust(c, 0, 0);
        EXPECT_NEAR(same.red, c.red, 1e-12);
        EXPECT_NEAR(same.green, c.green, 1e-12);
        EXPECT_NEAR(same.blue, c.blue, 1e-12);
        // Opacity takes no part in the conversion, so it is compared exactly; the channels may
        // lose their last bits on the way to hue, saturation and brightness and back.
        EXPECT_EQ(same.opacity, c.opacity);
    }
}

TEST(ColorExtensionsTest, AdjustShiftsSaturationAndBrightnessAndKeepsHueAndOpacity)
{
    const Color colors[] = { { 0.2, 0.4, 0.8, 0.7 }, { 0.9, 0.6, 0.3, 1 }, { 0.4, 0.8, 0.5, 0.2 } };
    for (const Color& c : colors) {
        const QColor before = hsv(c);

        // A shift of 2 passes the top from any start, so saturation must stop at 1. Unclamped, the
        // lowest channel would turn negative.
        const Color vivid = adjust(c, 2, 0);
        EXPECT_NEAR(hsv(vivid).hsvSaturationF(), 1, 1e-4);
        EXPECT_NEAR(hsv(vivid).hsvHueF(), before.hsvHueF(), 1e-3);
        EXPECT_NEAR(hsv(vivid).valueF(), before.valueF(), 1e-4);
        EXPECT_EQ(vivid.opacity, c.opacity);

        const Color dark = adjust(c, 0, -2);
        EXPECT_EQ(dark.red, 0);
        EXPECT_EQ(dark.green, 0);
        EXPECT_EQ(dark.blue, 0);
        EXPECT_EQ(dark.opacity, c.opacity);

        // These shifts stay within the range for all three colours. The first has saturation 0.75
        // and brightness 0.8, and so must end at 0.55 and 0.9.
        const Color shifted = adjust(c, -0.2, 0.1);
        EXPECT_NEAR(hsv(shifted).hsvHueF(), before.hsvHueF(), 1e-3);
        EXPECT_NEAR(hsv(shifted).hsvSaturationF(), before.hsvSaturationF() - 0.2, 1e-4);
        EXPECT_NEAR(hsv(shifted).valueF(), before.valueF() + 0.1, 1e-4);
    }
}

TEST(ColorExtensionsTest, AdjustOfAGreyGainsSaturationAtHueZero)
{
    // A grey has no hue of its own and counts as hue 0, which is red: at full saturation and
    // brightness 0.5 only the red channel remains.
    const Color red = adjust({ 0.5, 0.5, 0.5, 1 }, 1, 0);
    EXPECT_NEAR(red.red, 0.5, 1e-12);
    EXPECT_NEAR(red.green, 0, 1e-12);
    EXPECT_NEAR(red.blue, 0, 1e-12);
}

} // namespace
