/*
 * Opens a short-lived connection to a compositor, gathers the interface names its registry sends,
 * and disconnects. The listeners write through raw pointers to locals of announced(), so events
 * may only be dispatched while that call is running. One deadline is shared by all the waits for
 * events.
 */
#include "platform/WaylandGlobals.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <wayland-client.h>

#include <cerrno>
#include <poll.h>

namespace {

// The compositor names no interface longer than this, nor more of them.
constexpr qsizetype maximumNameLength = 128;
constexpr qsizetype maximumGlobals = 512;

void collectGlobalName(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    auto* names = static_cast<QStringList*>(data);
    const QString name = QString::fromUtf8(interface);
    // Names over either limit are dropped silently: one of 129 characters is skipped, and so is a
    // 513th name. An interface announced twice is listed twice.
    if (names->size() < maximumGlobals && name.size() <= maximumNameLength)
        names->append(name);
}

// libwayland aborts on an event whose listener entry is null, so removals need a function too.
void ignoreRemovedGlobal(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener globalNamesListener { collectGlobalName, ignoreRemovedGlobal };

void allGlobalsAnnounced(void* data, wl_callback* callback, uint32_t)
{
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

const wl_callback_listener announcedListener { allGlobalsAnnounced };

// Reads and dispatches what the compositor sent until the flag is set; false when the time ran
// out or the connection failed first.
bool dispatchUntil(wl_display* display, const bool& flag, QDeadlineTimer deadline)
{
    while (!flag) {
        // This fails while events are still queued. They are dispatched and the flag checked
        // again, since polling could wait for an answer already read.
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            // A prepared read must end in a read or a cancel, hence the cancel on each early exit.
            wl_display_cancel_read(display);
            return false;
        }
        pollfd descriptor { wl_display_get_fd(display), POLLIN, 0 };
        // The remaining time is taken anew on each pass, so interrupted polls don't prolong the
        // wait.
        const int ready = poll(&descriptor, 1, int(deadline.remainingTime()));
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

} // namespace

namespace WaylandGlobals {

std::optional<QStringList> announced(const QByteArray& socketName, int timeoutMilliseconds)
{
    const QDeadlineTimer deadline(timeoutMilliseconds);
    wl_display* display
        = wl_display_connect(socketName.isEmpty() ? nullptr : socketName.constData());
    if (!display)
        return std::nullopt;
    const auto disconnect = qScopeGuard([display] { wl_display_disconnect(display); });
    QStringList names;
    wl_registry* registry = wl_display_get_registry(display);
    // Guards run in reverse order, so the registry goes before its display.
    const auto destroyRegistry = qScopeGuard([registry] { wl_registry_destroy(registry); });
    wl_registry_add_listener(registry, &globalNamesListener, &names);
    // The compositor answers the sync once it has announced every global.
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &announcedListener, &done);
    if (!dispatchUntil(display, done, deadline)) {
        // Once done is set, the listener has already destroyed the callback.
        if (!done)
            wl_callback_destroy(callback);
        return std::nullopt;
    }
    return names;
}

} // namespace WaylandGlobals
