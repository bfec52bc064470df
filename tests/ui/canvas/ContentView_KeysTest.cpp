/*
 * Feeds keys, modifiers, the middle button and the wheel to the canvas view and checks the tool,
 * the zoom and the key state they leave. Some keys go through the window as real events, while
 * others are passed straight to the view's handlers, whose result tells whether the key was
 * consumed or goes on to the rest of the program. Holding Space lends the hand tool and remembers
 * the earlier one, so the tests follow that tool until it is given back. The gesture keeps key
 * states of its own, which must agree with the view's.
 */
#include "ui/canvas/ContentViewTestSupport.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class KeysTest : public ContentViewTest {
protected:
    // Calls the handler without sending an event, so a test can read its answer: true means the
    // canvas used the key up.
    bool keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return view->handleKeyDown(event);
    }
    bool keyUp(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        const QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        return view->handleKeyUp(event);
    }
    // One wheel notch on the canvas with Ctrl held: positive turns it away from the user.
    void ctrlWheel(int notches)
    {
        // Qt counts 120 units of angle to one notch of an ordinary wheel. The pixel distance is
        // left empty, as it is for such a wheel.
        QWheelEvent event(QPointF(500, 400), QPointF(500, 400), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&canvas(), &event);
    }
};

TEST_F(KeysTest, SpaceHeldIsTheHandToolAndItsReleaseGivesTheToolBack)
{
    useTool(AnnotationType::pen);
    // Sent through the window, the key takes the path of real input. The handle has to be there
    // for that, hence the check.
    QWindow* overlay = view->windowHandle();
    ASSERT_NE(overlay, nullptr);
    QTest::keyPress(overlay, Qt::Key_Space);
    EXPECT_EQ(store->currentTool(), AnnotationType::hand);
    EXPECT_EQ(view->savedToolBeforeSpacePress(), AnnotationType::pen);
    QTest::keyRelease(overlay, Qt::Key_Space);
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    EXPECT_FALSE(view->savedToolBeforeSpacePress());

    // The press is the canvas's own; the release goes on to the rest of the program.
    EXPECT_TRUE(keyDown(Qt::Key_Space));
    EXPECT_FALSE(keyUp(Qt::Key_Space));
}

TEST_F(KeysTest, ReleasingSpaceDuringAPanKeepsTheHandUntilTheButtonComesUp)
{
    zoom.setZoomLevel(2, QSizeF(-200, -200));
    useTool(AnnotationType::rectangle);
    keyDown(Qt::Key_Space);
    press({ 400, 400 });
    moveTo({ 450, 400 });
    // Space comes up while the button is still down. Giving the tool back at this point would
    // change tools in the middle of the pan, so it waits for the release.
    keyUp(Qt::Key_Space);
    EXPECT_EQ(store->currentTool(), AnnotationType::hand);
    release({ 450, 400 });
    EXPECT_EQ(store->currentTool(), AnnotationType::rectangle);
    EXPECT_TRUE(store->annotations().empty());
    // The pan went 50 points to the right: -200 + 50 = -150.
    EXPECT_DOUBLE_EQ(zoom.zoomOffset().width(), -150);
}

TEST_F(KeysTest, SpaceWhileDrawingMovesTheShapeInsteadOfGrowingIt)
{
    useTool(AnnotationType::rectangle);
    press({ 100, 100 });
    moveTo({ 200, 150 });
    EXPECT_TRUE(keyDown(Qt::Key_Space)) << "consumed during a drag";
    EXPECT_EQ(store->currentTool(), AnnotationType::rectangle);
    moveTo({ 250, 170 });
    // The pointer went 50 right and 20 down, so the box moves from (100, 100) to (150, 120) and
    // keeps its 100 by 50.
    EXPECT_EQ(store->currentAnnotation()->bounds, QRectF(150, 120, 100, 50));
    keyUp(Qt::Key_Space);
    moveTo({ 300, 200 });
    release({ 300, 200 });
    ASSERT_EQ(store->annotations().size(), 1u);
    // With Space up the drag sizes the box again from its moved corner: 300 - 150 = 150 wide and
    // 200 - 120 = 80 high.
    EXPECT_EQ(store->annotations().front().bounds, QRectF(150, 120, 150, 80));
}

TEST_F(KeysTest, SuperWithAltHoldsTheControlKeyAlone)
{
    // The two keys together stand for one, so Alt must not be reported as the option key as well.
    // Super alone, further down, counts as neither.
    view->handleFlagsChanged(Qt::MetaModifier | Qt::AltModifier);
    EXPECT_TRUE(view->isControlKeyPressed());
    EXPECT_TRUE(viewGesture().isControlKeyPressed());
    EXPECT_FALSE(view->isOptionKeyPressed()) << "Alt is part of the control key here";

    view->handleFlagsChanged(Qt::MetaModifier);
    EXPECT_FALSE(view->isControlKeyPressed() || view->isOptionKeyPressed());
    EXPECT_FALSE(viewGesture().isControlKeyPressed());
}

