/*
 * Checks how addToRecentColors() keeps the store's list of recent colours, newest first. A new
 * style goes to the front, one equal to a later entry moves there, and one equal to the first
 * changes nothing. Greys of rising level serve as distinct entries whose order is easy to follow.
 */
#include "AnnotationManagerTestSupport.h"

namespace {

using ColorsTest = AnnotationManagerTest;

ColorStyle grey(int level)
{
    return ColorStyle(Color { level / 255.0, level / 255.0, level / 255.0, 1 });
}

std::vector<ColorStyle> greys(int count)
{
    std::vector<ColorStyle> styles;
    for (int i = 0; i < count; ++i)
        styles.push_back(grey(i));
    return styles;
}

TEST_F(ColorsTest, FirstStyleGoesIntoAnEmptyList)
{
    store->addToRecentColors(grey(7));
    EXPECT_EQ(store->recentColors(), std::vector<ColorStyle> { grey(7) });
}

TEST_F(ColorsTest, StyleEqualToTheFirstEntryLeavesTheListAsItIs)
{
    const ColorStyle first(Color { 1, 0, 0, 1 });
    store->setRecentColors({ first, grey(1) });
    // Counts as equal to the first entry although 0.995 is not 1, so the comparison allows a small
    // difference.
    store->addToRecentColors(ColorStyle(Color { 1, 0, 0, 0.995 }));
    ASSERT_EQ(store->recentColors().size(), 2u);
    EXPECT_EQ(store->recentColors()[0].solidColor().opacity, 1.0); // the stored value stays
}

TEST_F(ColorsTest, StyleEqualToALaterEntryMovesToTheFront)
{
    store->setRecentColors(greys(5));
    store->addToRecentColors(grey(3));
    const std::vector<ColorStyle> expected { grey(3), grey(0), grey(1), grey(2), grey(4) };
    EXPECT_EQ(store->recentColors(), expected);
}

TEST_F(ColorsTest, ListKeepsThirtyEntriesAndLongerListsShrinkByOnePerCall)
{
    // A call that leaves more than thirty entries drops one. With 40, a new style gives 40 + 1 - 1
    // = 40; grey(5) is already listed and loses its old place too, so 40 - 1 + 1 - 1 = 39.
    const struct {
        int before;
        ColorStyle added;
        size_t after;
    } cases[] = {
        { 30, grey(200), 30 },
        { 40, grey(200), 40 },
        { 40, grey(5), 39 },
    };
    for (const auto& c : cases) {
        store->setRecentColors(greys(c.before));
        store->addToRecentColors(c.added);
        EXPECT_EQ(store->recentColors().size(), c.after) << c.before;
        EXPECT_EQ(store->recentColors().front(), c.added);
    }
}

TEST_F(ColorsTest, RecentColoursAreNotSavedByThemselves)
{
    store->addToRecentColors(grey(9));
    EXPECT_EQ(saveRequests(), 0u);
}

} // namespace
