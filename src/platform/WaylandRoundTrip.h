#pragma once

#include <QObject>

#include <functional>

// A round trip to the Wayland compositor of the application: the callback runs on the main
// thread once the compositor has handled every request the application sent before the call
// (a display sync on the queue Qt dispatches). Lets a caller know when a change it committed,
// such as an input region, holds in the compositor.
namespace WaylandRoundTrip {

// Calls done (unless the context has gone) after the round trip; false, and no call, when the
// application is not a Wayland client.
bool afterCompositorHasRead(QObject* context, std::function<void()> done);

} // namespace WaylandRoundTrip
