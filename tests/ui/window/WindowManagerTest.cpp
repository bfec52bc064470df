/*
 * Takes a WindowManager through set-up, shows, hides, passthrough and captures, and checks the
 * state of the real OverlayWindow after each. The screen frame, the capture and the compositor
 * check are replaced by fakes, so a test decides which screen the next show covers and whether a
 * backdrop is needed. Built with false, the manager shows the window during setupWindow; built
 * with true, it waits for showWindow. Some effects come on a later turn of the event loop, which
 * the tests run by hand or wait for with a time limit.
 */
#include "ui/window/WindowManager.h"
#include "platform/CaptureHold.h"
#include "platform/Clock.h"
#include "platform/ScreenCapture.h"
#include "store/UIManager.h"
#include "ui/window/OverlayWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Hands out a plain picture as the screen below the window, and counts what it was asked.
class FakeCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    void captureBelow(QWindow*, const QRect& rect, Completion done) override
    {
        ++captures;
        QImage picture(rect.size(), QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        // Answers before returning, so a backdrop is in place as soon as the show that asked for
        // it is done.
        done(picture);
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override
    {
        done(ScreenCaptureError::make(ScreenCaptureError::noWindow, "unused"));
    }
    int captures = 0;
};

// Draws nothing and counts its paint events, which tells a frame that was held back from one that
// was drawn.
class PaintCounter final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(WindowManager, AnUnusableScreenFrameGivesTheFallbackFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One frame each with no height, a negative width, a position that is not a number and an
    // endless width. None of them can size a window, so each must lead to 1200 by 800.
    const QRectF frames[] = { QRectF(0, 0, 1440, 0), QRectF(0, 0, -5, 900),
        QRectF(nan, 0, 1440, 900), QRectF(0, 0, std::numeric_limits<double>::infinity(), 900) };
    for (const QRectF& frame : frames) {
        UIManager windowUi(Clock::system());
        WindowManager manager(false, windowUi);
        manager.setupWindow(nullptr);
        // The window is already on the screen from the set-up; the new source takes effect with
        // the showWindow below.
        manager.setScreenFrameSource([frame](QScreen*) { return frame; });
        manager.showWindow();
        EXPECT_EQ(manager.window()->size(), QSize(1200, 800))
            << WindowManager::frameText(frame).toStdString();
        EXPECT_TRUE(manager.isVisible());
    }
    EXPECT_EQ(WindowManager::frameText(WindowManager::fallbackFrame), "(0.0, 0.0, 1200.0, 800.0)");
}

TEST(WindowManager, TheOverlayCoversTheScreenUnderThePointer)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setupWindow(nullptr);
    manager.showWindow();
    EXPECT_EQ(manager.window()->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(manager.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(manager.window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(manager.window()->windowType(), Qt::Tool);
    EXPECT_TRUE(manager.window()->testAttribute(Qt::WA_TranslucentBackground));
}

// Counts the times a widget is hidden, which a final state alone cannot show.
struct HideCounter : QObject {
    explicit HideCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Hide ? 1 : 0;
        // False lets the event go on to the widget, so counting does not change how it hides.
        return false;
    }
    int count = 0;
};

TEST(WindowManager, ALaunchAtLoginKeepsTheWindowHiddenUntilItIsShown)
{
    UIManager windowUi(Clock::system());
    // True stands for the launch at login: neither the set-up nor activateWindow may show the
    // window before showWindow has.
    WindowManager manager(true, windowUi);
    manager.setupWindow(nullptr);
    EXPECT_FALSE(manager.isVisible());
    manager.activateWindow();
    EXPECT_FALSE(manager.isVisible());
    manager.showWindow();
    EXPECT_TRUE(manager.isVisible());
    HideCounter hides(*manager.window());
    manager.activateWindow(); // the end of a start that was handed documents
    EXPECT_TRUE(manager.isVisible());
    EXPECT_EQ(hides.count, 0) << "the shown overlay was hidden and shown again";
}

TEST(WindowManager, PassthroughLetsInputThroughWithoutHidingAndIsAppliedOnEveryAssignment)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setupWindow(nullptr);
    QSignalSpy changed(&manager, &WindowManager::isPassthroughModeChanged);
    manager.setIsPassthroughMode(true);
    EXPECT_TRUE(manager.window()->isTransparentForInput());
    EXPECT_TRUE(manager.isVisible());
    manager.setIsPassthroughMode(true);
    EXPECT_TRUE(manager.window()->isTransparentForInput());
    // Two assignments of the same value give two signals, so a listener cannot take the signal as
    // proof that the mode changed.
    EXPECT_EQ(changed.size(), 2);
    manager.setIsPassthroughMode(false);
    EXPECT_FALSE(manager.window()->isTransparentForInput());
    EXPECT_TRUE(manager.isVisible());
}

TEST(WindowManager, UnderMutterTheOverlayIsFullScreenAndItsFramesWaitInPassthrough)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.useMutterXWaylandRules();
    auto* content = new PaintCounter;
    manager.setupWindow(content);
    OverlayWindow* window = manager.window();
    QCoreApplication::processEvents();
    // mutter lets only a full-screen window cover its top bar, and keeps a tool window below it.
    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    QSignalSpy settled(window, &OverlayWindow::inputRegionSettled);
    manager.setIsPassthroughMode(true);
    ASSERT_TRUE(settled.wait(5000)) << "the pointer input never followed passthrough on";
    EXPECT_TRUE(window->isTransparentForInput());

    // A frame asked for in passthrough is drawn only after the renewed input shape.
    const int before = content->paints;
    // update() just schedules a paint. Outside passthrough the next turn would deliver it, as the
    // end of this test shows; here the count must stay the same after that turn.
    content->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->paints, before);
    QElapsedTimer waited;
    waited.start();
    // Waits in slices of at most 50 ms, so the paint is noticed soon after it comes, and gives up
    // after five seconds instead of hanging.
    while (content->paints == before && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GT(content->paints, before) << "the held frame was never drawn";

    manager.setIsPassthroughMode(false);
    ASSERT_TRUE(settled.wait(5000)) << "the pointer input never followed passthrough off";
    EXPECT_FALSE(window->isTransparentForInput());
    // Outside passthrough a frame is drawn at once.
    const int shown = content->paints;
    content->update();
    QCoreApplication::processEvents();
    EXPECT_GT(content->paints, shown);
}

