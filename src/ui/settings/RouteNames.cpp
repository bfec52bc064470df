/*
 * Turns the routes the program took into the words the settings page shows. Overlay and hot key
 * routes are looked up by wordsOf in one constant table each, which also fills in the desktop's
 * name; screen capture has just two cases and needs no table.
 */
#include "ui/settings/RouteNames.h"

#include "platform/DesktopSession.h"

#include <cstddef>

namespace {

// A route and its words; "%1" stands for the desktop's name (DesktopSession::desktopName).
template <typename Route> struct RouteName {
    Route route;
    const char* words;
};

constexpr RouteName<OverlayRoute> overlayRoutes[] = {
    { OverlayRoute::x11Window, "an X11 window, with a compositing manager" },
    { OverlayRoute::xwaylandWindow, "XWayland, composited by %1" },
    { OverlayRoute::kwinWaylandWindow, "a Wayland window, kept above by KWin" },
    { OverlayRoute::layerShellSurface, "a Wayland layer-shell surface, above every window" },
};

using HotKeyMechanism = DesktopShortcutRoute::Mechanism;
constexpr RouteName<HotKeyMechanism> hotKeyRoutes[] = {
    { HotKeyMechanism::x11Grabs, "the X server" },
    { HotKeyMechanism::binding, "the desktop portal, being asked" },
    { HotKeyMechanism::portal, "the desktop portal" },
    { HotKeyMechanism::commandLine, "%1's own shortcuts" },
};

// The array is taken by reference, so its length is deduced and a new table line needs no count
// changed. A route without a line gives an empty string.
template <typename Route, std::size_t count>
QString wordsOf(const RouteName<Route> (&table)[count], Route route, const DesktopSession& session)
{
    for (const RouteName<Route>& name : table) {
        if (name.route == route) {
            const QString words = QString::fromLatin1(name.words);
            // arg is called only where the marker is present, because Qt logs a warning when it
            // finds none to replace.
            return words.contains(QLatin1String("%1")) ? words.arg(session.desktopName()) : words;
        }
    }
    return QString();
}

} // namespace

namespace RouteNames {

QString overlay(OverlayRoute route, const DesktopSession& session)
{
    return wordsOf(overlayRoutes, route, session);
}

QString hotKeys(HotKeyMechanism mechanism, bool withXGrabs, const DesktopSession& session)
{
    const QString route = wordsOf(hotKeyRoutes, mechanism, session);
    // The X server's grabs are the X11 route itself; beside a Wayland route they are XWayland's.
    if (!withXGrabs || mechanism == HotKeyMechanism::x11Grabs)
        return route;
    // For example, the portal route with grabs reads "the desktop portal, and XWayland".
    return route + QStringLiteral(", and XWayland");
}

QString screenCapture(const DesktopSession& session)
{
    return session.isWayland ? QStringLiteral("the desktop portal")
                             : QStringLiteral("the X server");
}

} // namespace RouteNames
