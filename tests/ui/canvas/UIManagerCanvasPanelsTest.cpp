/*
 * Checks the adapter through which the canvas reads and changes interface state. Changes made on
 * the manager must show through the panels, with a signal where one is expected, and changes made
 * on the panels must arrive in the manager. Nothing is mocked but the clock.
 */
#include "ui/canvas/UIManagerCanvasPanels.h"

#include "platform/ManualClock.h"
#include "services/CommandPaletteManager.h"
#include "store/UIManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class UIManagerCanvasPanelsTest : public ::testing::Test {
protected:
    // The order matters: each member is built from ones declared above it and is destroyed before
    // them.
    ManualClock clock;
    UIManager uiManager { clock };
    CommandPaletteManager palette { uiManager };
    UIManagerCanvasPanels panels { uiManager, palette };
};

TEST_F(UIManagerCanvasPanelsTest, TheCanvasSeesTheInterfaceStateAsTheUIManagerHoldsIt)
{
    QSignalSpy hovered(&panels, &CanvasPanels::isUIHoveredChanged);
    uiManager.setIsUIHovered(true);
    EXPECT_TRUE(panels.isUIHovered());
    ASSERT_EQ(hovered.count(), 1);
    EXPECT_TRUE(hovered.front().front().toBool());

    uiManager.setFocusedElement(FocusedElement::layersExplorer);
    EXPECT_TRUE(panels.hasFocusedElement());
    panels.clearFocusedElement();
    EXPECT_EQ(uiManager.focusedElement(), FocusedElement::none);
}

TEST_F(UIManagerCanvasPanelsTest, DraggedIdsGoBothWays)
{
    // The panels use a QSet and the manager a std::set, so both directions convert.
    panels.setGlobalDragState({ QStringLiteral("A"), QStringLiteral("B") });
    EXPECT_EQ(uiManager.globalDragState(), (std::set<QString> { "A", "B" }));
    uiManager.setGlobalDragState({ QStringLiteral("C") });
    EXPECT_EQ(panels.globalDragState(), QSet<QString> { QStringLiteral("C") });
}

TEST_F(UIManagerCanvasPanelsTest, DrawingTakesTheFocusFromThePanels)
{
    uiManager.setFocusedElement(FocusedElement::boardExplorer);
    // One call has two effects: the annotating flag is set and the focused panel loses its focus.
    panels.setIsAnnotating(true);
    EXPECT_TRUE(uiManager.isAnnotating());
    EXPECT_FALSE(panels.hasFocusedElement());
    EXPECT_FALSE(panels.isPaletteShown());
}

} // namespace
