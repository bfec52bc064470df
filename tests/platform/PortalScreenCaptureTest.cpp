#include "platform/PortalScreenCapture.h"
#include "support/PollUntil.h"

#include <QPainter>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(PortalScreenCaptureTest, ThePictureOfTheDesktopIsCroppedToTheRectangleAtItsScale)
{
    // Two screens side by side, 100 × 50 each, the left one starting at -100; the picture at
    // twice that size, each screen's half painted in its own colour.
    const QRect desktop(-100, 0, 200, 50);
    QImage picture(400, 100, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 100, Qt::red);
    painter.fillRect(200, 0, 200, 100, Qt::blue);
    painter.end();
    struct Case {
        QRect rect;
        QSize size; // none: null picture
        QColor topLeft;
        QColor bottomRight;
    };
    const Case cases[] = {
        { QRect(-100, 0, 100, 50), QSize(200, 100), Qt::red, Qt::red },
        { QRect(0, 0, 100, 50), QSize(200, 100), Qt::blue, Qt::blue },
        { QRect(-10, 10, 20, 5), QSize(40, 10), Qt::red, Qt::blue },
        // Partly off the desktop: only what the desktop shows.
        { QRect(90, 40, 50, 50), QSize(20, 20), Qt::blue, Qt::blue },
        { QRect(500, 500, 10, 10), QSize(), QColor(), QColor() },
    };
    for (const Case& test : cases) {
        const QImage part = PortalScreenCapture::cropToRect(picture, desktop, test.rect);
        SCOPED_TRACE(testing::Message() << test.rect.x() << "," << test.rect.y());
        if (!test.size.isValid()) {
            EXPECT_TRUE(part.isNull());
            continue;
        }
        EXPECT_EQ(part.size(), test.size);
        EXPECT_DOUBLE_EQ(part.devicePixelRatio(), 2.0);
        EXPECT_EQ(part.pixelColor(0, 0), test.topLeft);
        EXPECT_EQ(part.pixelColor(part.width() - 1, part.height() - 1), test.bottomRight);
    }
}

TEST(PortalScreenCaptureTest, WithoutASessionBusCaptureIsUnavailableAndTheWindowStaysShown)
{
    PortalScreenCapture capture(QDBusConnection(QStringLiteral("lumivo-test-no-bus")), nullptr);
    QWindow overlay;
    overlay.setGeometry(0, 0, 200, 100);
    overlay.show();
    std::optional<Expected<QImage>> result;
    capture.captureBelow(&overlay, QRect(0, 0, 10, 10),
        [&](Expected<QImage> picture) { result = std::move(picture); });
    ASSERT_TRUE(pollUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(capture.isAvailable());
    ASSERT_FALSE(result->hasValue());
    EXPECT_EQ(result->error().code, ScreenCaptureError::unavailable);
    EXPECT_TRUE(overlay.isVisible());

    // The window's own pixels need a capture of its window system, which there is none of.
    std::optional<Expected<QImage>> own;
    capture.captureWindow(
        &overlay, QRect(0, 0, 10, 10), [&](Expected<QImage> picture) { own = std::move(picture); });
    ASSERT_TRUE(own && !own->hasValue());
    EXPECT_EQ(own->error().code, ScreenCaptureError::unavailable);
}

} // namespace
