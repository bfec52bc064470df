/*
 * Sends one small JSON report when asked and logs how it ended. trackAppOpen passes a chain of
 * checks, consent, service origin, URL and request start, and each failure ends it with nothing
 * left to undo. The answer arrives later through the reply's finished signal and goes to
 * logAnswer. A static atomic pointer gives the rest of the program access to the registered
 * instance.
 */
#include "services/MetricsManager.h"

#include "platform/AppVersion.h"
#include "platform/Defaults.h"
#include "platform/ServiceRequest.h"
#include "platform/UuidText.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcMetricsManager, "app.lumivo.MetricsManager")

std::atomic<MetricsManager*> MetricsManager::sharedInstance_ { nullptr };

namespace {

// The status is tested before the error because Qt also sets an error for HTTP failures: a 404 is
// logged as "Server error: 404", and the error text is kept for requests that got no HTTP answer.
void logAnswer(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply.error() != QNetworkReply::NoError)
            qCCritical(lcMetricsManager).noquote()
                << "Failed to send metrics:" << reply.errorString();
        else
            qCCritical(lcMetricsManager) << "Invalid response type";
        return;
    }
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        qCCritical(lcMetricsManager).noquote() << "Server error:" << code;
        return;
    }
    qCDebug(lcMetricsManager) << "Successfully logged app open metric";
}

} // namespace

MetricsManager::MetricsManager(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , settings_(defaults)
    , network_(new QNetworkAccessManager(this))
{
    network_->setTransferTimeout(ServiceRequest::defaultTransferTimeoutMilliseconds);
    // Registers this instance only if the slot is empty, so the first one made stays the shared
    // one.
    MetricsManager* none = nullptr;
    sharedInstance_.compare_exchange_strong(none, this);
}

MetricsManager::~MetricsManager()
{
    // Clears the slot only if it holds this instance; destroying another one leaves it alone.
    MetricsManager* self = this;
    sharedInstance_.compare_exchange_strong(self, nullptr);
}

MetricsManager* MetricsManager::shared()
{
    return sharedInstance_.load();
}

void MetricsManager::trackAppOpen()
{
    // Must stay ahead of getSystemUUID(), which creates and stores an id when there is none.
    if (!defaults_.boolValue(DefaultsKey::analyticsEnabled))
        return;
    const Expected<QUrl> origin = settings_.serviceOrigin();
    if (!origin) {
        qCDebug(lcMetricsManager).noquote() << "App open not reported:" << origin.error().message;
        return;
    }
    const QUrl url(origin->toString() + QStringLiteral("/api/init"), QUrl::StrictMode);
    if (!url.isValid()) {
        qCCritical(lcMetricsManager) << "Invalid metrics URL";
        return;
    }
    const nlohmann::json body = {
        { "deviceId", getSystemUUID().toStdString() },
        { "version",
            std::string(AppVersion::currentVersion.data(), AppVersion::currentVersion.size()) },
    };
    const Expected<QNetworkReply*> started
        = ServiceRequest::postJson(*network_, ServiceRequest::make(url),
            QByteArray::fromStdString(body.dump()), settings_.allowsHttpLoopback());
    if (!started) {
        qCCritical(lcMetricsManager).noquote()
            << "Failed to send metrics:" << started.error().message;
        return;
    }
    QNetworkReply* reply = *started;
    // With this as context the handler is dropped if the manager goes first. deleteLater() waits
    // for the event loop, so the reply is still valid while it is logged.
    connect(reply, &QNetworkReply::finished, this, [reply] {
        reply->deleteLater();
        logAnswer(*reply);
    });
}

QString MetricsManager::getSystemUUID()
{
    QString id = defaults_.string(DefaultsKey::deviceUuid);
    if (id.isEmpty()) {
        id = uuidString(QUuid::createUuid());
        defaults_.setString(DefaultsKey::deviceUuid, id);
    }
    return id;
}
