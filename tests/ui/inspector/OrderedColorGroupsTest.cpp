/*
 * Checks how items are gathered into colour groups and how those groups are identified. Most cases
 * go through groupsOf, which reduces the result to styles and counts so that order and membership
 * can be compared at once. Groups stand in the order in which their colour first appears in the
 * input.
 */
#include "ui/inspector/OrderedColorGroups.h"

#include "store/AnnotationManagerTestSupport.h"

#include <gtest/gtest.h>

namespace {

const Color red { 1, 0, 0, 1 };
const Color blue { 0, 0, 1, 1 };

// The fill defaults to clear, so items differ by border alone unless a test asks for more.
Annotation styled(const ColorStyle& border, const ColorStyle& fill = Color::clear())
{
    Annotation item = makeRectangle(0, 0);
    item.borderStyle = border;
    item.fillStyle = fill;
    return item;
}

// The groups as (style, count) in display order.
std::vector<std::pair<ColorStyle, size_t>> groupsOf(const std::vector<Annotation>& items)
{
    // The pointers refer into the caller's vector, which outlives the call; only styles and counts
    // are returned.
    std::vector<const Annotation*> pointers;
    for (const Annotation& item : items)
        pointers.push_back(&item);
    std::vector<std::pair<ColorStyle, size_t>> found;
    for (const OrderedColorGroup& group : createOrderedColorGroups(pointers))
        found.emplace_back(group.style, group.annotationIds.size());
    return found;
}

TEST(OrderedColorGroupsTest, GroupsByBorderStyleInPaintOrder)
{
    using Groups = std::vector<std::pair<ColorStyle, size_t>>;
    // Both stops are red, so it paints like plain red but must still form a group of its own.
    const ColorStyle gradient
        = ColorStyle::gradient({ red, red }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 });
    EXPECT_EQ(
        groupsOf({ styled(red), styled(blue), styled(red) }), (Groups { { red, 2 }, { blue, 1 } }));
    EXPECT_EQ(
        groupsOf({ styled(blue), styled(red), styled(red) }), (Groups { { blue, 1 }, { red, 2 } }));
    EXPECT_EQ(groupsOf({ styled(Color { 1, 0, 0, 0.5 }), styled(red) }).size(), 2u);
    EXPECT_EQ(groupsOf({ styled(gradient), styled(red) }).size(), 2u);
    // Fills play no part: two red borders with different fills are one group.
    EXPECT_EQ(groupsOf({ styled(red, red), styled(red, blue) }), (Groups { { red, 2 } }));
    EXPECT_TRUE(groupsOf({}).empty());
}

// Colours that show the same hex text are one group, whether they follow one another or not.
TEST(OrderedColorGroupsTest, NeighboursJoinTheGroupTheirColourJoinedBefore)
{
    using Groups = std::vector<std::pair<ColorStyle, size_t>>;
    // A green of 0.001 is about 0.26 of one step in 255, so it rounds away and the hex text equals
    // that of red.
    const Color nearRed { 1, 0.001, 0, 1 };
    EXPECT_EQ(groupsOf({ styled(red), styled(nearRed), styled(nearRed), styled(red) }),
        (Groups { { red, 4 } }));
    // The near reds come after blue but return to the first group: 1 + 2 reds and 1 + 2 blues.
    EXPECT_EQ(groupsOf({ styled(red), styled(blue), styled(nearRed), styled(nearRed), styled(blue),
                  styled(blue) }),
        (Groups { { red, 3 }, { blue, 3 } }));
    const ColorStyle gradient
        = ColorStyle::gradient({ red, blue }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 });
    EXPECT_EQ(groupsOf({ styled(gradient), styled(gradient), styled(red), styled(gradient) }),
        (Groups { { gradient, 3 }, { red, 1 } }));
}

TEST(OrderedColorGroupsTest, ALineIdentityChangesWithItsItems)
{
    const Annotation a = styled(red);
    const Annotation b = styled(red);
    const std::vector<OrderedColorGroup> one = createOrderedColorGroups({ &a });
    const std::vector<OrderedColorGroup> two = createOrderedColorGroups({ &a, &b });
    EXPECT_TRUE(
        one[0].lineIdentity().startsWith("colorline-" + ColorStyle(red).identifier() + "-"));
    // The same items give the same identity on a fresh call, while adding b changes it although
    // the colour stays the same.
    EXPECT_EQ(one[0].lineIdentity(), createOrderedColorGroups({ &a })[0].lineIdentity());
    EXPECT_NE(one[0].lineIdentity(), two[0].lineIdentity());
    EXPECT_TRUE(two[0].id().endsWith("_2"));
}

} // namespace