// Whether the window enters full screen within five seconds (under mutter's rules, once mapped).
bool entersFullScreen(const QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    // Full screen arrives through events, so they must be run while waiting. The state is read
    // once more at the end, and a wait that ran out gives false.
    while (!window.windowState().testFlag(Qt::WindowFullScreen) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return window.windowState().testFlag(Qt::WindowFullScreen);
}

TEST(WindowManager, UnderMutterTheOverlayIsSizedButNeverPlacedSoMutterChoosesItsMonitor)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.useMutterXWaylandRules();
    manager.setupWindow(nullptr);
    // A frame on a monitor to the right of the first. Moving the window there would set WA_Moved,
    // which the loop checks for.
    manager.setScreenFrameSource([](QScreen*) { return QRectF(1920, 0, 1280, 1024); });
    OverlayWindow* window = manager.window();
    // Two rounds, because a place given in the first show would do its harm in the second. The
    // set-up has already shown the window, so each round hides it first to have it mapped anew.
    for (int show = 0; show < 2; ++show) {
        manager.hideWindow();
        manager.showWindow();
        // Qt names a place to the window manager for a window once placed, in every later show.
        EXPECT_FALSE(window->testAttribute(Qt::WA_Moved)) << "show " << show;
        // Mapped in full screen, it would stay on the monitor its frame is on.
        EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen)) << "show " << show;
        EXPECT_TRUE(entersFullScreen(*window))
            << "show " << show << " never entered full screen once mapped";
        EXPECT_TRUE(manager.isVisible());
    }
}

TEST(WindowManager, OnlyAShowOutsidePassthroughRunsTheVisibleCallbackOnTheNextTurn)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setupWindow(nullptr);
    int calls = 0;
    manager.onWindowBecameVisible = [&calls] { ++calls; };
    manager.setIsPassthroughMode(true);
    // The window is already on the screen here and at the show below. Such a show still counts:
    // with passthrough off it runs the callback.
    manager.showWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    manager.setIsPassthroughMode(false);
    manager.showWindow();
    // Still zero right after the call: the callback is queued, so code after showWindow runs
    // before it.
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(WindowManager, ToggleHidesAShownWindowAndShowsAHiddenOne)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.toggleWindow(); // no window: nothing is shown
    EXPECT_FALSE(manager.isVisible());
    manager.setupWindow(nullptr);
    // The set-up has shown the window, so the first toggle hides it.
    manager.toggleWindow();
    EXPECT_FALSE(manager.isVisible());
    manager.toggleWindow();
    EXPECT_TRUE(manager.isVisible());
}

