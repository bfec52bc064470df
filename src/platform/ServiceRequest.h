#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The one way this program talks to an outside service. Every request carries only a fixed
// identity ("User-Agent: Lumivo/<version>", "Accept-Language: *"), sends and keeps no cookies,
// and reaches only URLs that pass the service URL rule (ServiceUrl); each redirect target is
// checked the same way and a refused one aborts the reply. Main thread (the network manager's
// thread).
namespace ServiceRequest {

inline constexpr int defaultTransferTimeoutMilliseconds = 60000;
inline constexpr QLatin1StringView errorDomain { "ServiceRequest" };

// "Lumivo/<version>".
QByteArray userAgent();

// The request for the URL with the fixed identity, no cookies and redirects left to the
// caller's check (start() does it). A timeout of 0 means none.
QNetworkRequest make(
    const QUrl& url, int transferTimeoutMilliseconds = defaultTransferTimeoutMilliseconds);

// Starts a POST of a JSON body, or a GET, when the URL passes the rule; otherwise nothing is
// sent and the error says why. The caller owns the reply (deleteLater once it finished).
Expected<QNetworkReply*> postJson(QNetworkAccessManager& network, const QNetworkRequest& request,
    const QByteArray& body, bool allowHttpLoopback);
Expected<QNetworkReply*> get(
    QNetworkAccessManager& network, const QNetworkRequest& request, bool allowHttpLoopback);

} // namespace ServiceRequest
