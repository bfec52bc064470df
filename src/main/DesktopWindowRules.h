#pragma once

#include <memory>

struct DesktopSession;
class DesktopShortcutRoute;
class KWinOtherPrograms;
class KWinWindowRules;
class WindowManager;

// What the overlay's window takes from the desktop it runs on: under Wayland the desktop's
// report of the pointer's screen; under mutter its XWayland rules; as KWin's own Wayland client,
// the KWin script that keeps the overlay above, on the pointer's output, and reports the other
// programs, which KWin also hides. Kept for as long as the program runs.
struct DesktopWindowRules {
    std::unique_ptr<KWinOtherPrograms> kwinPrograms;
    std::unique_ptr<KWinWindowRules> kwinRules;

    // Sets the window manager up for the session. A binding of the portal's shortcuts waits for
    // KWin's script (route may be null): the window KDE's portal opens comes below the overlay.
    static DesktopWindowRules apply(
        WindowManager& windowManager, const DesktopSession& session, DesktopShortcutRoute* route);

    DesktopWindowRules();
    DesktopWindowRules(DesktopWindowRules&&) noexcept;
    DesktopWindowRules& operator=(DesktopWindowRules&&) noexcept;
    ~DesktopWindowRules();
};
