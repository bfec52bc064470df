/*
 * Tells the user, when the desktop has no system tray, how to reach Lumivo without a tray icon.
 * tellAtStart picks the moment, tellWhenNoTray looks for the tray and waits until the shortcut
 * route is settled, routeOf copies that route into plain values, and text words the message from
 * them. Wording and naming thus work on a Route alone, without the live objects. The names of the
 * routes told are kept in the defaults; takeUntold is called last, since asking it also marks the
 * route as told.
 */
#include "ui/settings/NoTrayNotice.h"

#include "models/CommandIds.h"
#include "models/ShortcutText.h"
#include "platform/Defaults.h"
#include "services/KeybindingsManager.h"
#include "ui/settings/DesktopShortcutsPanel.h"
#include "ui/window/UserNotifier.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

Q_LOGGING_CATEGORY(lcNoTrayNotice, "app.lumivo.NoTrayNotice")

namespace {

// The routes whose notice was told ("x11", "gnome", …).
const QString toldRoutesKey = QStringLiteral("NoTrayNoticeRoutes");

// A command without a binding and one whose binding is empty both give an empty string, so callers
// need a single isEmpty test.
QString keysOf(const KeybindingsManager& keybindings, const QString& commandId)
{
    const std::optional<Keybinding> binding = keybindings.getKeybinding(commandId);
    return binding && !binding->isEmpty() ? shortcutText(*binding) : QString();
}

// How to show and hide Lumivo from any window, as one or two sentences.
QString howToShowAndHide(const NoTrayNotice::Route& route)
{
    const QString desktop = route.session.desktopName();
    const QString onlyWhileFocused
        = QStringLiteral("Under Wayland, %1 gives Lumivo's global shortcuts to it only while one "
                         "of its windows has the focus. ")
              .arg(desktop);
    // The X11 grabs and the unsettled portal route break out to the last return, which names
    // Lumivo's own hot key; the other cases return their own sentence.
    switch (route.mechanism) {
    case DesktopShortcutRoute::Mechanism::x11Grabs:
    case DesktopShortcutRoute::Mechanism::binding:
        break;
    case DesktopShortcutRoute::Mechanism::portal:
        if (!route.portalKeys.isEmpty()) {
            // Both values go in with one arg call, which replaces the markers in a single pass: a
            // "%2" inside the portal's key text would stay as it is.
            return QStringLiteral("Show and hide Lumivo with %1 from any window (%2's global "
                                  "shortcut).")
                .arg(route.portalKeys, desktop);
        }
        return QStringLiteral("%1 holds no keys to show and hide Lumivo: another program may hold "
                              "them. Give \"Show and hide Lumivo\" keys in %2.")
            .arg(desktop,
                route.session.desktop == DesktopSession::Desktop::kde
                    ? QStringLiteral("System Settings, under Shortcuts")
                    : QStringLiteral("%1's shortcut settings").arg(desktop));
    case DesktopShortcutRoute::Mechanism::commandLine:
        if (route.session.desktop == DesktopSession::Desktop::gnome) {
            // The arg call belongs to the second literal alone, as the desktop's name is already
            // in onlyWhileFocused. With settings keys "Ctrl+," the sentence ends in " (Ctrl+, on
            // the overlay)."; without keys the parenthesis is left out.
            return onlyWhileFocused
                + QStringLiteral("To show and hide it from any window, choose \"Add to GNOME "
                                 "Shortcuts\" on Lumivo's settings page%1.")
                      .arg(route.settingsKeys.isEmpty()
                              ? QString()
                              : QStringLiteral(" (%1 on the overlay)").arg(route.settingsKeys));
        }
        return onlyWhileFocused
            + QStringLiteral("To show and hide it from any window, add this to %1: %2")
                  .arg(DesktopShortcutsPanel::commandLineShortcutPlace(route.session),
                      route.commandLineShortcut);
    }
    return QStringLiteral("Show and hide Lumivo with %1 from any window.")
        .arg(route.hotKey.isEmpty() ? QStringLiteral("its global hot key") : route.hotKey);
}

} // namespace

NoTrayNotice::Route NoTrayNotice::routeOf(const DesktopShortcutRoute& route,
    const KeybindingsManager& keybindings, const QString& program)
{
    const QString toggleId(KeybindingsManager::globalHotKeyCommandId);
    Route described;
    described.mechanism = route.mechanism();
    described.session = route.session();
    described.hotKey = keysOf(keybindings, toggleId);
    // Without an entry for the toggle command portalKeys stays empty, which howToShowAndHide words
    // as the portal holding no keys.
    for (const PortalGlobalShortcuts::Bound& bound : route.boundShortcuts()) {
        if (bound.id == toggleId)
            described.portalKeys = bound.triggerDescription;
    }
    // Filled in whatever the mechanism is; howToShowAndHide reads it only for the command line
    // route outside GNOME.
    described.commandLineShortcut = DesktopShortcutsPanel::commandLineShortcut(route.session(),
        keybindings.getKeybinding(toggleId), { program, QStringLiteral("--toggle") });
    described.settingsKeys = keysOf(keybindings, QString(CommandId::toggleSettings));
    return described;
}

