#include "platform/ServiceUrl.h"

#include <QHostAddress>

namespace ServiceUrl {

namespace {

// A host written as an address, never a name: "localhost" could resolve anywhere.
bool isLiteralLoopback(const QString& host)
{
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

std::optional<QString> refusal(const QUrl& url, bool allowHttpLoopback)
{
    if (url.isValid() && !url.host().isEmpty()) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("https"))
            return std::nullopt;
        if (scheme == QLatin1String("http") && allowHttpLoopback && isLiteralLoopback(url.host()))
            return std::nullopt;
    }
    return QString::fromLatin1(refusalMessage);
}

} // namespace ServiceUrl
