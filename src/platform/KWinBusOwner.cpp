/*
 * Asks the bus which connection owns KWin's name and checks callers against the answer. The
 * constructor sends the question without blocking, and the reply fills owner_ once the event loop
 * delivers it. It is not asked again, so a KWin that reconnects under another unique name is
 * refused.
 */
#include "platform/KWinBusOwner.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKWinBusOwner, "app.lumivo.KWinBusOwner")

KWinBusOwner::KWinBusOwner(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetNameOwner"));
    call.setArguments({ QStringLiteral("org.kde.KWin") });
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QString> reply = *watcher;
        // On an error owner_ stays empty, which makes admits() refuse every caller.
        if (reply.isError())
            qCWarning(lcKWinBusOwner).noquote()
                << "KWin is not on the session bus:" << reply.error().name();
        else
            owner_ = reply.value();
    });
}

bool KWinBusOwner::admits(const QDBusContext& call, const char* reportOf) const
{
    // The test for an empty owner comes first, so that a message without a sender cannot match an
    // unanswered question.
    if (!owner_.isEmpty() && call.message().service() == owner_)
        return true;
    qCWarning(lcKWinBusOwner).noquote()
        << "Refused a report of" << reportOf << "from a client other than KWin";
    call.sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only KWin reports here"));
    return false;
}
