/*
 * Classifies the desktop session from environment variables. fromEnvironment() does the reading
 * and fills the three fields, current() keeps one such result for the life of the process, and
 * desktopName() turns the desktop and compositor into a name.
 */
#include "platform/DesktopSession.h"

#include <QStringList>

DesktopSession DesktopSession::fromEnvironment(const QProcessEnvironment& environment)
{
    DesktopSession session;
    session.isWayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
        || environment.value(QStringLiteral("XDG_SESSION_TYPE"))
                .compare(QLatin1String("wayland"), Qt::CaseInsensitive)
            == 0;
    // A colon-separated list, most specific first ("ubuntu:GNOME").
    const QStringList names = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Compares whole list entries, ignoring case: "ubuntu:GNOME" gives "ubuntu" and "GNOME", and
    // the second matches, while "GNOME-Classic" alone would not.
    const auto named = [&names](const char* name) {
        return names.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    const auto set = [&environment](const char* name) {
        return !environment.value(QLatin1String(name)).isEmpty();
    };
    // The first match wins, so a desktop named GNOME or KDE is taken even when SWAYSOCK or
    // LABWC_PID is set. The braced assignments replace the whole struct, which is why isWayland is
    // passed back in.
    if (named("GNOME"))
        session.desktop = Desktop::gnome;
    else if (named("KDE"))
        session.desktop = Desktop::kde;
    else if (named("sway") || set("SWAYSOCK"))
        session = { session.isWayland, Desktop::wlroots, Compositor::sway };
    else if (named("labwc") || set("LABWC_PID"))
        session = { session.isWayland, Desktop::wlroots, Compositor::labwc };
    else if (named("wlroots") || named("Hyprland") || named("river"))
        session.desktop = Desktop::wlroots;
    return session;
}

const DesktopSession& DesktopSession::current()
{
    static const DesktopSession session = fromEnvironment(QProcessEnvironment::systemEnvironment());
    return session;
}

QString DesktopSession::desktopName() const
{
    switch (desktop) {
    case Desktop::gnome:
        return QStringLiteral("GNOME");
    case Desktop::kde:
        return QStringLiteral("KDE Plasma");
    case Desktop::wlroots:
        if (compositor == Compositor::sway)
            return QStringLiteral("sway");
        if (compositor == Compositor::labwc)
            return QStringLiteral("labwc");
        // Desktops matched only as wlroots, Hyprland or river keep Compositor::other and get the
        // generic text.
        break;
    case Desktop::other:
        break;
    }
    return QStringLiteral("this desktop");
}
