#pragma once

#include "platform/DesktopShortcutRoute.h"
#include "platform/OverlayRoute.h"

#include <QString>

struct DesktopSession;

// The words the settings page puts in parentheses after a row's title: the route the program
// took on this desktop for that capability. Each route is named here and nowhere else, so a new
// route adds one line to the table of its kind.
namespace RouteNames {

// How the overlay reaches the screen.
QString overlay(OverlayRoute route, const DesktopSession& session);
// How the two global commands reach the program: the desktop's route, with the X server's key
// grabs beside it wherever the program is an X11 client (XWayland under Wayland).
QString hotKeys(
    DesktopShortcutRoute::Mechanism mechanism, bool withXGrabs, const DesktopSession& session);
// How the screen is captured.
QString screenCapture(const DesktopSession& session);

} // namespace RouteNames
