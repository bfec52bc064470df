#pragma once

#include "platform/DesktopSession.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Whether the overlay is a surface of the compositor's layer shell, the program a native Wayland
// client (LayerShell), rather than a window through XWayland: under Wayland, on a desktop other
// than GNOME and KDE Plasma (which keep their own routes), when the program was built with
// LayerShellQt and the compositor announces "zwlr_layer_shell_v1". Decided once, before the
// application connects to its window system, which the decision chooses.
namespace LayerShellRoute {

enum class Decision {
    taken,
    notWayland,
    desktopsOwnRoute,
    notBuilt,
    noCompositorAnswer,
    notOffered,
};

// The decision for a session, the build, and the compositor's globals as WaylandGlobals reads
// them (asked only when the rest allows the route).
Decision decide(const DesktopSession& session, bool built,
    const std::function<std::optional<QStringList>()>& announcedGlobals);

// Whether this program was built with LayerShellQt.
bool isBuilt();

// The decision for this process: its session, its build and its compositor (asked on the first
// call, within a second).
Decision current();

// A line for the log: the route taken and why.
QString describe(Decision decision);

// The name of the layer shell's global.
inline constexpr const char* globalName = "zwlr_layer_shell_v1";

} // namespace LayerShellRoute
