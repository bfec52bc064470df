/*
 * Carries portal calls whose outcome arrives as a signal on a request object, and turns each into
 * one callback. call() creates an object that subscribes through follow(), waits for the
 * registration and then sends; the Response signal or a D-Bus error leads to finish(), which runs
 * the callback and schedules the object's deletion. readVersion() is a plain property read with no
 * such object. The token and path helpers build the names on which both sides must agree.
 */
#include "platform/PortalRequest.h"

#include "platform/PortalAppRegistration.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QUuid>
#include <QWindow>

Q_LOGGING_CATEGORY(lcPortal, "app.lumivo.Portal")

namespace {

const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

QString PortalRequest::newToken()
{
    // Id128 gives 32 hex digits without braces or hyphens, which an object path would not allow.
    return QStringLiteral("lumivo") + QUuid::createUuid().toString(QUuid::Id128);
}

// Looks at the first 64 characters only. "My App-2" gives "My_App_2", and so does "My App.2":
// names that differ only in such characters share a token.
QString PortalRequest::stableToken(const QString& name)
{
    QString token;
    for (const QChar c : name.left(64)) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || (c >= u'0' && c <= u'9');
        token.append(plain ? c : QChar(u'_'));
    }
    return token.isEmpty() ? QStringLiteral("app") : token;
}

// For kind "request", token "abc" and the bus name ":1.42" the result is
// /org/freedesktop/portal/desktop/request/1_42/abc.
QString PortalRequest::objectPath(
    const QDBusConnection& bus, const QString& kind, const QString& token)
{
    // ":1.42" becomes "1_42".
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token);
}

void PortalRequest::readVersion(const QDBusConnection& bus, const QString& interface,
    QObject* context, std::function<void(uint version)> done)
{
    // Here done runs before readVersion() returns; otherwise it runs later, from the event loop.
    if (!bus.isConnected()) {
        done(0);
        return;
    }
    QDBusMessage get
        = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({ interface, QStringLiteral("version") });
    PortalAppRegistration::whenRegistered(bus, context, [bus, get, context, done] {
        // The watcher is a child of context, so it goes with it and done is not called afterwards.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done] {
            watcher->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *watcher;
            done(reply.isError() ? 0u : reply.value().variant().toUInt());
        });
    });
}

PortalRequest::PortalRequest(QDBusConnection bus, Done done)
    : bus_(std::move(bus))
    , done_(std::move(done))
{
}

void PortalRequest::call(const QDBusConnection& bus, const QString& interface,
    const QString& method, QVariantList arguments, Done done)
{
    // done runs before call() returns in this case, so a caller must be ready for it at once.
    if (!bus.isConnected()) {
        done(failed, { { QStringLiteral("error"), QStringLiteral("There is no session bus") } });
        return;
    }
    const QString token = newToken();
    QVariantMap options = arguments.isEmpty() ? QVariantMap() : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    // Has no parent: the object belongs to itself and lives until finish().
    auto* request = new PortalRequest(bus, std::move(done));
    request->follow(objectPath(bus, QStringLiteral("request"), token));

    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(service), QString::fromLatin1(path), interface, method);
    message.setArguments(arguments);
    // The request is the context, and it is already subscribed when the message goes out.
    PortalAppRegistration::whenRegistered(
        bus, request, [request, message] { request->send(message); });
}

void PortalRequest::send(const QDBusMessage& message)
{
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        // No Response will follow a call that failed, so the request ends here.
        if (reply.isError()) {
            finish(failed, { { QStringLiteral("error"), reply.error().message() } });
            return;
        }
        // Portals before the token convention answer on a path of their own.
        const QString answered = reply.value().path();
        // The Response may have come before this reply. Following another path then would
        // subscribe a request that is already finished.
        if (!finished_ && answered != followed_)
            follow(answered);
    });
}

void PortalRequest::follow(const QString& requestPath)
{
    // Empty on the first call; later the old path is dropped, so that one path at a time is
    // listened to.
    if (!followed_.isEmpty()) {
        bus_.disconnect(QString::fromLatin1(service), followed_, requestInterface,
            QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    }
    followed_ = requestPath;
    bus_.connect(QString::fromLatin1(service), followed_, requestInterface,
        QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
}

void PortalRequest::response(uint code, const QVariantMap& results)
{
    finish(code, results);
}

void PortalRequest::finish(uint response, const QVariantMap& results)
{
    // An error reply and a Response may both arrive; the first one wins, which keeps done to a
    // single run.
    if (finished_)
        return;
    finished_ = true;
    bus_.disconnect(QString::fromLatin1(service), followed_, requestInterface,
        QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    if (response != success) {
        qCInfo(lcPortal).noquote() << "A portal request ended with" << response
                                   << results.value(QStringLiteral("error")).toString();
    }
    // The callback may start the next request; this one goes once it has returned.
    const Done done = std::move(done_);
    deleteLater();
    done(response, results);
}

QString PortalRequest::parentWindowOf(const QWindow* window)
{
    // The handle is checked before winId(), which would otherwise create the native window. An id
    // of 255 gives "x11:ff".
    if (!window || !window->handle() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}
