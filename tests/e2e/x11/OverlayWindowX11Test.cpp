// Runs on a real X server with a window manager (the end-to-end harness starts both): the
// overlay window itself, as the X server and the window manager see it.
#include "platform/Clock.h"
#include "platform/ScreenCapture.h"
#include "platform/X11WindowSystem.h"
#include "store/UIManager.h"
#include "support/PollUntil.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

// Counts the pointer presses a widget receives.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

// Every request sent so far has been carried out by the server.
void syncWithServer()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Whether the X server shows the window (mapped, with every parent mapped).
bool isViewableOnServer(const QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window.winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

// The kinds of window the window asks the window manager for (_NET_WM_WINDOW_TYPE), by name,
// the most wanted first.
QStringList windowTypes(const QWindow& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QByteArray name = QByteArrayLiteral("_NET_WM_WINDOW_TYPE");
    xcb_intern_atom_reply_t* property = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!property)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(
            connection, 0, xcb_window_t(window.winId()), property->atom, XCB_ATOM_ATOM, 0, 32),
        nullptr);
    std::free(property);
    QStringList names;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            xcb_get_atom_name_reply_t* atomName = xcb_get_atom_name_reply(
                connection, xcb_get_atom_name(connection, atoms[i]), nullptr);
            if (atomName) {
                names.append(QString::fromLatin1(
                    xcb_get_atom_name_name(atomName), xcb_get_atom_name_name_length(atomName)));
            }
            std::free(atomName);
        }
    }
    std::free(reply);
    return names;
}

// Counts the keyboard focus a widget loses.
class FocusOutCounter : public QObject {
public:
    int focusOuts = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++focusOuts;
        return QObject::eventFilter(watched, event);
    }
};

// The colour of one pixel of the screen.
QColor screenPixel(int x, int y)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage().pixelColor(0, 0);
}

void clickAt(int x, int y)
{
    syncWithServer();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                  { QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                      QStringLiteral("click"), QStringLiteral("1") }),
        0);
}

class OverlayWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        below.setWindowTitle(QStringLiteral("below"));
        below.setGeometry(100, 100, 300, 200);
        below.installEventFilter(&belowPresses);
        below.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
        below.activateWindow();
        ASSERT_TRUE(pollUntil(
            [this] { return X11WindowSystem::activeWindow() == quint32(below.winId()); }));
    }

    // Shows the overlay while the window below is the active one.
    void showOverBelow(WindowManager& manager)
    {
        manager.hideWindow();
        // The window manager moves the focus off the hidden overlay on its own; the window below
        // takes it only after that, or the window manager's move would undo it.
        const quint32 overlayId = quint32(manager.window()->winId());
        ASSERT_TRUE(pollUntil([overlayId] {
            const std::optional<quint32> active = X11WindowSystem::activeWindow();
            return !active || *active != overlayId;
        }));
        below.activateWindow();
        ASSERT_TRUE(pollUntil(
            [this] { return X11WindowSystem::activeWindow() == quint32(below.winId()); }));
        manager.showWindow();
        EXPECT_EQ(manager.previouslyActiveWindow(), quint32(below.winId()));
    }

    QWidget below;
    PressCounter belowPresses;
    PressCounter overlayPresses;
};

TEST_F(OverlayWindowX11Test, ClicksReachTheWindowBelowOnlyInPassthrough)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setupWindow(nullptr);
    OverlayWindow* overlay = manager.window();
    ASSERT_TRUE(overlay);
    overlay->installEventFilter(&overlayPresses);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overlay));
    showOverBelow(manager);

    clickAt(200, 200);
    ASSERT_TRUE(pollUntil([&] { return overlayPresses.presses == 1; }));
    EXPECT_EQ(belowPresses.presses, 0);

    manager.setIsPassthroughMode(true);
    EXPECT_TRUE(overlay->isVisible());
    clickAt(210, 200);
    ASSERT_TRUE(pollUntil([&] { return belowPresses.presses == 1; }));
    EXPECT_EQ(overlayPresses.presses, 1);

    manager.setIsPassthroughMode(false);
    clickAt(220, 200);
    ASSERT_TRUE(pollUntil([&] { return overlayPresses.presses == 2; }));
    EXPECT_EQ(belowPresses.presses, 1);
}

