#include "platform/ServiceUrlRule.h"

#include <QHostAddress>

namespace ServiceUrlRule {

std::optional<QString> problem(const QUrl& url, bool allowHttpLoopback)
{
    if (!url.isValid() || url.host().isEmpty())
        return httpsRequired;
    if (url.scheme() == QLatin1String("https"))
        return std::nullopt;
    // Only a literal address: a name such as "localhost" could resolve anywhere.
    QHostAddress address;
    const bool loopback = address.setAddress(url.host()) && address.isLoopback();
    if (url.scheme() == QLatin1String("http") && allowHttpLoopback && loopback)
        return std::nullopt;
    return httpsRequired;
}

} // namespace ServiceUrlRule
