/*
 * Sends a sync on the connection Qt already holds and runs the caller's function when the answer
 * is dispatched. The heap record passed as listener data belongs to the listener, which deletes
 * it.
 */
#include "platform/WaylandRoundTrip.h"

#include <QGuiApplication>
#include <QPointer>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

namespace {

struct PendingRoundTrip {
    QPointer<QObject> context;
    std::function<void()> done;
};

void roundTripDone(void* data, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    auto* pending = static_cast<PendingRoundTrip*>(data);
    // The pointer is null once the context is destroyed; done is then skipped, but the record is
    // still freed.
    if (pending->context)
        pending->done();
    delete pending;
}

const wl_callback_listener roundTripListener { roundTripDone };

} // namespace

namespace WaylandRoundTrip {

bool afterCompositorHasRead(QObject* context, std::function<void()> done)
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("wayland"))
        return false;
    auto* display = static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration(
            QByteArrayLiteral("wl_display")));
    if (!display)
        return false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &roundTripListener,
        new PendingRoundTrip { QPointer<QObject>(context), std::move(done) });
    // Unflushed, the sync could stay in the client's buffer until something else flushes it.
    wl_display_flush(display);
    return true;
}

} // namespace WaylandRoundTrip
