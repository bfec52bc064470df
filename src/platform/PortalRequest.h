#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QWindow;

// One call of the desktop portal that answers through a request object: the method returns the
// request's path at once and the outcome comes later as its Response signal. The signal is
// subscribed to before the call (at the path the portal will use, built from the caller's bus
// name and a token of its own, passed as the options' "handle_token"), so an answer that comes
// before the call returns is not lost; a portal that answers with another path is followed
// there. Each call waits until the portal was told the program's application id
// (PortalAppRegistration). Main thread only.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    // Response codes: 0 success, 1 cancelled by the user, 2 ended another way. A failed call
    // (no portal, a D-Bus error) also reports 2, with the error's text in results["error"].
    static constexpr uint success = 0;
    static constexpr uint cancelled = 1;
    static constexpr uint failed = 2;

    using Done = std::function<void(uint response, const QVariantMap& results)>;

    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";

    // Calls the method with the arguments, the last of which must be the options (a QVariantMap);
    // "handle_token" is added to them. done runs once, on the main thread.
    static void call(const QDBusConnection& bus, const QString& interface, const QString& method,
        QVariantList arguments, Done done);

    // Reads the interface's "version" property of the portal; done gets 0 when the portal or
    // the interface is missing. done runs on the main thread, while context lives.
    static void readVersion(const QDBusConnection& bus, const QString& interface, QObject* context,
        std::function<void(uint version)> done);

    // A fresh token made of letters and digits, for "handle_token" and "session_handle_token".
    static QString newToken();
    // A token that stays the same for the name across starts (a desktop may keep what a session
    // set up under its token): the name's ASCII letters and digits, every other character as
    // "_", so it is a valid element of an object path; "app" when nothing is left.
    static QString stableToken(const QString& name);
    // The path the portal gives a request or session of this token for this connection.
    static QString objectPath(
        const QDBusConnection& bus, const QString& kind, const QString& token);
    // The window as a portal call's "parent_window" ("x11:<hex id>"), for an X11 window that
    // has been created; empty otherwise (no window, or Wayland, whose form needs xdg-foreign).
    static QString parentWindowOf(const QWindow* window);

private:
    PortalRequest(QDBusConnection bus, Done done);
    void send(const QDBusMessage& message);
    void follow(const QString& requestPath);
    void finish(uint response, const QVariantMap& results);

private slots:
    void response(uint response, const QVariantMap& results);

private:
    QDBusConnection bus_;
    Done done_;
    QString followed_;
    bool finished_ = false;
};
