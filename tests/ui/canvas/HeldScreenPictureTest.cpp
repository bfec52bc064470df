/*
 * Checks that one capture of the whole desktop serves the grabs made until forget(), each getting
 * its own rectangle cut out of it. The tests play both sides: grabInto() asks for a rectangle and
 * collects what arrives, while HoldingCapture keeps the completion of each captureBelow() call. A
 * test moves on by calling a kept completion with a picture or an error, so what it expects before
 * that call describes grabs that are still waiting.
 */
#include "ui/canvas/HeldScreenPicture.h"
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A capture that holds each completion until the test answers it, and records the rectangles
// it was asked for.
class HoldingCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    // The completion is stored instead of called, so the capture stays under way until a test
    // calls the stored entry. The same index in the three vectors belongs to the same request.
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override
    {
        windows.push_back(window);
        rects.push_back(rect);
        held.push_back(std::move(done));
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override
    {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable, "not here"));
    }

    std::vector<QWindow*> windows;
    std::vector<QRect> rects;
    std::vector<Completion> held;
};

// The rectangle around all screens. It starts out null, and uniting a null rectangle with another
// gives the other, so the first screen's geometry is taken as it is.
QRect desktopRect()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// The whole desktop at twice its size: its left half red, its right half blue.
QImage desktopPicture()
{
    const QRect desktop = desktopRect();
    QImage picture(desktop.size() * 2, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, desktop.width(), picture.height(), Qt::red);
    // At twice the size, half of the picture is desktop.width() pixels wide. For a desktop 800
    // wide the picture has 1600 columns: 0 to 799 are red, 800 to 1599 blue.
    painter.fillRect(desktop.width(), 0, desktop.width(), picture.height(), Qt::blue);
    return picture;
}

class HeldScreenPictureTest : public ::testing::Test {
protected:
    // Grabs the rectangle; the picture it got lands in the vector once it comes.
    void grabInto(const QRect& rect, std::vector<QImage>& got)
    {
        // The vector is captured by reference, so it has to outlive every call of this callback.
        held.grab()(rect, [&got](QImage picture) { got.push_back(std::move(picture)); });
    }

    // The order of these members matters: held is built on capture, and left and right are worked
    // out from desktop.
    HoldingCapture capture;
    HeldScreenPicture held { capture };
    const QRect desktop = desktopRect();
    const QRect left = QRect(desktop.topLeft() + QPoint(10, 10), QSize(21, 21));
    // topRight() is the last column inside the rectangle. On a desktop from 0 to 799 this one
    // starts at 759 and ends at 779, well inside the blue half.
    const QRect right = QRect(desktop.topRight() + QPoint(-40, 10), QSize(21, 21));
};

TEST_F(HeldScreenPictureTest, OnePictureOfTheWholeDesktopServesEveryGrabUntilForgotten)
{
    std::vector<QImage> got;
    grabInto(left, got);
    grabInto(right, got);
    ASSERT_EQ(capture.held.size(), 1u) << "the second grab waits for the same picture";
    EXPECT_EQ(capture.rects.front(), desktop);
    EXPECT_EQ(capture.windows.front(), nullptr) << "the screen as the user sees it";
    EXPECT_TRUE(got.empty());

    capture.held.front()(desktopPicture());
    ASSERT_EQ(got.size(), 2u);
    // 21 desktop units at twice the size are 42 pixels, which makes 41 the last row and column
    // checked below.
    EXPECT_EQ(got[0].size(), QSize(42, 42));
    EXPECT_EQ(got[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(got[1].pixelColor(41, 41), QColor(Qt::blue));

    grabInto(right, got);
    EXPECT_EQ(capture.held.size(), 1u) << "answered from the held picture";
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].pixelColor(0, 0), QColor(Qt::blue));

    held.forget();
    grabInto(left, got);
    EXPECT_EQ(capture.held.size(), 2u) << "a new picture after forget()";
}

TEST_F(HeldScreenPictureTest, APictureForgottenWhileTakenIsDroppedAndTakenAgainForNewGrabs)
{
    std::vector<QImage> before;
    std::vector<QImage> after;
    grabInto(left, before);
    held.forget();
    ASSERT_EQ(before.size(), 1u) << "a grab waiting at forget() gets no picture";
    EXPECT_TRUE(before.front().isNull());

    // Nobody waits: the late picture is dropped and none is taken again.
    capture.held.front()(desktopPicture());
    EXPECT_EQ(capture.held.size(), 1u);

    grabInto(left, after);
    ASSERT_EQ(capture.held.size(), 2u);
    // This answers the grab of left with a null picture, but the capture begun for it is still
    // running. The next grab waits for that one to end. Its picture dates from before forget(), so
    // it is dropped and a third capture serves the grab.
    held.forget();
    grabInto(right, after);
    EXPECT_EQ(capture.held.size(), 2u) << "still being taken";
    capture.held[1](desktopPicture());
    ASSERT_EQ(capture.held.size(), 3u) << "taken again for the grab asked after forget()";
    capture.held[2](desktopPicture());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[0].isNull());
    EXPECT_EQ(after[1].pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(HeldScreenPictureTest, WithoutAPictureGrabsGetNoneAndTheFailureIsToldOnce)
{
    QSignalSpy failed(&held, &HeldScreenPicture::failed);
    std::vector<QImage> got;
    grabInto(left, got);
    grabInto(right, got);
    capture.held.front()(ScreenCaptureError::make(
        ScreenCaptureError::refused, QStringLiteral("The desktop did not allow it")));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].isNull());
    EXPECT_TRUE(got[1].isNull());
    // A failure is kept like a picture: this grab starts no new capture, and the signal count
    // below stays at one for all three grabs.
    grabInto(left, got);
    EXPECT_EQ(capture.held.size(), 1u) << "not asked again until forgotten";
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("The desktop did not allow it"));
}

} // namespace
