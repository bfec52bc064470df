#include "main/DesktopWindowRules.h"

#include "platform/AppIdentity.h"
#include "platform/DesktopSession.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/KWinOtherPrograms.h"
#include "platform/KWinPointerScreen.h"
#include "platform/KWinWindowRules.h"
#include "platform/PointerScreen.h"
#include "ui/window/WindowManager.h"

#include <QDBusConnection>
#include <QGuiApplication>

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
    rules.kwinRules->appendScript(pointerScreen->reportingScript());
    windowManager.useWaylandSession(std::move(pointerScreen));
    if (route) {
        route->holdPortalBinding();
        QObject::connect(rules.kwinRules.get(), &KWinWindowRules::loaded, route,
            &DesktopShortcutRoute::releasePortalBinding);
    }
    rules.kwinRules->load();
    return rules;
}
