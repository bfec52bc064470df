/*
 * Drives ZoomManager with a fake window and a manual clock, so that levels, offsets, animations
 * and the life of the background picture can be checked at exact times. A test sets the pointer or
 * frame of the window, asks for a change and reads back the scale, offset and picture. Time stands
 * still by itself: an animation or a delayed drop of the picture goes on only when the clock is
 * moved and zoom.advance() is called after it. Throughout, a canvas point is shown at point *
 * scale + offset.
 */
#include "store/ZoomManager.h"
#include "platform/UtcDateTime.h"

#include "platform/ManualClock.h"
#include "support/FakeZoomWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares with a tolerance, because offsets worked out from a scale or along the curve can carry
// rounding errors.
void expectSize(const QSizeF& actual, double width, double height)
{
    EXPECT_NEAR(actual.width(), width, 1e-9) << "width";
    EXPECT_NEAR(actual.height(), height, 1e-9) << "height";
}

class ZoomManagerTest : public ::testing::Test {
protected:
    // Ticks at 60 Hz on the manual clock for the given seconds, and one tick more.
    void tickFor(double seconds)
    {
        // For 0.3 seconds this is about 18 ticks and one more. The extra tick carries the clock
        // past the end even if the summed intervals fall just short of it.
        const int ticks = int(std::ceil(seconds / ZoomManager::tickInterval)) + 1;
        for (int i = 0; i < ticks; ++i) {
            // The clock moves first, since advance() takes the progress from the time it finds
            // there.
            clock.advance(ZoomManager::tickInterval);
            zoom.advance();
        }
    }

    FakeZoomWindow window;
    // From uptime 0, so that the steps of the tests add up exactly.
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    // Declared after the window and the clock it is built on, so it is also destroyed before them.
    ZoomManager zoom { window, clock };
};

struct LevelCase {
    double level;
    bool zoomOutDisabled;
    double expected;
};

TEST_F(ZoomManagerTest, LevelsAreKeptWithinTheLimits)
{
    // The range is 0.02 to 50, and 1 to 50 while zooming out is disabled. Infinity is cut to 50
    // just as 100 is, whereas a NaN is ignored, as the next test shows.
    const LevelCase cases[] = {
        { 100, false, 50 },
        { 0.001, false, 0.02 },
        { 0.001, true, 1 },
        { 3, false, 3 },
        { 50, true, 50 },
        { std::numeric_limits<double>::infinity(), false, 50 },
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << (c.zoomOutDisabled ? " locked" : ""));
        zoom.setIsZoomOutDisabled(c.zoomOutDisabled);
        zoom.setZoomLevel(c.level, QSizeF(0, 0));
        EXPECT_DOUBLE_EQ(zoom.zoomScale(), c.expected);
    }
}

TEST_F(ZoomManagerTest, ALevelOrOffsetThatIsNotANumberChangesNothing)
{
    // Starts from values other than the defaults, so that an ignored call can be told from one
    // that resets the state.
    zoom.setZoomLevel(2, QSizeF(-10, -20));
    zoom.setZoomLevel(std::nan(""));
    // One bad coordinate rejects the whole call: the valid level 3 is not taken either.
    zoom.setZoomLevel(3, QSizeF(std::nan(""), 0));
    EXPECT_EQ(zoom.zoomScale(), 2);
    expectSize(zoom.zoomOffset(), -10, -20);
}

TEST_F(ZoomManagerTest, ZoomingInKeepsTheCanvasPointUnderThePointer)
{
    window.pointer = QPointF(300, 200);
    zoom.setZoomLevel(2.0);
    EXPECT_EQ(zoom.zoomScale(), 2);
    // From scale 1 at offset 0 the pointer is over canvas point (300, 200), so the offset is 300 -
    // 300 * 2 = -300 and 200 - 200 * 2 = -200.
    expectSize(zoom.zoomOffset(), -300, -200);
    // The canvas point (300, 200) is still shown at the pointer.
    EXPECT_DOUBLE_EQ(300 * zoom.zoomScale() + zoom.zoomOffset().width(), 300);
}