TEST_F(OverlayWindowX11Test, PassthroughAndHidingGiveTheFocusBackToThePreviousWindow)
{
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setupWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.window()));
    showOverBelow(manager);
    const quint32 overlayId = quint32(manager.window()->winId());
    ASSERT_TRUE(pollUntil([&] { return X11WindowSystem::activeWindow() == overlayId; }));

    manager.setIsPassthroughMode(true);
    EXPECT_TRUE(
        pollUntil([&] { return X11WindowSystem::activeWindow() == quint32(below.winId()); }));

    manager.setIsPassthroughMode(false);
    ASSERT_TRUE(pollUntil([&] { return X11WindowSystem::activeWindow() == overlayId; }));
    manager.hideWindow();
    EXPECT_TRUE(
        pollUntil([&] { return X11WindowSystem::activeWindow() == quint32(below.winId()); }));
}

// Under mutter (GNOME through XWayland) the overlay is mapped as a splash screen, which GNOME
// Shell shows without easing it in, and is a normal window once shown (mutter grants full screen
// only when one asks); elsewhere it keeps the type its flags give. Qt writes the types again
// with every change of the window's flags, as passthrough makes.
TEST_F(OverlayWindowX11Test, UnderMutterTheOverlayIsMappedAsASplashScreen)
{
    struct Case {
        const char* what;
        bool mutterRules;
        const char* mappedAs;
        const char* shownAs;
    };
    const Case cases[] = {
        { "an X11 session", false, "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_UTILITY" },
        { "mutter", true, "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_NORMAL" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        UIManager windowUi(Clock::system());
        WindowManager manager(false, windowUi);
        if (test.mutterRules)
            manager.useMutterXWaylandRules();
        manager.setupWindow(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.window()));
        const QWindow& overlay = *manager.overlayWindowHandle();
        const auto firstType = [&overlay] { return windowTypes(overlay).value(0); };
        for (const bool passthrough : { false, true }) {
            SCOPED_TRACE(passthrough ? "in passthrough" : "out of passthrough");
            manager.setIsPassthroughMode(passthrough);
            manager.hideWindow();
            manager.showWindow();
            // The exposure that follows the map has not been handled yet.
            EXPECT_EQ(firstType(), QLatin1String(test.mappedAs));
            EXPECT_TRUE(pollUntil([&] { return firstType() == QLatin1String(test.shownAs); }))
                << "shown, it is " << firstType().toStdString();
            manager.setIsPassthroughMode(!passthrough);
            EXPECT_EQ(firstType(), QLatin1String(test.shownAs)) << "after a change of passthrough";
        }
    }
}

TEST_F(OverlayWindowX11Test, WithoutCompositorTheOverlayShowsTheScreenAsItWas)
{
    std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setScreenCapture(capture.get());
    manager.setupWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.window()));
    const QImage& backdrop = manager.window()->backdrop();
    if (X11WindowSystem::hasCompositingManager()) {
        EXPECT_TRUE(backdrop.isNull());
        return;
    }
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_EQ(backdrop.size(), manager.window()->size() * manager.window()->devicePixelRatio());
    // The window below is in the picture: its pixels are the widget's plain background.
    const QColor seen = backdrop.pixelColor(150, 150);
    EXPECT_EQ(seen, below.palette().color(QPalette::Window));
}

