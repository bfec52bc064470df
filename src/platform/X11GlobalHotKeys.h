#pragma once

#include "platform/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>

#include <memory>

struct xcb_connection_t;

// Global hot keys on an X11 display, through the application's own X connection: each
// combination is grabbed on the root window once for every state of Num Lock and Caps Lock, so
// that neither lock stops it, and its presses are taken from the connection's events by a native
// event filter before Qt sees them. Shortcut modifiers become the keys KeyCode::qtModifiers
// names, each as the X modifier that holds it (Super and Alt wherever the keyboard puts them).
//
// A grab another client already holds is refused by the server (BadAccess); every grab of the
// combination is then checked and released again, and the registration fails as taken.
class X11GlobalHotKeys final : public GlobalHotKeys, private QAbstractNativeEventFilter {
public:
    // Nothing when the application has no X11 connection.
    static std::unique_ptr<X11GlobalHotKeys> create();
    // Releases every combination still held.
    ~X11GlobalHotKeys() override;

    Expected<std::unique_ptr<HotKey>> registerHotKey(
        quint16 keyCode, ModifierFlags modifiers, std::function<void()> action) override;

    struct State;

private:
    explicit X11GlobalHotKeys(xcb_connection_t* connection);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::shared_ptr<State> state_;
};
