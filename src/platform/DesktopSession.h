#pragma once

#include <QProcessEnvironment>
#include <QString>

// What kind of desktop session the program runs in, read once from the environment the
// session gives its programs: Wayland (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland; Lumivo then
// runs through XWayland, but for KDE Plasma) or X11, and which desktop (XDG_CURRENT_DESKTOP,
// SWAYSOCK, LABWC_PID). The platform layer picks its hot keys, capture and screen choice by it.
struct DesktopSession {
    enum class Desktop { gnome, kde, wlroots, other };
    // Which wlroots compositor: each binds keys to commands in a configuration of its own.
    enum class Compositor { sway, labwc, other };

    bool isWayland = false;
    Desktop desktop = Desktop::other;
    // Meaningful where the desktop is wlroots.
    Compositor compositor = Compositor::other;

    static DesktopSession fromEnvironment(const QProcessEnvironment& environment);
    // The session of this process, read on the first call.
    static const DesktopSession& current();

    // "GNOME", "KDE Plasma", "sway", "labwc", or "this desktop".
    QString desktopName() const;

    // KDE Plasma under Wayland: KWin lets clicks through a window to native Wayland windows only
    // when the window is itself a native one with an input mask, so the program runs on Qt's
    // wayland platform there rather than through XWayland.
    bool wantsNativeWayland() const { return isWayland && desktop == Desktop::kde; }
};
