/*
 * Checks the contrast, colour difference and brightness difference measured between two styles,
 * the score drawn from them, and the texts, tints and badges of the card. Data goes from
 * calculateAccessibilityAnalysis() through accessibilityScore() to AccessibilityCard::of(). Each
 * measure is a range, since the stops of a gradient give different values; for a solid colour both
 * ends are equal. The exact edges are tested with ranges written by hand.
 */
#include "ui/inspector/AccessibilityAnalysis.h"
#include "ui/inspector/AccessibilityCard.h"

#include <gtest/gtest.h>

namespace {

const Color white { 1, 1, 1, 1 };
const Color red { 1, 0, 0, 1 };
const Color blue { 0, 0, 1, 1 };

ColorStyle redToBlue()
{
    return ColorStyle::gradient({ red, blue }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 });
}

struct ContrastCase {
    const char* name;
    ColorStyle style;
    const char* contrast;
    CardTint contrastTint;
    const char* difference;
    const char* brightness;
    AccessibilityScore score;
};

TEST(AccessibilityAnalysisTest, MeasuresAndGradesAgainstWhite)
{
    // The expected differences fit 255 * sqrt(2r² + 4g² + 3b²) over the channel gaps: black gives
    // 255 * 3 = 765.0, and yellow, which differs from white only in blue, 255 * sqrt(3) = 441.7.
    // The brightness figures fit the weights 0.299, 0.587 and 0.114: red lacks green and blue, so
    // 0.587 + 0.114 = 0.701 reads 70%.
    const ContrastCase cases[] = {
        { "black", Color::black(), "21.0:1", CardTint::green, "765.0", "100%",
            AccessibilityScore::excellent },
        { "white", white, "1.0:1", CardTint::red, "0.0", "0%", AccessibilityScore::poor },
        { "#777777", Color::fromHex("#777777"), "4.5:1", CardTint::orange, "408.0", "53%",
            AccessibilityScore::fair },
        { "red", red, "4.0:1", CardTint::orange, "674.7", "70%", AccessibilityScore::fair },
        { "yellow", Color { 1, 1, 0, 1 }, "1.1:1", CardTint::red, "441.7", "11%",
            AccessibilityScore::fair },
        { "blue", blue, "8.6:1", CardTint::green, "624.6", "89%", AccessibilityScore::excellent },
        { "red to blue", redToBlue(), "4.0-8.6:1", CardTint::orange, "624.6-674.7", "70-89%",
            AccessibilityScore::fair },
    };
    for (const ContrastCase& c : cases) {
        const AccessibilityAnalysis analysis = calculateAccessibilityAnalysis(c.style, white);
        // Swapping the two styles must not change the result, even when one is a gradient.
        EXPECT_EQ(analysis, calculateAccessibilityAnalysis(white, c.style)) << c.name;
        const AccessibilityScore score = accessibilityScore(analysis);
        EXPECT_EQ(score, c.score) << c.name;
        const AccessibilityCard card = AccessibilityCard::of(analysis, score);
        EXPECT_EQ(card.contrast.value, c.contrast) << c.name;
        EXPECT_EQ(card.contrast.tint, c.contrastTint) << c.name;
        EXPECT_EQ(card.colorDifference.value, c.difference) << c.name;
        EXPECT_EQ(card.brightness.value, c.brightness) << c.name;
        EXPECT_EQ(card.showsGradientLine, c.style.isGradient()) << c.name;
    }
    // Just below the thresholds the texts round up to.
    EXPECT_NEAR(
        calculateAccessibilityAnalysis(Color::fromHex("#777777"), white).contrastRange.lower, 4.478,
        0.001);
    EXPECT_NEAR(calculateAccessibilityAnalysis(red, white).contrastRange.lower, 3.998, 0.001);
}

std::vector<std::pair<CardTint, bool>> badgeLooks(const std::vector<ComplianceBadge>& badges)
{
    std::vector<std::pair<CardTint, bool>> looks;
    for (const ComplianceBadge& badge : badges)
        looks.emplace_back(badge.tint(), badge.showsPlusMinus());
    return looks;
}

