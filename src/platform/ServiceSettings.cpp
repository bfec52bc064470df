/*
 * Reads the service settings from the defaults and checks them before anyone uses them. The two
 * origins go through parseOrigin() and the measurement id through isQueryToken(); a value that is
 * missing or malformed comes back as an error naming its setting. Nothing is cached, so the
 * Defaults object must outlive this one.
 */
#include "platform/ServiceSettings.h"

#include "platform/Defaults.h"

namespace {

Error settingError(QString message)
{
    return Error { QString(ServiceSettings::errorDomain), 1, std::move(message) };
}

bool isTokenCharacter(QChar c)
{
    // Comparing plain code units keeps this to ASCII; a Unicode letter test would also let through
    // characters such as "é", which need encoding in a query.
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
        || u == u'_' || u == u'-';
}

} // namespace

ServiceSettings::ServiceSettings(const Defaults& defaults)
    : defaults_(defaults)
{
}

Expected<QUrl> ServiceSettings::serviceOrigin() const
{
    // The key serves twice: to look the value up and to name the setting in an error.
    return parseOrigin(defaults_.string(DefaultsKey::serviceOrigin), DefaultsKey::serviceOrigin);
}

Expected<QUrl> ServiceSettings::analyticsHost() const
{
    return parseOrigin(defaults_.string(DefaultsKey::analyticsHost), DefaultsKey::analyticsHost);
}

Expected<QString> ServiceSettings::analyticsMeasurementId() const
{
    QString id = defaults_.string(DefaultsKey::analyticsMeasurementId);
    if (id.isEmpty())
        return settingError(
            QStringLiteral("No %1 is set").arg(DefaultsKey::analyticsMeasurementId));
    if (!isQueryToken(id))
        return notQueryToken(DefaultsKey::analyticsMeasurementId);
    return id;
}

bool ServiceSettings::allowsHttpLoopback() const
{
    return defaults_.boolValue(DefaultsKey::allowHttpLoopback);
}

Expected<QUrl> ServiceSettings::parseOrigin(const QString& text, const QString& name)
{
    if (text.isEmpty())
        return settingError(QStringLiteral("No %1 is set").arg(name));
    // Strict mode makes a malformed text invalid instead of letting Qt repair it into a URL the
    // user did not write.
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    const bool originOnly = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty()
        && (url.path().isEmpty() || url.path() == QLatin1String("/")) && !url.hasQuery()
        && !url.hasFragment()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    if (!originOnly) {
        return settingError(
            QStringLiteral("%1 must be an http or https URL of a scheme, a host and a port only")
                .arg(name));
    }
    url.setPath(QString());
    return url;
}

bool ServiceSettings::isQueryToken(QStringView text)
{
    return !text.isEmpty() && text.size() <= 64
        && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

Error ServiceSettings::notQueryToken(const QString& name)
{
    return settingError(
        QStringLiteral("%1 must be 1 to 64 characters of A-Z, a-z, 0-9, \"_\" and \"-\"")
            .arg(name));
}
