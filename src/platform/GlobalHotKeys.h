#pragma once

#include "platform/Error.h"
#include "platform/ModifierFlags.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// One live system-wide hot key: while the object lives its key combination runs the action,
// whichever window has the keyboard focus; destroying it releases the combination. While paused
// the combination stays held but the action does not run. Main thread only.
class HotKey {
public:
    HotKey(std::function<void()> action, std::function<void()> release);
    ~HotKey();
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    bool isPaused() const { return isPaused_; }
    void setPaused(bool paused) { isPaused_ = paused; }

    // The combination was pressed: runs the action unless paused.
    void press();

private:
    std::function<void()> action_;
    std::function<void()> release_;
    bool isPaused_ = false;
};

// Registers hot keys with the window system. A combination is a virtual key code
// (platform/KeyCodes) and the named modifiers of a shortcut; the function flag has no key of its
// own and is left out, so a shortcut whose only modifier it is registers as the bare key.
// Main thread only; the registrar outlives its hot keys.
class GlobalHotKeys {
public:
    virtual ~GlobalHotKeys();

    // Holds the combination from now on, or fails without holding anything: the window system
    // refused it (taken: another program holds it), the key has no place on this keyboard
    // (noSuchKey), or global hot keys cannot work in this session (unavailable).
    virtual Expected<std::unique_ptr<HotKey>> registerHotKey(
        quint16 keyCode, ModifierFlags modifiers, std::function<void()> action)
        = 0;

    // The registrar of this session: the X11 one under an X11 display, the desktop's route when
    // the program is a native Wayland client, otherwise one that refuses every combination as
    // unavailable.
    static std::unique_ptr<GlobalHotKeys> create();
};

namespace GlobalHotKeysError {
inline constexpr const char* domain = "GlobalHotKeys";
enum Code : int {
    unavailable = 1, // no X11 display
    noSuchKey = 2, // the key code has no key on this keyboard
    taken = 3, // another program, or another hot key of this one, holds the combination
};
Error make(Code code, const QString& message);
// Why a registration failed, in words that name no key: the message names the combination,
// which is the user's choice and stays out of the log.
QString reason(const Error& error);
} // namespace GlobalHotKeysError

// The registrar where no X11 display exists (the offscreen platform, Wayland without XWayland).
class UnavailableGlobalHotKeys final : public GlobalHotKeys {
public:
    Expected<std::unique_ptr<HotKey>> registerHotKey(
        quint16 keyCode, ModifierFlags modifiers, std::function<void()> action) override;
};

// The registrar where the program is a native Wayland client (KDE Plasma): no window system
// grabs keys for it there, and the desktop's own route (the portal's global shortcuts,
// DesktopShortcutRoute) holds the combinations and hands their presses to the program. Every
// combination is accepted and holds nothing here.
class DesktopRouteHotKeys final : public GlobalHotKeys {
public:
    Expected<std::unique_ptr<HotKey>> registerHotKey(
        quint16 keyCode, ModifierFlags modifiers, std::function<void()> action) override;
};
