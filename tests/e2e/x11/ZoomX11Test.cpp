// Runs on a real X server with a window manager (the end-to-end harness starts both, with and
// without a compositor): the overlay zoomed over another program's window shows the screen below
// it magnified. The pictures go to E2E_OUTPUT, when set, for a developer to look at.
#include "platform/Clock.h"
#include "platform/ScreenCapture.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/StoreCanvasEditing.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "support/CanvasPanelState.h"
#include "ui/canvas/ContentView.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/OverlayZoomWindow.h"
#include "ui/window/WindowManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QImage screenPicture()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The screen once two looks at it in a row are alike: every window on it drawn (the window
// manager's frames too). Empty when it does not settle.
QImage settledScreenPicture()
{
    QImage previous;
    QImage current;
    const bool settled = waitFor([&] {
        current = screenPicture();
        return std::exchange(previous, current) == current;
    });
    return settled ? current : QImage();
}

bool isClose(QRgb a, QRgb b)
{
    constexpr int tolerance = 24;
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The logo drawn: black strokes on white. The root is black, so dark points alone would be seen
// before the logo's window is.
bool showsLogo(const QImage& picture, const QRect& area)
{
    bool dark = false;
    bool light = false;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const int gray = qGray(picture.pixel(x, y));
            dark = dark || gray < 64;
            light = light || gray > 192;
        }
    }
    return dark && light;
}

void keep(const QImage& picture, const QString& name)
{
    const QString folder = qEnvironmentVariable("E2E_OUTPUT");
    if (folder.isEmpty())
        return;
    const QString mode = qEnvironmentVariable("E2E_MODE", QStringLiteral("x11"));
    picture.save(folder + QStringLiteral("/zoom-%1-%2.png").arg(mode, name));
}

// How the zoomed screen compares with the screen before, magnified 2 × about the top-left
// corner: the share of sampled points where it matches, and how many of them show something
// else than the unmagnified screen would.
struct Comparison {
    double matching = 0;
    int changedByMagnifying = 0;
};

Comparison compareMagnified(const QImage& before, const QImage& zoomed)
{
    int samples = 0;
    int matches = 0;
    Comparison result;
    for (int y = 0; y + 1 < zoomed.height(); y += 10) {
        for (int x = 0; x + 1 < zoomed.width(); x += 10) {
            const QRgb expected = before.pixel(x / 2, y / 2);
            ++samples;
            if (isClose(zoomed.pixel(x, y), expected))
                ++matches;
            if (!isClose(before.pixel(x, y), expected))
                ++result.changedByMagnifying;
        }
    }
    result.matching = double(matches) / samples;
    return result;
}

class ZoomX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Another program's window: the picture the zoom must magnify.
        logo.start(QStringLiteral("xlogo"),
            { QStringLiteral("-geometry"), QStringLiteral("300x300+60+60") });
        ASSERT_TRUE(logo.waitForStarted());
        ASSERT_TRUE(waitFor([] { return showsLogo(screenPicture(), QRect(60, 60, 300, 300)); }))
            << "xlogo did not appear";
    }

    void TearDown() override
    {
        logo.terminate();
        if (!logo.waitForFinished(5000))
            logo.kill();
        logo.waitForFinished(5000);
    }

    QProcess logo;
};

TEST_F(ZoomX11Test, TheZoomedOverlayShowsTheScreenBelowMagnified)
{
    // The logo may be seen and then taken away a moment while the window manager frames it:
    // the picture to magnify is a settled one that shows it.
    QImage before;
    const bool logoSettled = waitFor([&before] {
        before = settledScreenPicture();
        return !before.isNull() && showsLogo(before, QRect(60, 60, 300, 300));
    });
    keep(before, QStringLiteral("before"));
    ASSERT_TRUE(logoSettled) << "the screen did not settle with the logo on it";

    std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    UIManager windowUi(Clock::system());
    WindowManager windows(false, windowUi);
    windows.setScreenCapture(capture.get());
    OverlayZoomWindow overlay(windows, capture.get());
    ZoomManager zoom(overlay, Clock::system());
    UndoManager undoManager;
    AnnotationManagerPeers storePeers { .undoManager = undoManager };
    AnnotationManager store(storePeers);
    CanvasPanelState panels;
    StoreCanvasEditing editing(store);
    ContentViewPeers peers {
        .annotationManager = store,
        .zoomManager = zoom,
        .clock = Clock::system(),
        .panels = panels,
        .editing = editing,
        .windowManager = &windows,
    };
    windows.setupWindow(new ContentView(std::move(peers)));
    // The canvas view refers to the store, which goes before the window that holds it.
    const auto dropView = qScopeGuard([&windows] {
        if (OverlayWindow* window = windows.window())
            window->setContentView(nullptr);
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.window()));
    ASSERT_EQ(windows.window()->geometry(), QGuiApplication::primaryScreen()->geometry());

    zoom.setZoomLevel(2, QSizeF(0, 0));
    ASSERT_TRUE(waitFor([&] { return zoom.capturedBackgroundImage() != nullptr; }))
        << "no picture of the screen below the overlay";
    ASSERT_TRUE(windows.window()->isVisible()) << "the overlay came back after the picture";

    Comparison seen;
    QImage zoomed;
    const bool magnified = waitFor([&] {
        zoomed = screenPicture();
        seen = compareMagnified(before, zoomed);
        return seen.matching > 0.95;
    });
    keep(zoomed, QStringLiteral("zoomed"));
    EXPECT_TRUE(magnified) << "only " << seen.matching * 100 << " % of the points match";
    EXPECT_GT(seen.changedByMagnifying, 100) << "the screen must differ from its magnification";

    // A real wheel notch down pans the zoomed canvas up by the lines of one notch.
    const double lines = QApplication::wheelScrollLines();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                  { QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("400"),
                      QStringLiteral("click"), QStringLiteral("5") }),
        0);
    EXPECT_TRUE(waitFor([&] { return zoom.zoomOffset().height() == -lines; }))
        << "offset " << zoom.zoomOffset().height();
}

} // namespace
