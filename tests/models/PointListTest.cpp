/*
 * Checks a list of points whose copies share one storage until one of them is changed. The changed
 * copy then gets storage of its own and the others keep their points. edit() gives access for
 * changing points in place, while data() only reads. A list that shares with no other is changed
 * where it is.
 */
#include "models/PointList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<QPointF> kThree { QPointF(1, 2), QPointF(3, 4), QPointF(5, 6) };

TEST(PointListTest, ACopySharesThePointsUntilOneIsChanged)
{
    const PointList source(kThree);
    PointList copy = source;
    EXPECT_TRUE(copy.sharesWith(source));
    // copy is not const, so this also shows that data() does not separate the lists; the addresses
    // would differ if it did.
    EXPECT_EQ(copy.data(), source.data());

    // edit() must separate copy before it hands out the points, or this write would reach source
    // as well.
    copy.edit()[1] = QPointF(9, 9);
    EXPECT_FALSE(copy.sharesWith(source));
    EXPECT_EQ(source, kThree);
    EXPECT_EQ(copy, (std::vector<QPointF> { QPointF(1, 2), QPointF(9, 9), QPointF(5, 6) }));
}

TEST(PointListTest, EachChangeLeavesTheCopiesAsTheyWere)
{
    struct Case {
        std::string name;
        std::function<void(PointList&)> change;
        std::vector<QPointF> expected;
    };
    const std::vector<Case> cases {
        { "push_back", [](PointList& p) { p.push_back(QPointF(7, 8)); },
            { QPointF(1, 2), QPointF(3, 4), QPointF(5, 6), QPointF(7, 8) } },
        { "emplace_back", [](PointList& p) { p.emplace_back(7, 8); },
            { QPointF(1, 2), QPointF(3, 4), QPointF(5, 6), QPointF(7, 8) } },
        { "resize", [](PointList& p) { p.resize(1); }, { QPointF(1, 2) } },
        { "clear", [](PointList& p) { p.clear(); }, {} },
        { "assign", [](PointList& p) { p.assign(kThree.begin(), kThree.begin() + 2); },
            { QPointF(1, 2), QPointF(3, 4) } },
        { "assigned a list", [](PointList& p) { p = { QPointF(0, 1) }; }, { QPointF(0, 1) } },
        { "edited in place",
            [](PointList& p) {
                // The range is evaluated once, so edit() runs a single time, before the first
                // point is moved.
                for (QPointF& point : p.edit())
                    point += QPointF(1, 1);
            },
            { QPointF(2, 3), QPointF(4, 5), QPointF(6, 7) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case: a change that fails to separate first would show up in kept.
        const PointList kept(kThree);
        PointList changed = kept;
        c.change(changed);
        EXPECT_EQ(changed, c.expected);
        EXPECT_EQ(kept, kThree);
        EXPECT_FALSE(changed.sharesWith(kept));
    }
}

TEST(PointListTest, AListOfItsOwnIsChangedInPlace)
{
    PointList points(kThree);
    const QPointF* before = points.data();
    points.edit()[0] = QPointF(0, 0);
    // The new points are as many as the old, so they fit the storage already there and the address
    // can stay the same.
    points.assign(kThree.begin(), kThree.end());
    EXPECT_EQ(points.data(), before);
    EXPECT_EQ(points, kThree);
}

TEST(PointListTest, AnEmptyListReadsAsAnEmptyVector)
{
    const PointList none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.begin(), none.end());
    const std::vector<QPointF>& asVector = none;
    EXPECT_TRUE(asVector.empty());
    // A list built with nothing and one built from an empty vector must compare equal.
    EXPECT_EQ(none, PointList(std::vector<QPointF> {}));
}

} // namespace
