/*
 * Sets the window manager up for the desktop session and returns the KWin helpers that have to
 * stay alive afterwards. A Wayland session first gets a source for the pointer's screen, then
 * mutter's rules on GNOME, or the layer shell on desktops that are neither GNOME nor KDE. When the
 * session wants native Wayland and Qt really runs on it, KWin's rules follow: the reporting
 * scripts are joined to the rules before these are loaded. In the other cases the returned
 * pointers are null.
 */
#include "main/DesktopWindowRules.h"

#include "platform/AppIdentity.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/KWinOtherPrograms.h"
#include "platform/KWinPointerScreen.h"
#include "platform/KWinWindowRules.h"
#include "platform/LayerShell.h"
#include "platform/LayerShellRoute.h"
#include "platform/PointerScreen.h"
#include "ui/window/WindowManager.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDesktopWindowRules, "app.lumivo.DesktopWindowRules")

namespace {

// Under a Wayland desktop without a route of its own, the overlay is a layer surface where the
// compositor offers the layer shell, else an XWayland window; the log says which, and why.
void useLayerShellWhereOffered(WindowManager& windowManager)
{
    const LayerShellRoute::Decision decision = LayerShellRoute::current();
    std::unique_ptr<LayerShell> layerShell = LayerShell::create();
    // The decision and the creation are separate answers: the route can be taken and yet no layer
    // shell come back. The window manager is then left as it was.
    if (!layerShell && decision == LayerShellRoute::Decision::taken) {
        qCInfo(lcDesktopWindowRules).noquote()
            << "The overlay is an XWayland window: Qt runs on its"
            << QGuiApplication::platformName()
            << "platform (QT_QPA_PLATFORM chose it, or Qt's wayland platform, Debian's "
               "qt6-wayland, is missing)";
        return;
    }
    qCInfo(lcDesktopWindowRules).noquote() << LayerShellRoute::describe(decision);
    if (layerShell)
        windowManager.useLayerShell(std::move(layerShell));
}

} // namespace

// The special members are defined here because the header only forward-declares the KWin classes,
// and a unique_ptr needs the complete type to delete what it holds.
DesktopWindowRules::DesktopWindowRules() = default;
DesktopWindowRules::DesktopWindowRules(DesktopWindowRules&&) noexcept = default;
DesktopWindowRules& DesktopWindowRules::operator=(DesktopWindowRules&&) noexcept = default;
DesktopWindowRules::~DesktopWindowRules() = default;

DesktopWindowRules DesktopWindowRules::apply(
    WindowManager& windowManager, const DesktopSession& session, DesktopShortcutRoute* route)
{
    DesktopWindowRules rules;
    if (session.isWayland)
        windowManager.useWaylandSession(PointerScreen::create(session));
    if (session.isWayland && session.desktop == DesktopSession::Desktop::gnome)
        windowManager.useMutterXWaylandRules();
    if (session.isWayland && session.desktop != DesktopSession::Desktop::gnome
        && session.desktop != DesktopSession::Desktop::kde)
        useLayerShellWhereOffered(windowManager);
    if (!session.wantsNativeWayland()
        || QGuiApplication::platformName() != QLatin1String("wayland"))
        return rules;
    windowManager.useKWinWaylandRules();
    // X11 lists only XWayland's windows here: KWin hides and lists the other programs.
    rules.kwinPrograms = std::make_unique<KWinOtherPrograms>(
        QDBusConnection::sessionBus(), QString(AppIdentity::applicationId));
    rules.kwinRules = std::make_unique<KWinWindowRules>(QDBusConnection::sessionBus(),
        QString(AppIdentity::applicationId), QStringLiteral("Lumivo"));
    rules.kwinRules->appendScript(rules.kwinPrograms->reportingScript());
    // The overlay asks for full screen on the pointer's output, which KWin 6 reports.
    auto pointerScreen = std::make_unique<KWinPointerScreen>(QDBusConnection::sessionBus());
    // The script must be taken before the next line moves the object away, which leaves
    // pointerScreen null. That second useWaylandSession call follows the one made above for
    // Wayland sessions.
    rules.kwinRules->appendScript(pointerScreen->reportingScript());
    windowManager.useWaylandSession(std::move(pointerScreen));
    if (route) {
        // Hold and connect both come before load(), so the release cannot precede the hold and the
        // loaded signal cannot be missed.
        route->holdPortalBinding();
        QObject::connect(rules.kwinRules.get(), &KWinWindowRules::loaded, route,
            &DesktopShortcutRoute::releasePortalBinding);
    }
    rules.kwinRules->load();
    // The helpers live on the heap, so moving the struct leaves their addresses, and the
    // connection made above, intact.
    return rules;
}