TEST_F(ZoomManagerTest, ZoomingOutBelowOneCentresWhereverThePointerIs)
{
    window.pointer = QPointF(1500, 30);
    zoom.setZoomLevel(0.5);
    // Centring leaves equal margins: (1600 - 800) / 2 = 400 and (1000 - 500) / 2 = 250 for a frame
    // of 1600 by 1000. The pointer at (1500, 30) plays no part.
    expectSize(zoom.zoomOffset(), 400, 250);
    // Locked, the same request anchors at the pointer instead (and the scale stays at 1).
    zoom.setZoomLevel(1, QSizeF(0, 0));
    zoom.setIsZoomOutDisabled(true);
    zoom.setZoomLevel(0.5);
    EXPECT_EQ(zoom.zoomScale(), 1);
    // The level is raised to 1 before the offset is worked out, so anchoring gives 1500 - 1500 * 1
    // = 0.
    expectSize(zoom.zoomOffset(), 0, 0);
}

TEST_F(ZoomManagerTest, ClampingKeepsTheCanvasOverTheWindowOnlyWhileZoomingOutIsDisabled)
{
    window.frame = QSizeF(1000, 800);
    zoom.setZoomScale(2);
    expectSize(zoom.clampOffset(QSizeF(50, -900)), 50, -900);
    zoom.setIsZoomOutDisabled(true);
    // Locked, each offset lies between frame - frame * scale and 0. The width allows -1000 to 0,
    // so 50 becomes 0; the height allows -800 to 0, so -900 becomes -800.
    expectSize(zoom.clampOffset(QSizeF(50, -900)), 0, -800);
    // A given offset is clamped at the new scale.
    zoom.setZoomLevel(3, QSizeF(-5000, -5000));
    // At scale 3 the lower bounds are 1000 - 3000 = -2000 and 800 - 2400 = -1600. The old scale 2
    // would have stopped at -1000 and -800.
    expectSize(zoom.zoomOffset(), -2000, -1600);
    // Without the content view nothing is clamped.
    window.contentView = false;
    expectSize(zoom.clampOffset(QSizeF(50, -5000)), 50, -5000);
}

TEST_F(ZoomManagerTest, TheViewSizeIsTheWindowFrameOfTheMoment)
{
    // Asked before the window exists (a board restored at start-up)...
    window.frame.reset();
    zoom.setZoomLevel(3, QSizeF(-10, -10));
    EXPECT_EQ(zoom.zoomScale(), 1) << "no window: the state stays";
    // The size used as long as the window has no frame.
    expectSize(zoom.viewSize(), 2000, 1000);
    // ... and later with the window and after it moved to a larger screen: its frame each time.
    window.frame = QSizeF(1000, 800);
    zoom.setIsZoomOutDisabled(true);
    zoom.setZoomScale(2);
    expectSize(zoom.clampOffset(QSizeF(-5000, -5000)), -1000, -800);
    window.frame = QSizeF(1600, 1000);
    // Only the frame has changed since the last call, and the bounds follow it: 1600 - 3200 =
    // -1600 and 1000 - 2000 = -1000. A stored size would still give -1000 and -800.
    expectSize(zoom.clampOffset(QSizeF(-5000, -5000)), -1600, -1000);
    expectSize(zoom.viewSize(), 1600, 1000);
}

TEST_F(ZoomManagerTest, ZoomedLevelsAreRememberedAndTakeOnePicture)
{
    window.pointer = QPointF(100, 100);
    zoom.setZoomLevel(2);
    ASSERT_TRUE(zoom.lastZoomState());
    EXPECT_EQ(zoom.lastZoomState()->scale, 2);
    EXPECT_EQ(zoom.capturedBackgroundImage(), window.picture);
    zoom.setZoomLevel(3);
    zoom.setZoomLevel(4, QSizeF(-10, -10));
    EXPECT_EQ(window.captures, 1) << "one picture per zoomed period";
    EXPECT_EQ(zoom.lastZoomState(), (ZoomPosition { 4, QSizeF(-10, -10) }));

    // Exactly 1 at (0, 0) keeps the remembered state.
    zoom.setZoomLevel(1, QSizeF(0, 0));
    // Toggling takes its scale from here, so remembering the unzoomed state would leave it nothing
    // to zoom to.
    EXPECT_EQ(zoom.lastZoomState()->scale, 4);
}

