#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The rule every request to an outside service follows before anything is sent: https only;
// plain http only to a literal loopback address (127.0.0.0/8, ::1), and only while the test
// setting allows it, so a local fake server can stand in for the service.
namespace ServiceUrl {

inline constexpr const char* refusalMessage = "The endpoint must be an https URL";

// Nothing when the URL may be used; otherwise refusalMessage.
std::optional<QString> refusal(const QUrl& url, bool allowHttpLoopback);

} // namespace ServiceUrl
