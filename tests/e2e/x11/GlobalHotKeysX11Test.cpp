// Runs on a real X server (the end-to-end harness starts it): global hot keys grabbed on the
// root window, pressed with xdotool, and a combination another client already holds.
#include "platform/GlobalHotKeys.h"
#include "platform/X11GlobalHotKeys.h"
#include "platform/X11WindowSystem.h"
#include "support/PollUntil.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr ModifierFlags control { ModifierFlags::control }; // Super and Alt together
// Super and Alt as the X server of the harness maps them.
constexpr uint16_t superAltMask = XCB_MOD_MASK_4 | XCB_MOD_MASK_1;
constexpr quint16 keyF = 3;
constexpr quint16 keyG = 5;

void xdotoolKey(const QString& keys)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), keys }), 0);
}

// Every request sent so far on the connection has been carried out by the server.
void syncWithServer(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void syncApplicationWithServer()
{
    syncWithServer(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
}

// Another X client, on its own connection.
class OtherClient {
public:
    OtherClient()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }

    // Grabs Super+Alt with the key; true when the server granted it.
    bool grabSuperAltWith(quint32 evdev)
    {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, superAltMask,
            xcb_keycode_t(evdev + 8), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        std::free(error);
        return error == nullptr;
    }
    void ungrabSuperAltWith(quint32 evdev)
    {
        xcb_ungrab_key(connection_, xcb_keycode_t(evdev + 8), root_, superAltMask);
        syncWithServer(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
};

class GlobalHotKeysX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        hotKeys = X11GlobalHotKeys::create();
        ASSERT_TRUE(hotKeys);
    }

    std::unique_ptr<HotKey> registerCounting(quint16 keyCode, int& presses)
    {
        Expected<std::unique_ptr<HotKey>> registered
            = hotKeys->registerHotKey(keyCode, control, [&presses] { ++presses; });
        EXPECT_TRUE(registered) << (registered ? "" : registered.error().message.toStdString());
        return registered ? std::move(*registered) : nullptr;
    }

    std::unique_ptr<X11GlobalHotKeys> hotKeys;
};

TEST_F(GlobalHotKeysX11Test, TheComboRunsWhateverWindowHasTheFocusAndWhateverTheLocks)
{
    QWidget other;
    other.setGeometry(100, 100, 200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int presses = 0;
    std::unique_ptr<HotKey> hotKey = registerCounting(keyF, presses);
    ASSERT_TRUE(hotKey);

    xdotoolKey(QStringLiteral("super+alt+f"));
    ASSERT_TRUE(pollUntil([&] { return presses == 1; }));
    for (const char* lock : { "Num_Lock", "Caps_Lock" }) {
        SCOPED_TRACE(lock);
        const int expected = presses + 1;
        xdotoolKey(QString::fromLatin1(lock));
        xdotoolKey(QStringLiteral("super+alt+f"));
        EXPECT_TRUE(pollUntil([&] { return presses == expected; }));
        xdotoolKey(QString::fromLatin1(lock));
    }

    // Neither the plain key nor Super alone with it is the combination. The server hands the
    // keys over in order, so once the combination pressed after them has counted, they would
    // have counted too.
    xdotoolKey(QStringLiteral("f"));
    xdotoolKey(QStringLiteral("super+f"));
    xdotoolKey(QStringLiteral("super+alt+f"));
    ASSERT_TRUE(pollUntil([&] { return presses >= 4; }));
    EXPECT_EQ(presses, 4);

    // Paused, a press does nothing: another combination pressed after it marks when it would
    // have counted.
    int marks = 0;
    std::unique_ptr<HotKey> mark = registerCounting(keyG, marks);
    ASSERT_TRUE(mark);
    hotKey->setPaused(true);
    xdotoolKey(QStringLiteral("super+alt+f"));
    xdotoolKey(QStringLiteral("super+alt+g"));
    ASSERT_TRUE(pollUntil([&] { return marks == 1; }));
    EXPECT_EQ(presses, 4);
    // Paused, it is still held.
    OtherClient client;
    EXPECT_FALSE(client.grabSuperAltWith(KEY_F));
}

// The events the server sends for the F key on the root window, handed to the hot keys as
// the application's event loop would hand them.
struct KeyEvent {
    bool press;
    xcb_timestamp_t time;
    uint16_t modifiers = superAltMask;
};

TEST_F(GlobalHotKeysX11Test, HoldingTheComboRunsItOnceWhateverTheServerRepeats)
{
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        int runs;
    };
    const Case cases[] = {
        { "repeats sent as more presses",
            { { true, 10 }, { true, 40 }, { true, 70 }, { false, 90 } }, 1 },
        { "repeats sent as a release and a press at one time",
            { { true, 10 }, { false, 40 }, { true, 40 }, { false, 70 }, { true, 70 },
                { false, 95 } },
            1 },
        { "let go and pressed again", { { true, 10 }, { false, 20 }, { true, 30 }, { false, 40 } },
            2 },
        { "the modifiers let go before the key",
            { { true, 10 }, { false, 20, 0 }, { true, 30 }, { false, 40 } }, 2 },
    };
    const xcb_window_t root = xcb_setup_roots_iterator(
        xcb_get_setup(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()))
                                  .data->root;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int presses = 0;
        std::unique_ptr<HotKey> hotKey = registerCounting(keyF, presses);
        ASSERT_TRUE(hotKey);
        for (const KeyEvent& e : c.events) {
            xcb_key_press_event_t event {};
            event.response_type = e.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
            event.detail = xcb_keycode_t(KEY_F + 8);
            event.time = e.time;
            event.root = root;
            event.event = root;
            event.state = e.modifiers;
            EXPECT_TRUE(QAbstractEventDispatcher::instance()->filterNativeEvent(
                "xcb_generic_event_t", &event, nullptr));
        }
        EXPECT_EQ(presses, c.runs);
    }
}

