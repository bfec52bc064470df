#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The rule every request to an outside service passes, each redirect target included: https,
// or plain http to a literal loopback address (127.0.0.0/8, ::1) while the test setting
// "AllowHttpLoopback" allows it.
namespace ServiceUrlRule {

inline const QString httpsRequired = QStringLiteral("The endpoint must be an https URL");

// Why the URL may not be reached (httpsRequired), or nothing when it may.
std::optional<QString> problem(const QUrl& url, bool allowHttpLoopback);

} // namespace ServiceUrlRule
