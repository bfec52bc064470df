/*
 * Checks which sidebar folders are expanded after a change of the renaming state. The helper
 * empties the expanded set, hands the state to handleRenamingStateChange together with the current
 * boards and returns what that call left in the UI manager, so no expectation depends on the one
 * before it.
 */
#include "ui/layers/SidebarRenaming.h"

#include "LayersTestSupport.h"

namespace {

class SidebarRenamingTest : public LayersTest {
protected:
    std::set<QString> expandedAfter(const std::optional<RenamingState>& state)
    {
        ui.setExpandedFolders({});
        handleRenamingStateChange(state, boards->boards(), ui);
        return ui.expandedFolders();
    }
};

TEST_F(SidebarRenamingTest, StartingARenameOpensTheFoldersAboveTheRenamedItem)
{
    ASSERT_TRUE(boards->createFolder(QStringLiteral("a"), QString()));
    ASSERT_TRUE(boards->createFolder(QStringLiteral("b"), QStringLiteral("a")));
    ASSERT_TRUE(boards->createFolder(QStringLiteral("c"), QStringLiteral("a/b")));
    endEvent();
    const Board board = create(QStringLiteral("a/b/Plan"));
    // Folders are held by full path. Renaming folder a/b/c expects the same two as the board
    // a/b/Plan: c is the item being renamed, so it is not opened itself.
    const std::set<QString> aAndB { QStringLiteral("a"), QStringLiteral("a/b") };
    EXPECT_EQ(expandedAfter(RenamingState { RenamableItem::board(board.id) }), aAndB);
    EXPECT_EQ(
        expandedAfter(RenamingState { RenamableItem::folder(QStringLiteral("a/b/c")) }), aAndB);
    EXPECT_TRUE(expandedAfter(RenamingState { RenamableItem::board(mainBoard.id) }).empty());
    // An id that belongs to no board opens nothing.
    EXPECT_TRUE(expandedAfter(RenamingState { RenamableItem::board(QUuid::createUuid()) }).empty());
    EXPECT_TRUE(
        expandedAfter(RenamingState { RenamableItem::annotation(QUuid::createUuid()) }).empty());
    EXPECT_TRUE(expandedAfter(std::nullopt).empty());
}

} // namespace
