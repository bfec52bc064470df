#include "platform/DesktopSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopSession, TheSessionAndDesktopComeFromTheEnvironment)
{
    using Desktop = DesktopSession::Desktop;
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        bool wayland;
        Desktop desktop;
        // KWin lets clicks through only to a native window: the program is one there.
        bool nativeWayland = false;
    };
    const Case cases[] = {
        { {}, false, Desktop::other },
        { { { "XDG_SESSION_TYPE", "x11" }, { "XDG_CURRENT_DESKTOP", "GNOME" } }, false,
            Desktop::gnome },
        { { { "WAYLAND_DISPLAY", "wayland-0" }, { "XDG_CURRENT_DESKTOP", "ubuntu:GNOME" } }, true,
            Desktop::gnome },
        { { { "XDG_SESSION_TYPE", "Wayland" }, { "XDG_CURRENT_DESKTOP", "KDE" } }, true,
            Desktop::kde, true },
        { { { "XDG_SESSION_TYPE", "x11" }, { "XDG_CURRENT_DESKTOP", "KDE" } }, false,
            Desktop::kde },
        { { { "WAYLAND_DISPLAY", "wayland-1" }, { "SWAYSOCK", "/run/sway.sock" } }, true,
            Desktop::wlroots },
        { { { "WAYLAND_DISPLAY", "wayland-1" }, { "XDG_CURRENT_DESKTOP", "sway" } }, true,
            Desktop::wlroots },
        { { { "XDG_CURRENT_DESKTOP", "XFCE" } }, false, Desktop::other },
    };
    for (const Case& test : cases) {
        QProcessEnvironment environment;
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
    }
}

} // namespace
