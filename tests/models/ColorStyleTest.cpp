/*
 * Checks colour styles, which are either one solid colour or a gradient: equality with tolerances,
 * hashing, the text identifier, stop positions and opacity. One table of style pairs feeds both
 * the equality test and the hash test, since styles that are equal within a tolerance must still
 * hash alike for unordered sets to work. The small helpers build red and red-to-blue styles whose
 * default arguments let a pair vary one thing at a time.
 */
#include "models/ColorStyle.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <unordered_set>

namespace {

const Color red { 1, 0, 0, 1 };
const Color blue { 0, 0, 1, 1 };

Color redAt(double opacity)
{
    return { 1, 0, 0, opacity };
}

ColorStyle redToBlue(std::vector<double> positions, UnitPoint start = { 0, 0.5 },
    UnitPoint end = { 1, 0.5 }, double redOpacity = 1)
{
    // The default points run horizontally at half height. The redOpacity argument affects the
    // first stop only; blue stays opaque.
    return ColorStyle::gradient({ redAt(redOpacity), blue }, std::move(positions), start, end);
}

struct EqualityCase {
    const char* what;
    ColorStyle a;
    ColorStyle b;
    bool equal;
};

std::vector<EqualityCase> equalityCases()
{
    // The pairs sit on either side of the tolerances: positions 0.0005 apart are equal and 0.002
    // apart are not. Colour channels compare as steps of 255, so 0.2 and 0.2001 both give 51,
    // while 0.2 + 1/255 gives 52. A solid colour differs from a gradient even when that gradient
    // holds the same single colour.
    return {
        { "same solid", red, red, true },
        { "opacities 0.50 and 0.505", redAt(0.50), redAt(0.505), true },
        { "opacities 0.499 and 0.501", redAt(0.499), redAt(0.501), true },
        { "opacities 0.50 and 0.52", redAt(0.50), redAt(0.52), false },
        { "same hex text, different stored red", Color { 0.2, 0, 0, 1 }, Color { 0.2001, 0, 0, 1 },
            true },
        { "red one step apart", Color { 0.2, 0, 0, 1 }, Color { 0.2 + 1.0 / 255, 0, 0, 1 }, false },
        { "over-range red reads as full red", Color { 1.2, 0, 0, 1 }, red, true },
        { "solid and one-colour gradient", red,
            ColorStyle::gradient({ red }, { 0.1 }, { 0, 0.5 }, { 1, 0.5 }), false },
        { "same gradient", redToBlue({ 0.1, 0.9 }), redToBlue({ 0.1, 0.9 }), true },
        { "positions 0.0005 apart", redToBlue({ 0.1, 0.9 }), redToBlue({ 0.1005, 0.9 }), true },
        { "positions 0.002 apart", redToBlue({ 0.1, 0.9 }), redToBlue({ 0.102, 0.9 }), false },
        { "start points 0.0005 apart", redToBlue({ 0.1, 0.9 }),
            redToBlue({ 0.1, 0.9 }, { 0.0005, 0.5 }), true },
        { "end points 0.002 apart", redToBlue({ 0.1, 0.9 }),
            redToBlue({ 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.502 }), false },
        { "stop opacities 0.499 and 0.501", redToBlue({ 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }, 0.499),
            redToBlue({ 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }, 0.501), true },
        { "stop opacities 0.5 and 0.52", redToBlue({ 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }, 0.5),
            redToBlue({ 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }, 0.52), false },
        { "stop colours in another order", redToBlue({ 0.1, 0.9 }),
            ColorStyle::gradient({ blue, red }, { 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }), false },
        { "one position fewer", redToBlue({ 0.1, 0.9 }), redToBlue({ 0.1 }), false },
    };
}

TEST(ColorStyleTest, EqualityToleratesSmallDifferencesOnly)
{
    for (const EqualityCase& c : equalityCases()) {
        // Checked both ways round, so the tolerance can't favour one side.
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
}

TEST(ColorStyleTest, EqualStylesAlwaysHashAlike)
{
    for (const EqualityCase& c : equalityCases()) {
        if (c.equal) {
            // A hash of finely rounded values could fail here: 0.50 and 0.505 are equal styles,
            // yet as percentages with halves rounded up they give 50 and 51.
            EXPECT_EQ(c.a.hash(), c.b.hash()) << c.what;
        }
    }
}

TEST(ColorStyleTest, SetsKeepOneOfEqualStyles)
{
    std::unordered_set<ColorStyle, ColorStyleHash> styles;
    styles.insert(redAt(0.499));
    styles.insert(redAt(0.501));
    styles.insert(redToBlue({ 0.1, 0.9 }));
    styles.insert(redToBlue({ 0.1004, 0.8996 }));
    // Four go in and two stay: opacities 0.499 and 0.501 are one style, and the gradients differ
    // by only 0.0004 in each position. A set compares only elements that share a bucket, so this
    // relies on equal hashes too.
    EXPECT_EQ(styles.size(), 2u);
}

TEST(ColorStyleTest, HashTellsApartStylesOfDifferentColours)
{
    // Not required for correctness, but a hash that ignored colours would make every set slow.
    EXPECT_NE(ColorStyle(red).hash(), ColorStyle(blue).hash());
    // Both gradients hold the same colours, so the hash must depend on their order as well.
    EXPECT_NE(redToBlue({ 0.1, 0.9 }).hash(),
        ColorStyle::gradient({ blue, red }, { 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 }).hash());
}

struct IdentifierCase {
    ColorStyle style;
    const char* expected;
};

TEST(ColorStyleTest, IdentifierWritesRoundedChannelsPositionsAndEndPoints)
{
    // A gradient lists its stops, then the positions with two decimals, then the start and end
    // coordinates in full, as 1/3 shows. Rounding differs by part: an opacity of 0.125 becomes 13,
    // while a position of 0.125 becomes 0.12. A channel of 0.5 is 127.5 steps, which gives 128.
    const IdentifierCase cases[] = {
        { red, "color-255-0-0-100" },
        { Color { 1, 1, 1, 0.5 }, "color-255-255-255-50" },
        { Color::black(), "color-0-0-0-100" },
        { Color { 0.5, 0, 0, 1 }, "color-128-0-0-100" }, // halves round up
        { Color { 0, 0, 0, 0.125 }, "color-0-0-0-13" }, // 12.5 rounds up
        { Color { 1.4, -0.2, 0.5, 1 }, "color-255-0-128-100" }, // channels kept to 0…255
        { redToBlue({ 0.1, 0.9 }), "gradient-255-0-0-100_0-0-255-100-0.10_0.90-0.0-0.5-1.0-0.5" },
        { ColorStyle::gradient({ red, blue }, { 0.125, 1 }, { 0.25, 1.0 / 3 }, { 1, 0 }),
            "gradient-255-0-0-100_0-0-255-100-0.12_1.00-0.25-0.3333333333333333-1.0-0.0" },
    };
    for (const IdentifierCase& c : cases)
        EXPECT_EQ(c.style.identifier().toStdString(), c.expected);
}

TEST(ColorStyleTest, EvenlySpacedGradientRunsFromPointOneToPointNine)
{
    const auto positionsFor = [](std::size_t count) {
        return ColorStyle::gradient(std::vector<Color>(count, red), { 0, 0 }, { 1, 1 })
            .gradientValue()
            .positions;
    };
    EXPECT_TRUE(positionsFor(0).empty());
    // A single stop has no gaps to spread over, so it takes the starting position 0.1.
    EXPECT_EQ(positionsFor(1), std::vector<double> { 0.1 });
    EXPECT_EQ(positionsFor(2), (std::vector<double> { 0.1, 0.9 }));
    const auto three = positionsFor(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_DOUBLE_EQ(three[1], 0.5);
    for (std::size_t count = 2; count <= 12; ++count) {
        const auto positions = positionsFor(count);
        ASSERT_EQ(positions.size(), count);
        EXPECT_DOUBLE_EQ(positions.front(), 0.1);
        EXPECT_DOUBLE_EQ(positions.back(), 0.9);
        // The span of 0.8 is split into count - 1 equal gaps: three stops lie 0.4 apart, at 0.1,
        // 0.5 and 0.9.
        for (std::size_t k = 1; k < count; ++k)
            EXPECT_NEAR(positions[k] - positions[k - 1], 0.8 / double(count - 1), 1e-12);
    }
}

TEST(ColorStyleTest, WithOpacityReplacesEveryOpacityAndKeepsTheRest)
{
    const Color wide { 1.2, 0.3, -0.1, 0.9 };
    const ColorStyle solid = ColorStyle(wide).withOpacity(0.25);
    // The out-of-range channels 1.2 and -0.1 are expected back as stored, not brought into 0 to 1.
    EXPECT_EQ(solid.solidColor(), (Color { 1.2, 0.3, -0.1, 0.25 }));

    const ColorStyle gradient
        = ColorStyle::gradient({ redAt(0.3), wide }, { 0.2, 0.7 }, { 0.1, 0.2 }, { 0.8, 0.9 })
              .withOpacity(0.6);
    const Gradient& g = gradient.gradientValue();
    // Both stops end at 0.6 although they began at 0.3 and 0.9, so opacities are replaced, not
    // scaled.
    EXPECT_EQ(g.colors, (std::vector<Color> { redAt(0.6), Color { 1.2, 0.3, -0.1, 0.6 } }));
    EXPECT_EQ(g.positions, (std::vector<double> { 0.2, 0.7 }));
    EXPECT_EQ(g.startPoint, (UnitPoint { 0.1, 0.2 }));
    EXPECT_EQ(g.endPoint, (UnitPoint { 0.8, 0.9 }));
}

} // namespace

TEST(ColorStyleTest, ValidatedPositionsKeepAMatchingListWithinZeroToOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An absent list falls back to the default positions for count, as does one of the wrong
    // length. A list of the right length keeps its order, with each value limited to 0 to 1, so
    // -0.5, 0.4, 1.7 becomes 0, 0.4, 1.
    const struct {
        std::size_t count;
        std::optional<std::vector<double>> given;
        std::vector<double> expected;
    } cases[] = {
        { 3, std::nullopt, { 0.1, 0.5, 0.9 } },
        { 2, std::vector<double> { 0.8, 0.2 }, { 0.8, 0.2 } }, // kept unsorted
        { 3, std::vector<double> { -0.5, 0.4, 1.7 }, { 0, 0.4, 1 } },
        { 1, std::vector<double> { nan }, { 1 } },
        // A list whose length is not the colours' gives the default positions.
        { 3, std::vector<double> { 0.2, 0.3 }, { 0.1, 0.5, 0.9 } },
        { 2, std::vector<double> { 0.2, 0.3, 0.4 }, { 0.1, 0.9 } },
        { 0, std::vector<double> { 0.5 }, {} },
    };
    for (const auto& c : cases) {
        const std::vector<double> result = ColorStyle::validatedPositions(c.count, c.given);
        ASSERT_EQ(result.size(), c.expected.size());
        for (std::size_t i = 0; i < result.size(); ++i)
            EXPECT_NEAR(result[i], c.expected[i], 1e-12) << c.count << " " << i;
    }
    const std::vector<double> eight = ColorStyle::defaultPositions(8);
    ASSERT_EQ(eight.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(eight[i], 0.1 + double(i) * 0.8 / 7, 1e-12);
}

TEST(ColorStyleTest, LeadingOpacityIsTheColoursOrTheFirstStopsOrOne)
{
    EXPECT_DOUBLE_EQ(ColorStyle(redAt(0.4)).leadingOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(
        ColorStyle::gradient({ redAt(0.5), blue }, { 0, 0 }, { 1, 1 }).leadingOpacity(), 0.5);
    // With no first stop to read, the answer is fully opaque.
    EXPECT_DOUBLE_EQ(ColorStyle::gradient({}, { 0, 0 }, { 1, 1 }).leadingOpacity(), 1.0);
}
