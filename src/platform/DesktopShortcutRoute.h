#pragma once

#include "platform/DesktopSession.h"
#include "platform/PortalGlobalShortcuts.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

// How the two global commands reach Lumivo while a window of another program has the keyboard,
// chosen once at start for the session (X grabs on XWayland see keys only while an X11 window
// has the focus):
//  - x11Grabs: an X11 session; the X grabs alone serve.
//  - portal: Wayland, and the desktop portal bound the shortcuts (KDE Plasma 5.27, GNOME 48 and
//    later); its presses come as activated().
//  - commandLine: Wayland without such a portal (GNOME 43 to 47, wlroots desktops): the
//    desktop's own keyboard shortcuts run "lumivo --toggle" and "lumivo --passthrough", which
//    a later start hands to the running program.
// While the portal is being asked the route is binding. The X grabs stay registered beside
// either Wayland route, since they still fire while an X11 window has the focus. Main thread
// only.
class DesktopShortcutRoute : public QObject {
    Q_OBJECT
public:
    enum class Mechanism { x11Grabs, binding, portal, commandLine };
    Q_ENUM(Mechanism)

    DesktopShortcutRoute(DesktopSession session, QDBusConnection bus, QObject* parent = nullptr);
    ~DesktopShortcutRoute() override;

    // Chooses the route; under Wayland the portal is asked to bind the shortcuts.
    void start(QList<PortalGlobalShortcuts::Shortcut> shortcuts);

    Mechanism mechanism() const { return mechanism_; }
    const DesktopSession& session() const { return session_; }
    // What the portal bound (the portal route only).
    QList<PortalGlobalShortcuts::Bound> boundShortcuts() const;
    // Asks the portal again what it binds (the portal route only); changed() tells a difference.
    void refreshBound();
    // Why the portal was not used (the command-line route only).
    QString portalFailure() const;
    // Holds the portal's binding back until releasePortalBinding() (PortalGlobalShortcuts::
    // holdBinding); before or after start().
    void holdPortalBinding();
    void releasePortalBinding();
    // The window the portal's dialogs belong to (PortalGlobalShortcuts::setParentWindow);
    // before or after start().
    void setPortalDialogParent(std::function<QString()> parentWindow);

signals:
    // The mechanism or what the portal bound changed.
    void changed();
    // The desktop pressed the shortcut of this id.
    void activated(const QString& id);

private:
    void setMechanism(Mechanism mechanism);

    DesktopSession session_;
    QDBusConnection bus_;
    std::unique_ptr<PortalGlobalShortcuts> portal_;
    Mechanism mechanism_ = Mechanism::x11Grabs;
    bool bindingHeld_ = false;
    std::function<QString()> dialogParent_;
};
