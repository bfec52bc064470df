/*
 * Pins the command categories as a bit set: which raw values have a description, and how union,
 * difference and subset tests act on the bits.
 */
#include "models/CommandGroup.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandGroupTest, DescriptionNamesSingleCategoriesOnly)
{
    EXPECT_EQ(CommandGroup(0x10000).description(), QStringLiteral("InvisibleToUser"));
    EXPECT_EQ(CommandGroup(0x1).description(), QStringLiteral("Drawing Tools and Shapes"));
    EXPECT_EQ(CommandGroup(0x100000).description(), QStringLiteral("Layout"));
    // 0x10008 joins two categories, 0x10000 and 8. Neither name is picked for such a mix, nor for
    // zero or a lone bit without a category.
    EXPECT_EQ(CommandGroup(0x10008).description(), QStringLiteral("Unknown"));
    EXPECT_EQ(CommandGroup(0).description(), QStringLiteral("Unknown"));
    EXPECT_EQ(CommandGroup(0x200000).description(), QStringLiteral("Unknown"));
}

TEST(CommandGroupTest, BuiltFromMembersHoldsTheirBits)
{
    const CommandGroup group { CommandGroup::Size, CommandGroup::Scale };
    // Size is 8 and Scale is 32, so the union is 40.
    EXPECT_EQ(group.rawValue(), 40);
    EXPECT_TRUE(group.contains(CommandGroup::Size));
    EXPECT_FALSE(group.contains(CommandGroup::Text));
    EXPECT_FALSE(group.contains(CommandGroup::InvisibleToUser));
}

TEST(CommandGroupTest, SetOperationsWorkOnTheBits)
{
    const CommandGroup sizeAndScale { CommandGroup::Size, CommandGroup::Scale };
    const CommandGroup scaleAndText { CommandGroup::Scale, CommandGroup::Text };
    // The shared Scale bit cancels out, which leaves one bit from each side.
    EXPECT_EQ(sizeAndScale.symmetricDifference(scaleAndText),
        (CommandGroup { CommandGroup::Size, CommandGroup::Text }));
    EXPECT_EQ(sizeAndScale.subtracting(scaleAndText), CommandGroup { CommandGroup::Size });
    EXPECT_TRUE(CommandGroup { CommandGroup::Size }.isSubset(sizeAndScale));
    EXPECT_FALSE(scaleAndText.isSubset(sizeAndScale));
    EXPECT_TRUE(CommandGroup { CommandGroup::Text }.isDisjoint(sizeAndScale));
}

} // namespace