TEST_F(ZoomManagerTest, AnUnzoomedResultTakesNoPicture)
{
    // Taken while unzoomed, a picture would show a frozen screen below the overlay.
    zoom.setZoomLevel(1);
    zoom.setZoomLevel(1, QSizeF(0, 0));
    EXPECT_EQ(window.captures, 0);
    EXPECT_FALSE(zoom.capturedBackgroundImage());
    EXPECT_FALSE(zoom.lastZoomState());
}

TEST_F(ZoomManagerTest, APanCountsAsZoomed)
{
    // The scale is still 1; an offset other than (0, 0) is enough to count as zoomed.
    zoom.setZoomOffset(QSizeF(0, 3));
    EXPECT_TRUE(zoom.isEnabled());
    zoom.setZoomOffset(QSizeF(0, 0));
    EXPECT_FALSE(zoom.isEnabled());
}

struct StepCase {
    double from;
    bool zoomOutDisabled;
    bool increase;
    double expected;
};

TEST_F(ZoomManagerTest, StepsUpAndDown)
{
    // A step is 0.25 and ends within the limits: 8.9 + 0.25 = 9.15 becomes 9, 0.1 - 0.25 becomes
    // 0.02, and 1.1 - 0.25 = 0.85 becomes 1 when locked. Steps stop at 9 although setZoomScale
    // accepts 20, so a step up from 20 comes down to 9.
    const StepCase cases[] = {
        { 8.9, false, true, 9.0 },
        { 9.0, false, true, 9.0 },
        { 20.0, false, true, 9.0 },
        { 1.0, false, true, 1.25 },
        { 0.1, false, false, 0.02 },
        { 1.1, true, false, 1.0 },
        { 1.0, true, false, 1.0 },
        { 2.0, false, false, 1.75 },
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.increase ? " up" : " down"));
        zoom.setIsZoomOutDisabled(c.zoomOutDisabled);
        zoom.setZoomScale(c.from);
        // Created after the starting scale is set, so that it records only what the step itself
        // does.
        QSignalSpy offsets(&zoom, &ZoomManager::zoomOffsetChanged);
        if (c.increase)
            zoom.increaseZoom();
        else
            zoom.decreaseZoom();
        EXPECT_NEAR(zoom.zoomScale(), c.expected, 1e-12);
        if (c.expected == c.from) {
            EXPECT_EQ(offsets.count(), 0) << "no step: nothing happens";
        }
    }
}

TEST_F(ZoomManagerTest, TheEaseOutCurve)
{
    // Fits the cubic curve 1 - (1 - t)^3: at 0.5 that is 1 - 0.125 = 0.875.
    EXPECT_DOUBLE_EQ(ZoomManager::easeOut(0.5), 0.875);
    EXPECT_DOUBLE_EQ(ZoomManager::easeOut(0), 0);
    EXPECT_DOUBLE_EQ(ZoomManager::easeOut(1), 1);
}

TEST_F(ZoomManagerTest, AnAnimatedChangeMovesAlongTheCurveWithTwoAssignmentsPerTick)
{
    QSignalSpy scales(&zoom, &ZoomManager::zoomScaleChanged);
    QSignalSpy offsets(&zoom, &ZoomManager::zoomOffsetChanged);
    // The function is run at once to find the target, then the start is put back for the ticks to
    // move from.
    zoom.executeZoomChanges(0.4, [this] { zoom.setZoomLevel(3, QSizeF(-100, -200)); });
    // Observers saw the target and then the start again; nothing moves before the first tick.
    EXPECT_EQ(zoom.zoomScale(), 1);
    EXPECT_TRUE(zoom.isAnimating());
    // Drops the signals from setting up, so that the counts below belong to a single tick.
    scales.clear();
    offsets.clear();

    clock.advance(0.2);
    zoom.advance();
    // Half of the 0.4 seconds has passed, which the curve turns into 0.875 of the way: 1 + 2 *
    // 0.875 = 2.75.
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1 + 2 * 0.875);
    expectSize(zoom.zoomOffset(), -100 * 0.875, -200 * 0.875);
    EXPECT_EQ(scales.count(), 1);
    EXPECT_EQ(offsets.count(), 1);

    clock.advance(0.2);
    zoom.advance();
    EXPECT_EQ(zoom.zoomScale(), 3);
    expectSize(zoom.zoomOffset(), -100, -200);
    EXPECT_FALSE(zoom.isAnimating());
}

