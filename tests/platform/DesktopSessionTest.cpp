/*
 * Checks how environment variables become a description of the session: Wayland or not, the
 * desktop, the compositor and the name told to the user. A single table drives it, and each row
 * builds its own environment from nothing, so the machine running the test has no say in the
 * result.
 */
#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSession, TheSessionAndDesktopComeFromTheEnvironment)
{
    using Desktop = DesktopSession::Desktop;
    using Compositor = DesktopSession::Compositor;
    struct Case {
        // The whole environment of the row; a variable not listed here is not set at all.
        std::vector<std::pair<const char*, const char*>> variables;
        bool wayland;
        Desktop desktop;
        // KWin lets clicks through only to a native window: the program is one there.
        bool nativeWayland = false;
        // Which wlroots compositor, whose configuration binds the keys: its name is told.
        Compositor compositor = Compositor::other;
        // The default stands for a desktop that has no name of its own here, as in the Hyprland
        // row, which is known as wlroots but not as a particular compositor.
        const char* name = "this desktop";
    };
    // Several signs lead to the same answer. A Wayland display counts without a session type, and
    // the type is matched whatever its case, as "Wayland" shows. The desktop may be one part of a
    // list, as in "ubuntu:GNOME", and SWAYSOCK or LABWC_PID is enough with no desktop named. KDE
    // appears twice because a native window is wanted on Wayland but not on X11.
    const Case cases[] = {
        { {}, false, Desktop::other },
        { { { "XDG_SESSION_TYPE", "x11" }, { "XDG_CURRENT_DESKTOP", "GNOME" } }, false,
            Desktop::gnome, false, Compositor::other, "GNOME" },
        { { { "WAYLAND_DISPLAY", "wayland-0" }, { "XDG_CURRENT_DESKTOP", "ubuntu:GNOME" } }, true,
            Desktop::gnome, false, Compositor::other, "GNOME" },
        { { { "XDG_SESSION_TYPE", "Wayland" }, { "XDG_CURRENT_DESKTOP", "KDE" } }, true,
            Desktop::kde, true, Compositor::other, "KDE Plasma" },
        { { { "XDG_SESSION_TYPE", "x11" }, { "XDG_CURRENT_DESKTOP", "KDE" } }, false, Desktop::kde,
            false, Compositor::other, "KDE Plasma" },
        { { { "WAYLAND_DISPLAY", "wayland-1" }, { "SWAYSOCK", "/run/sway.sock" } }, true,
            Desktop::wlroots, false, Compositor::sway, "sway" },
        { { { "WAYLAND_DISPLAY", "wayland-1" }, { "XDG_CURRENT_DESKTOP", "sway" } }, true,
            Desktop::wlroots, false, Compositor::sway, "sway" },
        // labwc names itself with wlroots, and tells its programs its process.
        { { { "WAYLAND_DISPLAY", "wayland-0" }, { "XDG_CURRENT_DESKTOP", "labwc:wlroots" } }, true,
            Desktop::wlroots, false, Compositor::labwc, "labwc" },
        { { { "WAYLAND_DISPLAY", "wayland-0" }, { "LABWC_PID", "812" } }, true, Desktop::wlroots,
            false, Compositor::labwc, "labwc" },
        { { { "WAYLAND_DISPLAY", "wayland-1" }, { "XDG_CURRENT_DESKTOP", "Hyprland" } }, true,
            Desktop::wlroots },
        { { { "XDG_CURRENT_DESKTOP", "XFCE" } }, false, Desktop::other },
    };
    for (const Case& test : cases) {
        QProcessEnvironment environment;
        // The rows have no titles, so a failed check prints the variables instead, for example
        // "XDG_SESSION_TYPE=x11 XDG_CURRENT_DESKTOP=KDE".
        QString described;
        for (const auto& [name, value] : test.variables) {
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            described += QStringLiteral("%1=%2 ").arg(
                QString::fromLatin1(name), QString::fromLatin1(value));
        }
        const DesktopSession session = DesktopSession::fromEnvironment(environment);
        EXPECT_EQ(session.isWayland, test.wayland) << qPrintable(described);
        EXPECT_EQ(session.desktop, test.desktop) << qPrintable(described);
        EXPECT_EQ(session.wantsNativeWayland(), test.nativeWayland) << qPrintable(described);
        EXPECT_EQ(session.compositor, test.compositor) << qPrintable(described);
        EXPECT_EQ(session.desktopName(), QLatin1String(test.name)) << qPrintable(described);
    }
}

} // namespace
