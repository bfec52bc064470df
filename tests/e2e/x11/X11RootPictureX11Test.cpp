// Runs on a real X server (the end-to-end harness starts one, with and without a compositor):
// the screen read a band of rows at a time is the picture Qt's grab of the same area gives.
#include "platform/X11RootPicture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A window of stripes and a gradient, so that any row or column read out of place shows.
class StripedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(250, 20, 90));
        gradient.setColorAt(1, QColor(10, 200, 240));
        painter.fillRect(rect(), gradient);
        for (int y = 0; y < height(); y += 7)
            painter.fillRect(0, y, width(), 2, QColor(y % 256, 255 - y % 256, 60));
    }
};

} // namespace

TEST(X11RootPictureX11Test, TheScreenReadInBandsIsWhatQtsGrabShows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->connection());
    StripedWindow window;
    window.setGeometry(60, 80, 420, 330);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    struct Case {
        const char* name;
        QRect rect;
    };
    // Heights of whole bands, of bands and some rows more, and below one band.
    const Case cases[] = {
        { "the whole screen", whole },
        { "the window and around it", QRect(37, 50, 501, 301) },
        { "two bands", QRect(0, 64, 333, 256) },
        { "a few rows", QRect(90, 100, 200, 5) },
    };
    for (const Case& c : cases) {
        std::optional<QImage> read;
        QImage grabbed;
        // The screen may change between two looks while windows settle: both are taken again
        // until they agree, within a deadline.
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            read = readRootPicture(x11->connection(), c.rect);
            grabbed = screen->grabWindow(0, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height())
                          .toImage()
                          .convertToFormat(QImage::Format_RGB32);
        } while (read && *read != grabbed && timer.elapsed() < 10000);
        ASSERT_TRUE(read.has_value()) << c.name << ": the test server's screen is read in bands";
        EXPECT_EQ(read->size(), c.rect.size()) << c.name;
        EXPECT_EQ(read->format(), QImage::Format_RGB32) << c.name;
        EXPECT_TRUE(*read == grabbed) << c.name;
    }

    // Outside the screen it is not read at all: Qt's grab decides what that gives.
    EXPECT_FALSE(readRootPicture(x11->connection(), whole.adjusted(0, 0, 1, 0)).has_value());
    EXPECT_FALSE(readRootPicture(x11->connection(), QRect()).has_value());
}