TEST_F(ZoomManagerTest, PerformanceModeIsRaisedOnlyWhileTheAnimationIsSetUp)
{
    QSignalSpy modes(&zoom, &ZoomManager::isPerformanceModeActiveChanged);
    zoom.executeZoomChanges(0.4, [this] { zoom.setZoomScale(2); });
    // Both signals arrive before executeZoomChanges returns, thus before the first tick.
    ASSERT_EQ(modes.count(), 2);
    EXPECT_TRUE(modes.at(0).at(0).toBool());
    EXPECT_FALSE(modes.at(1).at(0).toBool());
    EXPECT_FALSE(zoom.isPerformanceModeActive());
}

TEST_F(ZoomManagerTest, TinyChangesAreDroppedAndTheCompletionRunsAtOnce)
{
    int completions = 0;
    // The change of 0.05 is too small to animate and is not applied either: the offset stays at 0.
    // The completion must still run, or a caller waiting for it would hang.
    zoom.executeZoomChanges(
        0.4, [this] { zoom.setZoomOffset(QSizeF(0.05, 0)); }, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    expectSize(zoom.zoomOffset(), 0, 0);
    EXPECT_FALSE(zoom.isAnimating());
}

TEST_F(ZoomManagerTest, WithoutTheEffectTheEndIsAppliedAtOnceAndThePictureGoesSoonAfter)
{
    zoom.setZoomEffectEnabled(false);
    int completions = 0;
    zoom.executeZoomChanges(
        0.4, [this] { zoom.setZoomLevel(2, QSizeF(-5, -5)); },
        [&] {
            ++completions;
            EXPECT_EQ(zoom.zoomScale(), 2) << "the end state comes before the completion";
        });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(zoom.isAnimating());
    EXPECT_TRUE(zoom.capturedBackgroundImage());

    zoom.executeZoomChanges(0.4, [this] { zoom.setZoomLevel(1, QSizeF(0, 0)); });
    EXPECT_EQ(zoom.zoomScale(), 1);
    // The picture outlives the zoom by about 0.1 seconds: it is there after 0.09 and gone after
    // 0.09 + 0.02 = 0.11.
    clock.advance(0.09);
    zoom.advance();
    EXPECT_TRUE(zoom.capturedBackgroundImage());
    clock.advance(0.02);
    zoom.advance();
    EXPECT_FALSE(zoom.capturedBackgroundImage());
}

TEST_F(ZoomManagerTest, TogglingZoomsAtThePointerAndBackAndDropsThePictureAfterwards)
{
    window.pointer = QPointF(300, 200);
    // With no remembered state, toggling zooms to 2 around the pointer.
    zoom.toggleZoom();
    EXPECT_TRUE(zoom.capturedBackgroundImage()) << "taken before the animation starts";
    tickFor(0.3);
    EXPECT_EQ(zoom.zoomScale(), 2);
    expectSize(zoom.zoomOffset(), -300, -200);

    zoom.toggleZoom();
    tickFor(0.3);
    EXPECT_EQ(zoom.zoomScale(), 1);
    expectSize(zoom.zoomOffset(), 0, 0);
    EXPECT_TRUE(zoom.capturedBackgroundImage()) << "kept for one more duration";
    tickFor(0.3);
    EXPECT_FALSE(zoom.capturedBackgroundImage());

    // Only the remembered scale returns; the offset follows the pointer as it is now.
    window.pointer = QPointF(100, 50);
    zoom.toggleZoom();
    tickFor(0.3);
    EXPECT_EQ(zoom.zoomScale(), 2);
    expectSize(zoom.zoomOffset(), -100, -50);
    // The first picture was dropped after zooming out, so the second zoomed period took its own.
    EXPECT_EQ(window.captures, 2);
}

TEST_F(ZoomManagerTest, TogglingNeedsTheWindow)
{
    window.frame.reset();
    zoom.toggleZoom();
    EXPECT_FALSE(zoom.isAnimating());
    EXPECT_EQ(zoom.zoomScale(), 1);
}

TEST_F(ZoomManagerTest, ZoomingInAgainBeforeTheDropKeepsThePicture)
{
    zoom.toggleZoom();
    tickFor(0.3);
    zoom.toggleZoom();
    tickFor(0.3);
    // Within the delay of the drop, zoom in again: the canvas stays zoomed with its picture.
    zoom.toggleZoom();
    tickFor(0.3);
    EXPECT_EQ(zoom.zoomScale(), 2);
    EXPECT_TRUE(zoom.capturedBackgroundImage());
    // Runs well past the time at which the drop set up by zooming out was due; that drop must not
    // take the picture of the new zoom.
    tickFor(1);
    EXPECT_TRUE(zoom.capturedBackgroundImage());
}

TEST_F(ZoomManagerTest, ANewerChangeTakesOverFromTheRunningOne)
{
    int firstCompletions = 0;
    zoom.executeZoomChanges(
        0.4, [this] { zoom.setZoomLevel(4, QSizeF(-400, -400)); }, [&] { ++firstCompletions; });
    tickFor(0.05);
    const double reached = zoom.zoomScale();
    // A shorter change started during the longer one: it ends last in what the user sees.
    zoom.executeZoomChanges(0.3, [this] { zoom.setZoomLevel(1, QSizeF(0, 0)); });
    // The replaced change completes at the moment it is taken over, and the last check shows that
    // it does not complete a second time.
    EXPECT_EQ(firstCompletions, 1);
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), reached) << "it starts where the first one stood";
    tickFor(1);
    EXPECT_EQ(zoom.zoomScale(), 1);
    expectSize(zoom.zoomOffset(), 0, 0);
    EXPECT_EQ(firstCompletions, 1);
}

