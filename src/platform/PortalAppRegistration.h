#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

// Tells the desktop portal which application this program is, before the program's first call
// to it: org.freedesktop.host.portal.Registry's Register with the application id. Outside a
// sandbox the portal knows a program only from a systemd unit named after it, and without an
// id GNOME's portal binds no global shortcuts and cannot keep them for the next start. The
// portal ties a connection to an id at that connection's first call, so every call through
// whenRegistered waits until Register has been answered; one Register is sent per connection.
// Where the portal has no registry, already knows the program (a sandbox) or finds no desktop
// entry of that id, Register fails and the calls go on as before. Main thread only.
namespace PortalAppRegistration {

// Runs then once the connection's Register has been answered (at once after that), while
// context lives.
void whenRegistered(const QDBusConnection& bus, QObject* context, std::function<void()> then);

// Whether the portal took the application id on this connection (false until it answered).
bool isRegistered(const QDBusConnection& bus);

} // namespace PortalAppRegistration
