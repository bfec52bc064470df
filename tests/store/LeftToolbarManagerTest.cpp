/*
 * Tests how the left sidebar's content is chosen and how showing it acts on the interface state in
 * UIManager: visibility, expansion and hovering. Signals and log lines reveal whether a call
 * changed anything.
 */
#include "store/LeftToolbarManager.h"

#include "platform/ManualClock.h"
#include "store/UIManager.h"
#include "support/CategoryLog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class LeftToolbarManagerTest : public ::testing::Test {
protected:
    // The order matters: ui takes clock and left takes ui, and members are built from top to
    // bottom.
    ManualClock clock;
    UIManager ui { clock };
    LeftToolbarManager left { ui };
    CategoryLog log { "app.lumivo.LeftToolbarManager" };
};

TEST_F(LeftToolbarManagerTest, ShowingTheExplorerAlreadyForwardChangesNothing)
{
    QSignalSpy changes(&left, &LeftToolbarManager::contentChanged);
    // Boards is the content at the start, so this is the case without a change.
    left.show(LeftToolbarContent::boards);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(LeftToolbarManagerTest, ShowingWhileTheInterfaceIsHiddenShowsItAndExpandsAnUnpinnedSidebar)
{
    ui.setIsUIVisible(false);
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    left.show(LeftToolbarContent::boards);
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    // The content was boards already, but with the interface hidden the call still counts as a
    // change and is logged.
    EXPECT_EQ(log.lines(),
        QStringList({ "Showing left toolbar with content: boards",
            "Left toolbar content changed to: boards" }));
}

TEST_F(LeftToolbarManagerTest, APinnedSidebarKeepsItsExpansion)
{
    ui.setIsLeftToolbarPinned(true);
    ui.setIsLeftToolbarExpanded(false);
    left.show(LeftToolbarContent::layers);
    EXPECT_EQ(left.content(), LeftToolbarContent::layers);
    EXPECT_FALSE(ui.isLeftToolbarExpanded());
}

TEST_F(LeftToolbarManagerTest, HoveringIsHandedOnOnlyWhenItDiffers)
{
    QSignalSpy uiHovered(&ui, &UIManager::isUIHoveredChanged);
    // False is the starting value, so nothing is passed on.
    left.setIsHovered(false);
    EXPECT_EQ(uiHovered.count(), 0);
    left.setIsHovered(true);
    EXPECT_TRUE(ui.isUIHovered());
    EXPECT_EQ(uiHovered.count(), 1);
}

} // namespace
