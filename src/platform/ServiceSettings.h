#pragma once

#include "platform/Error.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QUrl>

class Defaults;

// Where the outside services are and what identifies this program to them, as the user (or a
// test) set it in the defaults. Nothing is built in: a missing or malformed value leaves that
// service unconfigured, and it sends nothing. The analytics API secret is not here: it lives in
// the keyring (SecretStore::analyticsSecret). Values are read afresh on every call; error
// messages never hold a secret's value. Thread-safe.
class ServiceSettings {
public:
    static constexpr QLatin1StringView errorDomain { "ServiceSettings" };

    explicit ServiceSettings(const Defaults& defaults);

    // "ServiceOrigin": the program maker's web service (app-open report, updates).
    Expected<QUrl> serviceOrigin() const;
    // "AnalyticsHost": the usage analytics collection host.
    Expected<QUrl> analyticsHost() const;
    // "AnalyticsMeasurementID", a query token (below).
    Expected<QString> analyticsMeasurementId() const;
    // "AllowHttpLoopback": lets plain http reach a literal loopback address (tests only).
    bool allowsHttpLoopback() const;

    // An origin is an http or https URL of scheme, host and port alone (a lone trailing "/"
    // is dropped). `name` says which setting failed.
    static Expected<QUrl> parseOrigin(const QString& text, const QString& name);
    // 1 to 64 characters of A-Z, a-z, 0-9, "_" and "-": safe in a query without encoding.
    static bool isQueryToken(QStringView text);
    // The message for a secret or id that is no query token; it never quotes the value.
    static Error notQueryToken(const QString& name);

private:
    const Defaults& defaults_;
};
