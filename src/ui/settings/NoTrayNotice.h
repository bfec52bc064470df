#pragma once

#include "platform/DesktopSession.h"
#include "platform/DesktopShortcutRoute.h"

#include <QString>

#include <functional>

class Defaults;
class KeybindingsManager;
class QObject;
class UserNotifier;

// What Lumivo says when the desktop shows no system tray: how to show and hide it from any
// window on the route this desktop has (the X grab, the portal's keys, GNOME's shortcuts from
// the settings page's button, a line of sway's configuration, a shortcut of the desktop's own),
// worded as the settings page words that route. Told once per route: the routes told are kept
// in the defaults, so a later start on the same desktop says nothing.
class NoTrayNotice {
public:
    // What the text is made of.
    struct Route {
        DesktopShortcutRoute::Mechanism mechanism = DesktopShortcutRoute::Mechanism::x11Grabs;
        DesktopSession session;
        // Lumivo's own keys to show and hide ("Super+Alt+F"); empty when none are set.
        QString hotKey;
        // The keys the portal holds to show and hide ("Meta+Alt+F"); empty when none.
        QString portalKeys;
        // What the desktop's own shortcut runs to show and hide: a sway configuration line, or
        // "keys: command" for other desktops.
        QString commandLineShortcut;
        // The keys that open the settings page ("Ctrl+,"); empty when none are set.
        QString settingsKeys;
    };

    // What telling the notice needs; all of it outlives the context it is told in.
    struct Peers {
        DesktopShortcutRoute& route;
        const KeybindingsManager& keybindings;
        Defaults& defaults;
        // Where the notice is shown; null: it is only logged.
        UserNotifier* notifier = nullptr;
        // Whether the desktop has a system tray; Qt is asked when empty.
        std::function<bool()> hasSystemTray;
    };

    // How long after a start at login the system tray is looked for.
    static constexpr int trayCheckDelayAtLoginMs = 10000;

    // At start: tells the notice when the desktop shows no system tray, after a start at login
    // once the panel has had time to start its tray. Nothing is told once the context is gone.
    static void tellAtStart(QObject& context, Peers peers, bool launchedAtLogin);
    // Tells the notice now when the desktop shows no system tray and it is untold; while the
    // portal is still asked for the route, once the route is known.
    static void tellWhenNoTray(QObject& context, Peers peers);

    // The route as the running program has it; the program is the one desktop shortcuts run.
    static Route routeOf(const DesktopShortcutRoute& route, const KeybindingsManager& keybindings,
        const QString& program);

    static QString text(const Route& route);

    // The route's name in the defaults: "x11", "portal", "gnome", "sway" or "desktop".
    static QString routeName(const Route& route);

    // Whether the notice of this route is still to be told; marks it told.
    static bool takeUntold(Defaults& defaults, const Route& route);
};
