#include "ui/widgets/FadeLevels.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(FadeLevelsTest, AHighlightFadesInAndOutOverItsDuration)
{
    struct Step {
        double at;
        std::optional<bool> set; // switched at that time
        double level;
    };
    const std::vector<Step> steps {
        { 0, std::nullopt, 0 }, // never shown
        { 10, true, 0 }, // switched on: starts from nothing
        { 11, std::nullopt, 0.5 }, // half way, ease-in-out
        { 10.5, std::nullopt, 0.125 }, // slow at its start
        { 12, std::nullopt, 1 },
        { 30, std::nullopt, 1 }, // stays
        { 30, false, 1 }, // switched off: fades from full
        { 31, std::nullopt, 0.5 },
        { 32, std::nullopt, 0 },
    };
    FadeLevels fades(2.0);
    for (const Step& step : steps) {
        if (step.set)
            fades.set(QStringLiteral("board"), *step.set, step.at);
        EXPECT_NEAR(fades.level(QStringLiteral("board"), step.at), step.level, 1e-9)
            << "at " << step.at;
    }
    EXPECT_FALSE(fades.isFading(32));
}

// Switched off half way in, the highlight turns back from where it stands, with no jump.
TEST(FadeLevelsTest, ASwitchMidFadeTurnsBackFromTheCurrentLevel)
{
    FadeLevels fades(2.0);
    fades.set(QStringLiteral("a"), true, 0);
    fades.set(QStringLiteral("a"), true, 0.5); // the same state again changes nothing
    EXPECT_NEAR(fades.level(QStringLiteral("a"), 1), 0.5, 1e-9);
    fades.set(QStringLiteral("a"), false, 1);
    EXPECT_NEAR(fades.level(QStringLiteral("a"), 1), 0.5, 1e-9);
    EXPECT_TRUE(fades.isFading(2));
    EXPECT_NEAR(fades.level(QStringLiteral("a"), 2), 0.25, 1e-9);
    EXPECT_NEAR(fades.level(QStringLiteral("a"), 3), 0, 1e-9);
    EXPECT_NEAR(fades.level(QStringLiteral("b"), 3), 0, 1e-9) << "other keys are untouched";
    fades.prune(3);
    EXPECT_FALSE(fades.isFading(3));
    fades.set(QStringLiteral("a"), false, 4);
    EXPECT_EQ(fades.level(QStringLiteral("a"), 4), 0) << "off stays off";
}
