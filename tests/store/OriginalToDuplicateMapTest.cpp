/*
 * Tests a two-way lookup between an original's id and the id of its latest copy.
 */
#include "store/OriginalToDuplicateMap.h"

#include <gtest/gtest.h>

namespace {

TEST(OriginalToDuplicateMapTest, LeadsBothWaysForTheLatestCopyOnly)
{
    const QUuid original = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid otherCopy = QUuid::createUuid();
    OriginalToDuplicateMap map;
    EXPECT_EQ(map.duplicateOf(original), std::nullopt);

    map.insert(original, first);
    map.insert(other, otherCopy);
    EXPECT_EQ(map.duplicateOf(original), first);
    EXPECT_EQ(map.originalOf(first), original);

    map.insert(original, second); // a later copy replaces the entry
    EXPECT_EQ(map.duplicateOf(original), second);
    EXPECT_EQ(map.originalOf(second), original);
    // Replacing the entry also has to remove the old copy's way back, or the first copy would
    // still lead to the original.
    EXPECT_EQ(map.originalOf(first), std::nullopt);
    EXPECT_EQ(map.originalOf(otherCopy), other);
    // Entries count originals, not copies: three inserts leave two.
    EXPECT_EQ(map.size(), 2);
}

} // namespace