TEST_F(GlobalHotKeysX11Test, ACombinationAnotherClientHoldsIsRefusedAndNothingIsLeftHeld)
{
    OtherClient client;
    ASSERT_TRUE(client.grabSuperAltWith(KEY_G));
    int presses = 0;
    const Expected<std::unique_ptr<HotKey>> refused
        = hotKeys->registerHotKey(keyG, control, [&presses] { ++presses; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, GlobalHotKeysError::taken);

    // The lock variants granted before the refusal were let go again.
    client.ungrabSuperAltWith(KEY_G);
    std::unique_ptr<HotKey> hotKey = registerCounting(keyG, presses);
    ASSERT_TRUE(hotKey);
    xdotoolKey(QStringLiteral("super+alt+g"));
    EXPECT_TRUE(pollUntil([&] { return presses == 1; }));
}

TEST_F(GlobalHotKeysX11Test, ReleasingLetsOthersHaveTheCombination)
{
    int presses = 0;
    std::unique_ptr<HotKey> hotKey = registerCounting(keyF, presses);
    ASSERT_TRUE(hotKey);
    // One program's two hot keys cannot share a combination either.
    EXPECT_FALSE(hotKeys->registerHotKey(keyF, control, [] {}));

    hotKey.reset();
    syncApplicationWithServer();
    OtherClient client;
    EXPECT_TRUE(client.grabSuperAltWith(KEY_F));
    client.ungrabSuperAltWith(KEY_F);
}

TEST(HideOthersX11Test, OtherProgramsAreIconifiedAndOursStay)
{
    QProcess logo;
    logo.start(QStringLiteral("xlogo"),
        { QStringLiteral("-geometry"), QStringLiteral("200x150+500+300") });
    ASSERT_TRUE(logo.waitForStarted());
    QWidget own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    auto logoWindow = [] {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                QStringLiteral("^XLogo$") });
        search.waitForFinished();
        return search.readAllStandardOutput().trimmed();
    };
    ASSERT_TRUE(pollUntil([&] { return !logoWindow().isEmpty(); }));

    const std::optional<int> asked = X11WindowSystem::iconifyOtherWindows();
    ASSERT_TRUE(asked.has_value());
    EXPECT_GE(*asked, 1);
    EXPECT_TRUE(pollUntil([&] { return logoWindow().isEmpty(); }));
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(own.windowHandle()->windowStates() & Qt::WindowMinimized);
    logo.terminate();
    logo.waitForFinished();
}

} // namespace
