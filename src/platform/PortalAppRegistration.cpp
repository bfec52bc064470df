/*
 * Sends the portal's Register call once for each D-Bus connection and holds callbacks back until
 * it is answered. whenRegistered queues a callback and, for a connection it has not met, calls
 * sendRegister; the reply goes to runWaiting, which stores the outcome and runs the queue. A
 * refusal releases the callbacks just the same, and isRegistered tells the two outcomes apart. The
 * functions share one hash without a lock.
 */
#include "platform/PortalAppRegistration.h"

#include "platform/AppIdentity.h"
#include "platform/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

#include <utility>

Q_LOGGING_CATEGORY(lcPortalRegistration, "app.lumivo.PortalAppRegistration")

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

struct Registration {
    bool answered = false;
    bool registered = false;
    QList<Waiting> waiting;
};

// By connection name: the program may talk to the portal on more than one connection.
QHash<QString, Registration>& registrations()
{
    static QHash<QString, Registration> byConnection;
    return byConnection;
}

void runWaiting(const QString& connection, bool registered)
{
    Registration& registration = registrations()[connection];
    registration.answered = true;
    registration.registered = registered;
    // The queue is moved out before the callbacks run: one of them may call whenRegistered again,
    // which can add to the hash and move its entries, so the reference is not used past this line.
    const QList<Waiting> waiting = std::exchange(registration.waiting, {});
    for (const Waiting& entry : waiting) {
        if (entry.context)
            entry.then();
    }
}

void sendRegister(const QDBusConnection& bus)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(PortalRequest::service), QString::fromLatin1(PortalRequest::path),
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    message.setArguments({ QString(AppIdentity::applicationId), QVariantMap() });
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, connection = bus.name()] {
            watcher->deleteLater();
            const QDBusPendingReply<> reply = *watcher;
            if (reply.isError()) {
                qCInfo(lcPortalRegistration).noquote()
                    << "The desktop portal took no application id:" << reply.error().name();
            } else {
                qCInfo(lcPortalRegistration) << "The desktop portal knows the application id";
            }
            runWaiting(connection, !reply.isError());
        });
}

} // namespace

namespace PortalAppRegistration {

void whenRegistered(const QDBusConnection& bus, QObject* context, std::function<void()> then)
{
    // Looked up before operator[] inserts the entry, else no connection would count as the first
    // and Register would not be sent.
    const bool first = !registrations().contains(bus.name());
    Registration& registration = registrations()[bus.name()];
    if (registration.answered) {
        then();
        return;
    }
    registration.waiting.append({ QPointer(context), std::move(then) });
    if (first)
        sendRegister(bus);
}

bool isRegistered(const QDBusConnection& bus)
{
    // constFind adds no entry. One made here would let whenRegistered take Register as already
    // sent, and its callbacks would wait for good.
    const auto found = registrations().constFind(bus.name());
    return found != registrations().constEnd() && found->registered;
}

} // namespace PortalAppRegistration