TEST_F(OverlayWindowX11Test, AHideDuringACaptureBelowTheOverlayIsNotUndoneWhenItEnds)
{
    std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    ASSERT_TRUE(capture->isAvailable());
    struct Case {
        const char* what;
        std::function<void(WindowManager&)> duringCapture;
        bool shownAfter;
    };
    const Case cases[] = {
        { "left alone, the overlay comes back", nullptr, true },
        // The hot key, the tray's menu and a later start's --toggle.
        { "toggled off", [](WindowManager& manager) { manager.toggleWindow(); }, false },
        // A save dialog that wants the overlay out of its way.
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
        manager.setScreenCapture(capture.get());
        manager.setupWindow(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.window()));
        QWindow* overlay = manager.overlayWindowHandle();

        std::optional<Expected<QImage>> picture;
        capture->captureBelow(overlay, QRect(100, 100, 50, 50),
            [&picture](Expected<QImage> taken) { picture = std::move(taken); });
        ASSERT_FALSE(picture) << "the capture waits for the server to take the overlay off";
        // Taken off only for the picture: as the user sees it, the overlay is still shown.
        EXPECT_TRUE(manager.isVisible());
        if (test.duringCapture)
            test.duringCapture(manager);
        ASSERT_TRUE(pollUntil([&picture] { return picture.has_value(); }));

        EXPECT_EQ(manager.isVisible(), test.shownAfter);
        EXPECT_EQ(overlay->isVisible(), test.shownAfter);
        // The window manager maps a window in its own time; an unmapping is done at once.
        syncWithServer();
        EXPECT_TRUE(pollUntil([&] { return isViewableOnServer(*overlay) == test.shownAfter; }));
    }
}

// The overlay is taken off the screen for a picture of what lies below it without losing the
// activation: the keys typed meanwhile still reach it, and the widget that has the keyboard
// focus keeps it (a window unmapped and mapped again gives the focus back to a widget that may
// have given it up since). Once the picture is taken, the overlay shows again.
TEST_F(OverlayWindowX11Test, ACaptureBelowTheOverlayKeepsItActiveWithItsFocus)
{
    std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    ASSERT_TRUE(capture->isAvailable());
    UIManager windowUi(Clock::system());
    WindowManager manager(false, windowUi);
    manager.setScreenCapture(capture.get());
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette red = content->palette();
    red.setColor(QPalette::Window, Qt::red);
    content->setPalette(red);
    auto* field = new QLineEdit(content);
    field->setGeometry(600, 500, 100, 24);
    manager.setupWindow(content);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.window()));
    showOverBelow(manager);
    const quint32 overlayId = quint32(manager.window()->winId());
    ASSERT_TRUE(pollUntil([&] { return X11WindowSystem::activeWindow() == overlayId; }));
    field->setFocus();
    ASSERT_TRUE(pollUntil([field] { return field->hasFocus(); }));
    ASSERT_TRUE(pollUntil([] { return screenPixel(175, 175) == QColor(Qt::red); }));
    FocusOutCounter focusOuts;
    field->installEventFilter(&focusOuts);

    QWindow* overlay = manager.overlayWindowHandle();
    std::optional<Expected<QImage>> picture;
    capture->captureBelow(overlay, QRect(150, 150, 50, 50),
        [&picture](Expected<QImage> taken) { picture = std::move(taken); });
    bool unmapped = false;
    bool inactive = false;
    quint32 activeInstead = 0; // the window active meanwhile (0: none)
    ASSERT_TRUE(pollUntil([&] {
        unmapped = unmapped || !isViewableOnServer(*overlay);
        const std::optional<quint32> active = X11WindowSystem::activeWindow();
        if (!inactive && active != overlayId) {
            inactive = true;
            activeInstead = active.value_or(0);
        }
        return picture.has_value();
    }));
    ASSERT_TRUE(*picture) << picture->error().message.toStdString();
    // The window below, not the overlay's red.
    EXPECT_EQ((*picture)->pixelColor(25, 25), below.palette().color(QPalette::Window));
    EXPECT_FALSE(unmapped);
    EXPECT_FALSE(inactive) << "active meanwhile: " << activeInstead << " (the overlay is "
                           << overlayId << ", the window below " << below.winId() << ")";
    EXPECT_EQ(focusOuts.focusOuts, 0);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(pollUntil([] { return screenPixel(175, 175) == QColor(Qt::red); }))
        << "the overlay is not shown again";
}

} // namespace