TEST(WindowManager, AnOverlayACaptureTookOffCountsAsShownAndAHideMeanwhileKeepsItOff)
{
    struct Case {
        const char* what;
        std::function<void(WindowManager&)> duringCapture;
        bool shownAfter;
    };
    // While the capture runs the overlay counts as shown, so one toggle means hide and two mean
    // shown again. What counts is the last wish when the capture ends.
    const Case cases[] = {
        { "left alone", nullptr, true },
        { "toggled off", [](WindowManager& manager) { manager.toggleWindow(); }, false },
        { "hidden", [](WindowManager& manager) { manager.hideWindow(); }, false },
        { "toggled off and on again",
            [](WindowManager& manager) {
                manager.toggleWindow();
                manager.toggleWindow();
            },
            true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        UIManager windowUi(Clock::system());
        WindowManager manager(false, windowUi);
        manager.setupWindow(nullptr);
        QWindow* overlay = manager.overlayWindowHandle();
        // Takes the real window off the screen; the manager must go on answering that it is
        // visible.
        ASSERT_TRUE(overlay && CaptureHold::begin(*overlay));
        EXPECT_TRUE(manager.isVisible());
        if (test.duringCapture)
            test.duringCapture(manager);
        CaptureHold::end(overlay);
        // The manager's answer and the widget's real state must agree again once the hold is over.
        EXPECT_EQ(manager.isVisible(), test.shownAfter);
        EXPECT_EQ(manager.window()->isVisible(), test.shownAfter);
    }
}

// A capture below the overlay takes it off the screen and brings it back as it was: on the frame
// it had and with its backdrop, and under mutter in full screen once mapped, as after a show.
TEST(WindowManager, AnOverlayBackFromACaptureIsAsItWasBefore)
{
    for (const bool mutter : { false, true }) {
        SCOPED_TRACE(mutter ? "under mutter" : "elsewhere");
        FakeCapture capture;
        UIManager windowUi(Clock::system());
        WindowManager manager(false, windowUi);
        if (mutter)
            manager.useMutterXWaylandRules();
        manager.setScreenCapture(&capture);
        // Without a compositor each show from hidden takes a backdrop, so a return that went
        // through an ordinary show would raise the capture count.
        manager.setCompositorCheck([] { return false; });
        manager.setScreenFrameSource([](QScreen*) { return QRectF(0, 0, 800, 600); });
        manager.setupWindow(nullptr);
        manager.showWindow();
        OverlayWindow* window = manager.window();
        // Settled on the screen, as the overlay is long before a capture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (mutter) {
            // Full screen can change the geometry, so it must be reached before the frame to
            // compare with is read.
            ASSERT_TRUE(entersFullScreen(*window));
        }
        const QRect frame = window->geometry();
        const int captures = capture.captures;
        // The pointer has moved to another screen meanwhile.
        manager.setScreenFrameSource([](QScreen*) { return QRectF(1920, 0, 1280, 1024); });

        QWindow* overlay = manager.overlayWindowHandle();
        // The hold ends at once: leaving the screen and coming back is all this test needs. A
        // return that asked the source again would land on the 1280 by 1024 frame.
        ASSERT_TRUE(overlay && CaptureHold::begin(*overlay));
        CaptureHold::end(overlay);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(capture.captures, captures) << "the backdrop was captured again";
        if (mutter) {
            EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen))
                << "mapped in full screen, it would stay on the monitor its frame is on";
            EXPECT_TRUE(entersFullScreen(*window)) << "never entered full screen once mapped";
            EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));
        }
        // Read after full screen is back, as the frame before was, so both are measured in the
        // same state.
        EXPECT_EQ(window->geometry(), frame);
    }
}

TEST(WindowManager, EachShowByToggleFlipsTheFocusToggleOnceTheWindowCoversItsNewScreen)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    QRectF frame(0, 0, 1000, 700);
    // The source holds the frame by reference, so assigning to it later moves the pointer's screen
    // for the next show.
    manager.setScreenFrameSource([&frame](QScreen*) { return frame; });
    manager.setupWindow(nullptr);
    std::vector<QSize> sizesAtFlip;
    // The size is read at the moment of the flip. A flip before the resize would record the old
    // 1000 by 700, which a look at the final size would miss.
    QObject::connect(&windowUi, &UIManager::focusToggleChanged, &manager,
        [&] { sizesAtFlip.push_back(manager.window()->size()); });

    manager.toggleWindow(); // hides
    EXPECT_TRUE(sizesAtFlip.empty()) << "hiding asks for no focus refresh";
    frame = QRectF(0, 0, 800, 600); // the pointer is on another, smaller screen now
    manager.toggleWindow();
    // The three toggles show, hide and show again, so two flips are expected, both at 800 by 600.
    manager.toggleWindow();
    manager.toggleWindow();
    EXPECT_EQ(sizesAtFlip, std::vector<QSize>({ QSize(800, 600), QSize(800, 600) }));
    manager.showWindow();
    EXPECT_EQ(sizesAtFlip.size(), 2u) << "only a show by toggling flips it";
}

TEST(WindowManager, WithoutCompositorEachShowFromHiddenCapturesTheScreenFirst)
{
    for (const bool compositor : { true, false }) {
        FakeCapture capture;
        UIManager windowUi(Clock::system());
        // Started hidden, so the set-up shows nothing and the first showWindow is a show from
        // hidden.
        WindowManager manager(true, windowUi);
        manager.setScreenCapture(&capture);
        manager.setCompositorCheck([compositor] { return compositor; });
        manager.setupWindow(nullptr);
        manager.showWindow();
        // Without a compositor the count goes to 1 here, stays there for the repeated show, and
        // reaches 2 with the show after the hide. With one it stays 0 and the backdrop stays null.
        EXPECT_EQ(capture.captures, compositor ? 0 : 1);
        EXPECT_EQ(manager.window()->backdrop().isNull(), compositor);
        manager.showWindow(); // already shown: its picture would show only itself
        manager.hideWindow();
        manager.showWindow();
        EXPECT_EQ(capture.captures, compositor ? 0 : 2);
    }
}

} // namespace
