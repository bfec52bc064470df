#pragma once

#include <QStringList>

#include <optional>

// The interfaces a Wayland compositor announces as globals, read on a connection of its own that
// is closed again, before the application connects to its window system (the program chooses
// its route by them). The wait for the compositor's answer is bounded.
namespace WaylandGlobals {

// The names of the interfaces the compositor at the socket announces (WAYLAND_DISPLAY's when
// the name is empty); nothing when none answers there within the time.
std::optional<QStringList> announced(const QByteArray& socketName, int timeoutMilliseconds);

} // namespace WaylandGlobals
