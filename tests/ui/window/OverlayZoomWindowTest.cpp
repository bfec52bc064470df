/*
 * Checks what OverlayZoomWindow tells of the overlay's frame and how it gets a picture of the
 * screen below it. It reads the window from a WindowManager and asks a ScreenCapture for the
 * picture, unless the window already holds a backdrop, which it then hands out instead. A missing
 * window or a failed capture reaches the caller as a null picture.
 */
#include "ui/window/OverlayZoomWindow.h"

#include "platform/Clock.h"
#include "platform/ScreenCapture.h"
#include "store/UIManager.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <gtest/gtest.h>

namespace {

// Hands out a picture of the asked rectangle's size, or fails, and keeps what it was asked.
class FakeCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override
    {
        askedWindow = window;
        askedRect = rect;
        if (fails) {
            // Completion runs before captureBelow returns, so the tests can look at the result on
            // the next line without an event loop. The return below keeps it to one call.
            done(ScreenCaptureError::make(ScreenCaptureError::grabFailed, "no picture"));
            return;
        }
        QImage picture(rect.size(), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        done(picture);
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override
    {
        done(ScreenCaptureError::make(ScreenCaptureError::noWindow, "unused"));
    }

    bool fails = false;
    QWindow* askedWindow = nullptr;
    QRect askedRect;
};

TEST(OverlayZoomWindow, WithoutTheWindowThereIsNoFrameAndNoPicture)
{
    UIManager windowUi(Clock::system());
    WindowManager windows(false, windowUi);
    FakeCapture capture;
    OverlayZoomWindow overlay(windows, &capture);
    EXPECT_FALSE(overlay.frameSize());
    EXPECT_FALSE(overlay.hasContentView());
    // The flag proves that the callback ran: without it, a callback that was dropped would skip
    // the check inside and the test would still pass.
    bool called = false;
    overlay.captureBelow([&](std::shared_ptr<const QImage> picture) {
        called = true;
        EXPECT_FALSE(picture);
    });
    EXPECT_TRUE(called);
}

TEST(OverlayZoomWindow, TheWindowsFrameAndTheScreenBelowItsArea)
{
    UIManager windowUi(Clock::system());
    WindowManager windows(false, windowUi);
    FakeCapture capture;
    OverlayZoomWindow overlay(windows, &capture);
    windows.setupWindow(new QWidget);
    OverlayWindow* window = windows.window();
    window->setGeometry(40, 30, 640, 480);
    EXPECT_EQ(overlay.frameSize(), QSizeF(640, 480));
    EXPECT_TRUE(overlay.hasContentView());

    std::shared_ptr<const QImage> taken;
    overlay.captureBelow([&](std::shared_ptr<const QImage> picture) { taken = picture; });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size(), QSize(640, 480));
    // The rectangle asked for is the window's geometry with its position, not one that starts at
    // zero.
    EXPECT_EQ(capture.askedRect, QRect(40, 30, 640, 480));
    EXPECT_EQ(capture.askedWindow, window->windowHandle());

    capture.fails = true;
    bool called = false;
    overlay.captureBelow([&](std::shared_ptr<const QImage> picture) {
        called = true;
        EXPECT_FALSE(picture);
    });
    EXPECT_TRUE(called);
}

// Without a compositor the overlay shows its backdrop, the screen just before it appeared: that
// is the picture of the screen below, and the overlay is not taken off the screen to look again.
TEST(OverlayZoomWindow, WithoutACompositorTheBackdropIsTheScreenBelow)
{
    UIManager windowUi(Clock::system());
    WindowManager windows(false, windowUi);
    FakeCapture capture;
    // The capture and the compositor check must be in place before setupWindow, which already
    // shows the overlay and takes the backdrop then.
    windows.setScreenCapture(&capture);
    windows.setCompositorCheck([] { return false; });
    OverlayZoomWindow overlay(windows, &capture);
    windows.setupWindow(new QWidget);
    OverlayWindow* window = windows.window();
    ASSERT_FALSE(window->backdrop().isNull()) << "the backdrop was taken as the overlay appeared";
    // Taking the backdrop has set this already, so it is cleared to make a second capture visible.
    capture.askedWindow = nullptr;

    std::shared_ptr<const QImage> taken;
    overlay.captureBelow([&](std::shared_ptr<const QImage> picture) { taken = picture; });
    ASSERT_TRUE(taken);
    // QImage compares size and pixels here, so this holds for a copy of the backdrop too.
    EXPECT_EQ(*taken, window->backdrop());
    EXPECT_EQ(capture.askedWindow, nullptr) << "the overlay was hidden for another picture";
    EXPECT_TRUE(window->isVisible());
}

} // namespace
