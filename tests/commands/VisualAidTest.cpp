/*
 * Checks that visual aids compare equal only when both kind and payload match, using a table of
 * pairs, and that each payload accessor yields a value just for the kind that carries it.
 */
#include "models/VisualAid.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(VisualAidTest, EqualOnlyForTheSameKindAndPayload)
{
    // Shared by the gradient rows, so two of them differ only where a row spells out another end
    // point or colour list.
    const std::vector<Color> colors { Color::white(), Color::black() };
    struct Case {
        VisualAid a;
        VisualAid b;
        bool equal;
    };
    // Each unequal row changes one thing, so a failure points to the part that equality ignored:
    // thickness(2) and scale(2) hold the same number and differ by kind alone.
    const std::vector<Case> cases {
        { VisualAid::icon("a"), VisualAid::icon("a"), true },
        { VisualAid::icon("a"), VisualAid::text("a"), false },
        { VisualAid::text("a"), VisualAid::custom("a"), false },
        { VisualAid::thickness(2), VisualAid::thickness(2), true },
        { VisualAid::thickness(2), VisualAid::scale(2), false },
        { VisualAid::scale(2), VisualAid::cornerRadius(2), false },
        { VisualAid::color(Color::white()), VisualAid::color(Color::white()), true },
        { VisualAid::color(Color::white()), VisualAid::color(Color::black()), false },
        { VisualAid::tool(AnnotationType::rectangle, true),
            VisualAid::tool(AnnotationType::rectangle, false), false },
        { VisualAid::tool(AnnotationType::rectangle, true),
            VisualAid::tool(AnnotationType::rectangle, true), true },
        { VisualAid::gradient(colors, { 0, 0 }, { 1, 1 }),
            VisualAid::gradient(colors, { 0, 0 }, { 1, 1 }), true },
        { VisualAid::gradient(colors, { 0, 0 }, { 1, 1 }),
            VisualAid::gradient(colors, { 0, 0 }, { 1, 0 }), false },
        { VisualAid::gradient(colors, { 0, 0 }, { 1, 1 }),
            VisualAid::gradient({ Color::white() }, { 0, 0 }, { 1, 1 }), false },
    };
    // The streamed index names the failing row, and EXPECT lets the later rows still run.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << i;
}

TEST(VisualAidTest, PayloadIsReadByItsKind)
{
    const VisualAid tool = VisualAid::tool(AnnotationType::circle, true);
    EXPECT_EQ(tool.kind(), VisualAid::Kind::tool);
    // ASSERT ends the test here if the value is absent, before the next line dereferences it.
    ASSERT_TRUE(tool.toolValue());
    EXPECT_EQ(tool.toolValue()->type, AnnotationType::circle);
    // A kind without a numeric payload gives a null pointer, not zero.
    EXPECT_EQ(tool.number(), nullptr);
    EXPECT_EQ(*VisualAid::cornerRadius(8).number(), 8.0);
    EXPECT_EQ(*VisualAid::icon("highlighter").name(), QStringLiteral("highlighter"));
}

} // namespace