TEST_F(KeysTest, EscapeWithAModifierClearsTheKeysAndPlainEscapeGoesOn)
{
    useTool(AnnotationType::pen);
    // Space is held once, before the loop. The first Escape already lets it go, and the later
    // passes check the other modifiers.
    keyDown(Qt::Key_Space);
    for (const Qt::KeyboardModifiers modifier :
        { Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
            Qt::KeyboardModifiers(Qt::AltModifier), Qt::MetaModifier | Qt::AltModifier }) {
        view->handleFlagsChanged(modifier);
        EXPECT_TRUE(keyDown(Qt::Key_Escape, modifier));
        EXPECT_FALSE(view->isShiftKeyPressed() || view->isCommandKeyPressed()
            || view->isOptionKeyPressed() || view->isControlKeyPressed());
        EXPECT_FALSE(viewGesture().isShiftKeyPressed() || viewGesture().isCommandKeyPressed()
            || viewGesture().isControlKeyPressed());
    }
    EXPECT_EQ(store->currentTool(), AnnotationType::pen) << "the Space-held tool came back";
    EXPECT_FALSE(view->isSpaceKeyPressed());
    // Without a modifier the same key is not consumed, so the rest of the program can act on it.
    EXPECT_FALSE(keyDown(Qt::Key_Escape));
}

TEST_F(KeysTest, AnyOtherKeyLetsSpaceGoAndPassesOn)
{
    useTool(AnnotationType::hand);
    keyDown(Qt::Key_Space);
    EXPECT_TRUE(view->isSpaceKeyPressed());
    // The key is passed on, and Space is let go although its release was never seen.
    EXPECT_FALSE(keyDown(Qt::Key_P));
    EXPECT_FALSE(view->isSpaceKeyPressed());
}

TEST_F(KeysTest, TheMiddleButtonPansAndLeavesTheToolAsItWas)
{
    zoom.setZoomLevel(2, QSizeF(-300, -300));
    useTool(AnnotationType::arrow);
    drag({ { 400, 400 }, { 420, 400 }, { 440, 410 } }, Qt::MiddleButton);
    // The drag covers 40 across and 10 down: -300 + 40 = -260 and -300 + 10 = -290.
    EXPECT_DOUBLE_EQ(zoom.zoomOffset().width(), -260);
    EXPECT_DOUBLE_EQ(zoom.zoomOffset().height(), -290);
    EXPECT_EQ(store->currentTool(), AnnotationType::arrow);
    EXPECT_FALSE(view->isMiddleMousePressed());
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(KeysTest, AMiddlePressWhileDrawingKeepsTheTool)
{
    useTool(AnnotationType::arrow);
    press({ 100, 100 });
    moveTo({ 200, 100 });
    // Given to the handler directly, in the form of a notification's details, while the left
    // button is still drawing. Switching to the hand here would break off the arrow, which the
    // release below must still complete.
    view->handleMiddleMouseDown({ { QStringLiteral("location"), QPointF(200, 100) } });
    EXPECT_EQ(store->currentTool(), AnnotationType::arrow);
    EXPECT_FALSE(view->isMiddleMousePressed());
    release({ 220, 100 });
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(KeysTest, CtrlWheelTowardsTheUserZoomsOutAndAwayZoomsIn)
{
    struct Case {
        int notches;
        double scale;
    };
    for (const Case& step : { Case { -1, 1.94 }, Case { 1, 2.06 } }) {
        // Set again for each case, so that both start from 2. One notch then changes the scale by
        // 0.06, that is 3 percent of it, in either direction.
        zoom.setZoomLevel(2, QSizeF(0, 0));
        ctrlWheel(step.notches);
        EXPECT_NEAR(zoom.zoomScale(), step.scale, 1e-12) << step.notches;
    }
}

TEST_F(KeysTest, TheZoomNotificationWithoutItsDetailsDoesNothing)
{
    zoom.setZoomLevel(2, QSizeF(0, 0));
    // The first call lacks the location. The second has it but gives the distance as text, which
    // must not be converted and used as a number.
    view->handleCommandScrollWheel({ { QStringLiteral("deltaY"), 10.0 } });
    view->handleCommandScrollWheel({ { QStringLiteral("deltaY"), QStringLiteral("10") },
        { QStringLiteral("location"), QPointF() } });
    EXPECT_EQ(zoom.zoomScale(), 2);
}

TEST_F(KeysTest, HidingTheOverlayForgetsHeldKeys)
{
    useTool(AnnotationType::pen);
    view->handleFlagsChanged(Qt::ShiftModifier);
    keyDown(Qt::Key_Space);
    // The releases of keys held now may never reach a hidden view. Hiding must let them go itself,
    // and give back the tool that Space had replaced.
    view->hide();
    EXPECT_FALSE(view->isShiftKeyPressed());
    EXPECT_FALSE(view->isSpaceKeyPressed());
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
}

} // namespace
