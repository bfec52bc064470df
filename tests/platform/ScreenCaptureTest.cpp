#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The tests run on the offscreen platform: no X11 display, so the session's capture is the one
// that reports every capture as unavailable, once, without touching the window.
TEST(ScreenCaptureTest, WithoutAnX11DisplayEveryCaptureIsUnavailable)
{
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    ASSERT_TRUE(capture);
    EXPECT_FALSE(capture->isAvailable());

    QWindow overlay;
    overlay.setGeometry(0, 0, 200, 100);
    overlay.show();

    int calls = 0;
    std::optional<Error> failure;
    const auto record = [&](Expected<QImage> result) {
        ++calls;
        ASSERT_FALSE(result);
        failure = result.error();
    };

    capture->captureBelow(&overlay, QRect(10, 10, 50, 40), record);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, QStringLiteral("ScreenCapture"));
    EXPECT_EQ(failure->code, ScreenCaptureError::unavailable);
    EXPECT_FALSE(failure->message.isEmpty());
    EXPECT_TRUE(overlay.isVisible()); // never taken off the screen for nothing

    capture->captureWindow(&overlay, QRect(10, 10, 50, 40), record);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(failure->code, ScreenCaptureError::unavailable);

    capture->captureBelow(nullptr, QRect(), record);
    EXPECT_EQ(calls, 3);
}

} // namespace
