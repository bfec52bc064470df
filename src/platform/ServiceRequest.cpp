/*
 * Builds requests with a fixed identity and starts them only after their URL has been checked. A
 * request from make() goes to postJson() or get(), which call refusal() before the network manager
 * is involved and then attach checkRedirects() to the reply. The redirect check relies on the
 * policy make() sets, so requests passed in should come from there.
 */
#include "platform/ServiceRequest.h"

#include "platform/AppVersion.h"
#include "platform/ServiceUrl.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcServiceRequest, "app.lumivo.ServiceRequest")

namespace ServiceRequest {

namespace {

std::optional<Error> refusal(const QUrl& url, bool allowHttpLoopback)
{
    if (std::optional<QString> problem = ServiceUrl::refusal(url, allowHttpLoopback))
        return Error { QString(errorDomain), 1, *problem };
    return std::nullopt;
}

// Follows a redirect only to a target the rule allows. The target is not logged: it may hold
// a secret of the service.
void checkRedirects(QNetworkReply* reply, bool allowHttpLoopback)
{
    // The reply is also the context object, so the connection ends with it and the captured
    // pointer cannot outlive it.
    QObject::connect(
        reply, &QNetworkReply::redirected, reply, [reply, allowHttpLoopback](const QUrl& target) {
            if (const std::optional<QString> problem
                = ServiceUrl::refusal(target, allowHttpLoopback)) {
                qCWarning(lcServiceRequest).noquote() << "Redirect not followed:" << *problem;
                // Aborting finishes the reply with an error, so the caller learns of the refusal
                // through its usual handling of a failed reply.
                reply->abort();
                return;
            }
            emit reply->redirectAllowed();
        });
}

} // namespace

QByteArray userAgent()
{
    return QByteArrayLiteral("Lumivo/")
        + QByteArray(AppVersion::currentVersion.data(), AppVersion::currentVersion.size());
}

QNetworkRequest make(const QUrl& url, int transferTimeoutMilliseconds)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // Qt fills in the system's languages when the header is missing or empty.
    request.setRawHeader(QByteArrayLiteral("Accept-Language"), QByteArrayLiteral("*"));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Under this policy Qt holds each redirect until redirectAllowed is emitted, which leaves the
    // decision to checkRedirects().
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // This limits how long a transfer may stall without any bytes moving, not how long it may take
    // altogether.
    request.setTransferTimeout(transferTimeoutMilliseconds);
    return request;
}

Expected<QNetworkReply*> postJson(QNetworkAccessManager& network, const QNetworkRequest& request,
    const QByteArray& body, bool allowHttpLoopback)
{
    if (std::optional<Error> refused = refusal(request.url(), allowHttpLoopback))
        return *refused;
    // The content type goes on a copy, so the caller's request stays unchanged and can be used
    // again.
    QNetworkRequest json = request;
    json.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network.post(json, body);
    checkRedirects(reply, allowHttpLoopback);
    return reply;
}

Expected<QNetworkReply*> get(
    QNetworkAccessManager& network, const QNetworkRequest& request, bool allowHttpLoopback)
{
    if (std::optional<Error> refused = refusal(request.url(), allowHttpLoopback))
        return *refused;
    QNetworkReply* reply = network.get(request);
    checkRedirects(reply, allowHttpLoopback);
    return reply;
}

} // namespace ServiceRequest