TEST_F(ZoomManagerTest, APictureThatComesAfterTheZoomEndedIsNotKept)
{
    // Requests now wait in window.pending until deliver() answers them.
    window.deferPictures = true;
    zoom.setZoomLevel(2, QSizeF(-1, -1));
    ASSERT_EQ(window.pending.size(), 1u);
    zoom.setZoomLevel(3, QSizeF(-1, -1));
    EXPECT_EQ(window.captures, 1) << "one request at a time";

    // Ends the zoom while the picture is still on its way, so the late delivery finds nothing to
    // belong to.
    zoom.resetZoom();
    window.deliver(FakeZoomWindow::makePicture());
    EXPECT_FALSE(zoom.capturedBackgroundImage());

    // A failed picture is asked for again by the next zoomed level.
    zoom.setZoomLevel(2, QSizeF(-1, -1));
    // A null picture stands for a failed capture. It also ends the open request, without which
    // level 2.5 could not ask again.
    window.deliver(nullptr);
    EXPECT_FALSE(zoom.capturedBackgroundImage());
    zoom.setZoomLevel(2.5, QSizeF(-1, -1));
    const std::shared_ptr<const QImage> picture = FakeZoomWindow::makePicture();
    window.deliver(picture);
    EXPECT_EQ(zoom.capturedBackgroundImage(), picture);
}

TEST_F(ZoomManagerTest, ResettingStopsTheAnimationAndForgetsThePicture)
{
    zoom.toggleZoom();
    tickFor(0.1);
    // Created while the animation runs, so its one signal is the stop.
    QSignalSpy animating(&zoom, &ZoomManager::isAnimatingChanged);
    zoom.resetZoom();
    EXPECT_FALSE(zoom.isAnimating());
    EXPECT_EQ(animating.count(), 1);
    EXPECT_FALSE(zoom.capturedBackgroundImage());
    // Ticks after the reset must not carry on the stopped animation.
    tickFor(0.5);
    EXPECT_EQ(zoom.position(), (ZoomPosition { 1, QSizeF(0, 0) }));
}

TEST_F(ZoomManagerTest, AnimatingTheOffsetLeavesItUnclamped)
{
    zoom.setIsZoomOutDisabled(true);
    zoom.setZoomScale(2);
    // Locked at scale 2, clampOffset would cut both values to 0; updateOffset animates to them as
    // given.
    zoom.updateOffset(QSizeF(500, 500));
    tickFor(0.4);
    expectSize(zoom.zoomOffset(), 500, 500);
}

} // namespace
