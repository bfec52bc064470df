/*
 * Checks which screen holds a point. indexOfFrameContaining works on plain rectangles, so edges,
 * gaps and overlaps are tried without real screens; activeScreen is then tried with the real
 * pointer, where the platform lets a program move it.
 */
#include "extensions/ScreenExtensions.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct ScreenCase {
    QPointF point;
    std::optional<std::size_t> expected;
};

TEST(ScreenExtensionsTest, FrameHoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes)
{
    // Two screens side by side and one to the left of the origin.
    const std::vector<QRectF> frames { QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024),
        QRectF(-1280, 100, 1280, 800) };
    const ScreenCase cases[] = {
        { { 0, 0 }, 0 },
        { { 1920, 10 }, 1 }, // the shared edge belongs to the screen that starts there
        { { 1919.5, 10 }, 0 },
        { { 3199.9, 1023.9 }, 1 },
        { { 3200, 10 }, std::nullopt },
        { { 10, 1080 }, std::nullopt },
        { { 2000, 1050 }, std::nullopt }, // below the shorter screen
        { { -1280, 100 }, 2 },
        { { -1, 99.9 }, std::nullopt },
        { { -0.001, 500 }, 2 },
    };
    for (const ScreenCase& c : cases)
        EXPECT_EQ(indexOfFrameContaining(c.point, frames), c.expected)
            << c.point.x() << ", " << c.point.y();
}

TEST(ScreenExtensionsTest, FirstListedFrameWinsAndEmptyFramesHoldNothing)
{
    const std::vector<QRectF> overlapping { QRectF(0, 0, 100, 100), QRectF(50, 50, 100, 100) };
    // The point lies in both frames, so the order of the list decides.
    EXPECT_EQ(indexOfFrameContaining({ 60, 60 }, overlapping), 0u);
    // With no width or height, the left edge is also the excluded right edge, so not even the
    // corner point is inside.
    EXPECT_EQ(indexOfFrameContaining({ 0, 0 }, { QRectF(0, 0, 0, 0) }), std::nullopt);
    EXPECT_EQ(indexOfFrameContaining({ 0, 0 }, {}), std::nullopt);
}

TEST(ScreenExtensionsTest, ActiveScreenIsTheScreenUnderThePointer)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QPoint inside = screen->geometry().center();
    QCursor::setPos(inside);
    // Reading the position back tells whether the move took effect; if not, the checks below would
    // say nothing about activeScreen.
    if (QCursor::pos() != inside)
        GTEST_SKIP() << "this platform does not move the pointer";
    EXPECT_EQ(activeScreen(), screen);

    // Far up and left of the primary screen no screen is expected to hold the pointer, and the
    // answer must be null, not a fallback to the primary one.
    QCursor::setPos(screen->geometry().topLeft() - QPoint(50000, 50000));
    EXPECT_EQ(activeScreen(), nullptr);
}

} // namespace
