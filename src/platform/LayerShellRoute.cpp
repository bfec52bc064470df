/*
 * Settles once per process whether the overlay goes through the layer shell, and words the outcome
 * for the log. current() feeds the session, the build flag and the compositor query into decide(),
 * which asks the compositor last because that may block.
 */
#include "platform/LayerShellRoute.h"

#include "platform/LayerShellBuild.h"
#include "platform/WaylandGlobals.h"

namespace {

// How long the program waits for the compositor's globals before it starts through XWayland.
constexpr int globalsTimeoutMilliseconds = 1000;

} // namespace

namespace LayerShellRoute {

Decision decide(const DesktopSession& session, bool built,
    const std::function<std::optional<QStringList>()>& announcedGlobals)
{
    // The first failing test names the reason: GNOME on Wayland in a build without the library
    // gives desktopsOwnRoute, not notBuilt.
    if (!session.isWayland)
        return Decision::notWayland;
    if (session.desktop == DesktopSession::Desktop::gnome
        || session.desktop == DesktopSession::Desktop::kde)
        return Decision::desktopsOwnRoute;
    if (!built)
        return Decision::notBuilt;
    const std::optional<QStringList> globals = announcedGlobals();
    if (!globals)
        return Decision::noCompositorAnswer;
    // An empty list is still an answer, so it gives notOffered rather than noCompositorAnswer.
    return globals->contains(QLatin1String(globalName)) ? Decision::taken : Decision::notOffered;
}

bool isBuilt()
{
#if LUMIVO_WITH_LAYER_SHELL_QT
    return true;
#else
    return false;
#endif
}

Decision current()
{
    // The static keeps the first answer, even a timeout, for the life of the process.
    static const Decision decision = decide(DesktopSession::current(), isBuilt(),
        [] { return WaylandGlobals::announced(QByteArray(), globalsTimeoutMilliseconds); });
    return decision;
}

QString describe(Decision decision)
{
    switch (decision) {
    case Decision::taken:
        return QStringLiteral("The overlay is a layer-shell surface (native Wayland)");
    case Decision::notWayland:
        return QStringLiteral("The overlay is an X11 window (X11 session)");
    case Decision::desktopsOwnRoute:
        return QStringLiteral("The overlay takes this desktop's own route");
    case Decision::notBuilt:
        return QStringLiteral(
            "The overlay is an XWayland window: this build has no layer shell (LayerShellQt)");
    case Decision::noCompositorAnswer:
        return QStringLiteral(
            "The overlay is an XWayland window: the Wayland compositor did not answer");
    case Decision::notOffered:
        return QStringLiteral(
            "The overlay is an XWayland window: the compositor offers no layer shell");
    }
    // Without a default label above, the compiler can warn when a new decision has no text.
    return QString();
}

} // namespace LayerShellRoute
