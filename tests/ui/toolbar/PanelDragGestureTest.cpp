/*
 * Checks how a press turns into a drag by distance, which translation each step returns, and that
 * the application's override cursor is given back however the drag ends. The gesture is fed bare
 * points, so no widget or event is needed.
 */
#include "ui/toolbar/PanelDragGesture.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// The override cursor belongs to the whole application and is null when nobody has set one, so a
// gesture that forgets to restore it would also spoil the tests after it.
bool showsClosedHand()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::ClosedHandCursor;
}

TEST(PanelDragGesture, APressBecomesADragOnlyPastTheThresholdAndShowsTheHandWhileItLasts)
{
    PanelDragGesture drag(10);
    drag.press(QPointF(100, 100));
    EXPECT_FALSE(drag.move(QPointF(106, 107)).has_value()) << "9.2 points from the press";
    EXPECT_FALSE(showsClosedHand());
    // 6² + 8² = 100, exactly 10 points, so reaching the threshold is enough. The translation
    // counts from the press, not from where the threshold was met.
    EXPECT_EQ(drag.move(QPointF(106, 108)), QPointF(6, 8));
    EXPECT_TRUE(drag.isDragging());
    EXPECT_TRUE(showsClosedHand());
    // Back near the press, it stays a drag.
    EXPECT_EQ(drag.move(QPointF(101, 100)), QPointF(1, 0));
    EXPECT_EQ(drag.release(QPointF(130, 90)), QPointF(30, -10));
    EXPECT_FALSE(drag.isPressed());
    EXPECT_FALSE(drag.isDragging());
    EXPECT_FALSE(showsClosedHand());
}

TEST(PanelDragGesture, AClickOrAMoveWithoutAPressIsNoDrag)
{
    PanelDragGesture drag(10);
    EXPECT_FALSE(drag.move(QPointF(50, 50)).has_value());
    EXPECT_FALSE(drag.release(QPointF(50, 50)).has_value());
    drag.press(QPointF(0, 0));
    EXPECT_FALSE(drag.release(QPointF(3, 3)).has_value());
    EXPECT_FALSE(drag.move(QPointF(40, 40)).has_value()) << "the press ended with the click";
}

TEST(PanelDragGesture, CancellingOrGoingMidDragGivesTheCursorBack)
{
    {
        PanelDragGesture drag(10);
        drag.press(QPointF(0, 0));
        ASSERT_TRUE(drag.move(QPointF(20, 0)).has_value());
        drag.cancel();
        EXPECT_FALSE(showsClosedHand());
        EXPECT_FALSE(drag.release(QPointF(40, 0)).has_value());
    }
    {
        // The gesture is destroyed at the end of this block with its drag still running, so its
        // destructor has to restore the cursor.
        PanelDragGesture drag(10);
        drag.press(QPointF(0, 0));
        ASSERT_TRUE(drag.move(QPointF(20, 0)).has_value());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