QString NoTrayNotice::text(const Route& route)
{
    return QStringLiteral("This desktop shows no system tray, so Lumivo has no tray icon. %1 On "
                          "the overlay, Ctrl+Q quits it. A panel with a system tray (notification "
                          "area) brings the icon and its menu back.")
        .arg(howToShowAndHide(route));
}

// These names are stored in the defaults. Renaming one makes its notice appear once more for users
// who were already told, and two routes that share a name share one telling.
QString NoTrayNotice::routeName(const Route& route)
{
    switch (route.mechanism) {
    case DesktopShortcutRoute::Mechanism::x11Grabs:
    case DesktopShortcutRoute::Mechanism::binding:
        break;
    case DesktopShortcutRoute::Mechanism::portal:
        return QStringLiteral("portal");
    case DesktopShortcutRoute::Mechanism::commandLine:
        switch (route.session.desktop) {
        case DesktopSession::Desktop::gnome:
            return QStringLiteral("gnome");
        case DesktopSession::Desktop::wlroots:
            // Each compositor is told once: its bindings are written its own way.
            if (route.session.compositor == DesktopSession::Compositor::sway)
                return QStringLiteral("sway");
            if (route.session.compositor == DesktopSession::Compositor::labwc)
                return QStringLiteral("labwc");
            return QStringLiteral("desktop");
        case DesktopSession::Desktop::kde:
        case DesktopSession::Desktop::other:
            return QStringLiteral("desktop");
        }
        break;
    }
    return QStringLiteral("x11");
}

// Tests and marks in one step. With "x11" stored and a GNOME route, the list becomes "x11",
// "gnome" and the result is true; the next call finds "gnome" and gives false.
bool NoTrayNotice::takeUntold(Defaults& defaults, const Route& route)
{
    QStringList told = defaults.stringList(toldRoutesKey);
    const QString name = routeName(route);
    if (told.contains(name))
        return false;
    told.append(name);
    defaults.setStringList(toldRoutesKey, told);
    return true;
}

void NoTrayNotice::tellAtStart(QObject& context, Peers peers, bool launchedAtLogin)
{
    // The delayed call below has the context as its receiver, so Qt drops it if the context is
    // destroyed first, and the captured reference is not used after that.
    if (!launchedAtLogin) {
        tellWhenNoTray(context, std::move(peers));
        return;
    }
    // At login the panel may still be starting: its tray is looked for a little later.
    QTimer::singleShot(trayCheckDelayAtLoginMs, &context,
        [&context, peers = std::move(peers)] { tellWhenNoTray(context, peers); });
}

void NoTrayNotice::tellWhenNoTray(QObject& context, Peers peers)
{
    const bool hasTray
        = peers.hasSystemTray ? peers.hasSystemTray() : QSystemTrayIcon::isSystemTrayAvailable();
    if (hasTray)
        return;
    // Refers to the route object itself, not to the member of peers, so it stays usable after
    // peers is moved into the lambda below.
    DesktopShortcutRoute& route = peers.route;
    // The notice names the route the desktop has: while the portal is asked, it waits.
    if (route.mechanism() == DesktopShortcutRoute::Mechanism::binding) {
        // The lambda has to end its own connection, but the handle exists only once connect has
        // returned. The shared holder is captured first and filled in afterwards.
        auto settled = std::make_shared<QMetaObject::Connection>();
        *settled = QObject::connect(&route, &DesktopShortcutRoute::changed, &context,
            [&context, peers = std::move(peers), settled] {
                // A change that leaves the portal still being asked is passed over, and the
                // connection stays for the next one.
                if (peers.route.mechanism() == DesktopShortcutRoute::Mechanism::binding)
                    return;
                // Disconnected before the notice is tried, so later route changes do not try it
                // again. The new call looks for the tray afresh: one that came up during the wait
                // ends it without a notice.
                QObject::disconnect(*settled);
                tellWhenNoTray(context, peers);
            });
        return;
    }
    const Route described
        = routeOf(route, peers.keybindings, QCoreApplication::applicationFilePath());
    // The route counts as told from here on, also when there is no notifier and the message only
    // goes to the log.
    if (!takeUntold(peers.defaults, described)) {
        qCInfo(lcNoTrayNotice) << "This desktop shows no system tray; the user was told before";
        return;
    }
    const QString message = text(described);
    // Without noquote the log would put the message in quotation marks and escape the quotes
    // inside it.
    qCWarning(lcNoTrayNotice).noquote() << message;
    if (peers.notifier)
        peers.notifier->warn(message);
}
