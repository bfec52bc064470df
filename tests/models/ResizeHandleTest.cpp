/*
 * Checks which edges each resize handle moves and when two handle records are equal. The y axis
 * runs downward, so top handles move minY and bottom handles move maxY; a corner moves one edge on
 * each axis.
 */
#include "models/ResizeHandle.h"

#include <gtest/gtest.h>

TEST(ResizeHandleTest, EachHandleMovesItsEdges)
{
    struct Case {
        ResizeHandle handle;
        ResizeHandleEdges edges;
    };
    // An edge left out of a row is expected to stay put, so a handle that moves one edge too many
    // also fails.
    const Case cases[] = {
        { ResizeHandle::none, {} },
        { ResizeHandle::left, { .minX = true } },
        { ResizeHandle::right, { .maxX = true } },
        { ResizeHandle::top, { .minY = true } },
        { ResizeHandle::bottom, { .maxY = true } },
        { ResizeHandle::topLeft, { .minX = true, .minY = true } },
        { ResizeHandle::topRight, { .maxX = true, .minY = true } },
        { ResizeHandle::bottomLeft, { .minX = true, .maxY = true } },
        { ResizeHandle::bottomRight, { .maxX = true, .maxY = true } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(movedEdges(c.handle), c.edges) << static_cast<int>(c.handle);
}

TEST(ResizeHandleTest, HandleInfoIsEqualOnlyWithTheSameItemAndHandle)
{
    const QUuid item = QUuid::createUuid();
    const ResizeHandleInfo info { item, ResizeHandle::topLeft };
    EXPECT_EQ(info, (ResizeHandleInfo { item, ResizeHandle::topLeft }));
    EXPECT_NE(info, (ResizeHandleInfo { item, ResizeHandle::topRight }));
    // The new id differs from item, so here the item alone makes the records unequal.
    EXPECT_NE(info, (ResizeHandleInfo { QUuid::createUuid(), ResizeHandle::topLeft }));
}