TEST(AccessibilityAnalysisTest, BadgesFollowTheContrastRange)
{
    using Look = std::vector<std::pair<CardTint, bool>>;
    const auto g = CardTint::green;
    const auto o = CardTint::orange;
    const auto r = CardTint::red;
    // The score passed is poor for every style, yet black still gets four green badges: they
    // follow the contrast range, not the score.
    const auto badgesFor = [](const ColorStyle& style) {
        return AccessibilityCard::of(
            calculateAccessibilityAnalysis(style, white), AccessibilityScore::poor)
            .badges;
    };
    EXPECT_EQ(badgeLooks(badgesFor(Color::black())),
        (Look { { g, false }, { g, false }, { g, false }, { g, false } }));
    EXPECT_EQ(
        badgeLooks(badgesFor(Color::fromHex("#777777"))), (Look { { g, false }, { r, false } }));
    // The range runs from 4.0 to 8.6, so the first badge is met along the whole gradient and the
    // other three only along part of it, which makes them orange with the plus-minus mark.
    const std::vector<ComplianceBadge> gradient = badgesFor(redToBlue());
    EXPECT_EQ(badgeLooks(gradient), (Look { { g, false }, { o, true }, { o, true }, { o, true } }));
    EXPECT_EQ(gradient[0].text + gradient[0].typeText(), "AAT+");
    EXPECT_EQ(gradient[3].text + gradient[3].typeText(), "AAAT");

    // 4.5 itself passes the first three badges; only the fourth asks for more.
    EXPECT_EQ(badgeLooks(AccessibilityCard::badgesOf({ 4.5, 4.5 }, false)),
        (Look { { g, false }, { g, false }, { g, false }, { r, false } }));
    EXPECT_EQ(badgeLooks(AccessibilityCard::badgesOf({ 2.5, 5.0 }, true)),
        (Look { { o, true }, { o, true }, { o, true }, { r, false } }));
}

TEST(AccessibilityAnalysisTest, EdgesOfTheMeasuresAndGrades)
{
    // 0.03928 is the last value on the linear part of the luminance curve. With equal channels the
    // weights add up to 1, which leaves 0.03928 / 12.92.
    EXPECT_DOUBLE_EQ(calculateRelativeLuminance({ 0.03928, 0.03928, 0.03928, 1 }), 0.03928 / 12.92);

    const auto scoreOf = [](double contrast, double difference, double brightness) {
        return accessibilityScore(
            { { contrast, contrast }, { difference, difference }, { brightness, brightness } });
    };
    // High contrast is not enough: 7.5 with brightness 0.39 is only fair, while 4.5 with 0.4 is
    // good in spite of a colour difference of 10.
    EXPECT_EQ(scoreOf(4.5, 10, 0.4), AccessibilityScore::good);
    EXPECT_EQ(scoreOf(7.5, 49, 0.39), AccessibilityScore::fair);
    EXPECT_EQ(scoreOf(7, 50, 0.4), AccessibilityScore::excellent);
    EXPECT_EQ(scoreOf(2.9, 49, 1), AccessibilityScore::poor);

    const AccessibilityAnalysis dim { { 1, 1 }, { 25, 25 }, { 0.199, 0.199 } };
    const AccessibilityCard card = AccessibilityCard::of(dim, AccessibilityScore::poor);
    EXPECT_EQ(card.brightness.value, "20%");
    EXPECT_EQ(card.brightness.tint, CardTint::red);
    EXPECT_EQ(card.colorDifference.tint, CardTint::orange);
    EXPECT_EQ(AccessibilityCard::of({ { 1, 1 }, { 50, 50 }, { 0, 0 } }, AccessibilityScore::poor)
                  .colorDifference.tint,
        CardTint::green);

    // Without stops there is nothing to compare, so the measures fall back to those of two equal
    // colours, contrast 1 and differences 0.
    const ColorStyle empty = ColorStyle::gradient({}, {}, { 0, 0 }, { 1, 1 });
    const AccessibilityAnalysis none = calculateAccessibilityAnalysis(empty, red);
    EXPECT_EQ(none.contrastRange, (ClosedRange { 1, 1 }));
    EXPECT_EQ(none.colorDifferenceRange, (ClosedRange { 0, 0 }));
    EXPECT_EQ(none.brightnessDifferenceRange, (ClosedRange { 0, 0 }));
    EXPECT_TRUE(none.isGradientComparison);
    EXPECT_EQ(accessibilityScore(none), AccessibilityScore::poor);

    // Opacity plays no part in the measures.
    EXPECT_EQ(calculateAccessibilityAnalysis(Color { 1, 0, 0, 0.3 }, blue),
        calculateAccessibilityAnalysis(red, blue));
}

} // namespace
