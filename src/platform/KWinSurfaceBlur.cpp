/*
 * Binds the compositor's blur manager and wl_compositor once, in the constructor, then turns the
 * region given for a window into requests on that window's wl_surface. The bound globals share one
 * private event queue, and a table by window pairs the surface last seen with the blur object made
 * for it. setRegion adds to that table only when both globals were bound, so without them the
 * other calls find nothing to release. Nothing here waits for an answer after construction, so
 * each change ends with a flush.
 */
#include "platform/KWinSurfaceBlur.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegion>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <blur-client-protocol.h>
#include <wayland-client.h>

#include <cstring>

Q_LOGGING_CATEGORY(lcSurfaceBlur, "app.lumivo.KWinSurfaceBlur")

struct KWinSurfaceBlur::Globals {
    wl_display* display = nullptr;
    // The queue of the objects made here, so that finding the globals dispatches none of Qt's
    // events.
    wl_event_queue* queue = nullptr;
    wl_compositor* compositor = nullptr;
    org_kde_kwin_blur_manager* manager = nullptr;

    // The proxies go before the queue they are attached to, as libwayland requires. Each pointer
    // stays null when its global was not found. The display is Qt's connection and is left open.
    ~Globals()
    {
        if (manager)
            org_kde_kwin_blur_manager_destroy(manager);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (queue)
            wl_event_queue_destroy(queue);
    }
};

namespace {

QPlatformNativeInterface* waylandNativeInterface()
{
    // The prefix also takes in variants such as "wayland-egl".
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return QGuiApplication::platformNativeInterface();
}

void announceGlobal(
    void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<KWinSurfaceBlur::Globals*>(data);
    // Objects bound from the registry inherit its queue, so they stay on the private one too.
    if (std::strcmp(interface, org_kde_kwin_blur_manager_interface.name) == 0) {
        globals->manager = static_cast<org_kde_kwin_blur_manager*>(
            wl_registry_bind(registry, name, &org_kde_kwin_blur_manager_interface, 1));
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        globals->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    }
}

// It must exist although it does nothing: libwayland aborts when an event arrives for a null
// listener entry.
void removeGlobal(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener registryListener { announceGlobal, removeGlobal };

} // namespace

KWinSurfaceBlur::KWinSurfaceBlur()
    : globals_(std::make_unique<Globals>())
{
    QPlatformNativeInterface* native = waylandNativeInterface();
    if (!native)
        return;
    globals_->display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (!globals_->display)
        return;
    globals_->queue = wl_display_create_queue(globals_->display);
    // The queue is set on a wrapper so that Qt's own display proxy keeps its queue. The registry
    // inherits the wrapper's queue at creation, which leaves no moment when its events could land
    // on Qt's.
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(globals_->display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), globals_->queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &registryListener, globals_.get());
    // The compositor announces its present globals before it answers the round trip, so
    // announceGlobal has run for each of them when this returns and isOffered() is settled.
    wl_display_roundtrip_queue(globals_->display, globals_->queue);
    // The globals bound stay; later announcements are of no interest.
    wl_registry_destroy(registry);
    qCInfo(lcSurfaceBlur).noquote()
        << "The compositor"
        << (isOffered() ? "blurs behind a window on request" : "offers no blur behind a window");
}

KWinSurfaceBlur::~KWinSurfaceBlur()
{
    // This runs before globals_ is destroyed, while the queue of the blur objects still exists.
    for (Blur& blur : blurs_)
        release(blur);
    if (globals_->display)
        wl_display_flush(globals_->display);
}

bool KWinSurfaceBlur::isOffered() const
{
    return globals_->manager && globals_->compositor;
}

void KWinSurfaceBlur::setRegion(QWindow* window, const QRegion& region)
{
    QPlatformNativeInterface* native = waylandNativeInterface();
    if (!isOffered() || !window || !native)
        return;
    auto* surface = static_cast<wl_surface*>(
        native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
    if (!surface)
        return;
    Blur& blur = blurs_[window];
    // A new entry has a null surface and takes this branch too; release then has nothing to free.
    // Surfaces are compared by address only, so the entry of a destroyed one has to be dropped
    // through forgetSurface.
    if (blur.surface != surface) {
        release(blur);
        blur.surface = surface;
    }
    // An empty region ends the blur. For a surface that has none, no request is made.
    if (region.isEmpty()) {
        if (blur.object) {
            org_kde_kwin_blur_release(blur.object);
            blur.object = nullptr;
            org_kde_kwin_blur_manager_unset(globals_->manager, surface);
        }
    } else {
        if (!blur.object) {
            blur.object = org_kde_kwin_blur_manager_create(globals_->manager, surface);
            qCInfo(lcSurfaceBlur) << "Asked KWin to blur behind a window's new surface";
        }
        wl_region* area = wl_compositor_create_region(globals_->compositor);
        for (const QRect& rect : region)
            wl_region_add(area, rect.x(), rect.y(), rect.width(), rect.height());
        org_kde_kwin_blur_set_region(blur.object, area);
        org_kde_kwin_blur_commit(blur.object);
        wl_region_destroy(area);
    }
    wl_display_flush(globals_->display);
}

void KWinSurfaceBlur::forgetSurface(QWindow* window)
{
    const auto found = blurs_.find(window);
    if (found == blurs_.end())
        return;
    // The entry holds plain pointers, so erasing it alone would leak the blur object.
    release(*found);
    blurs_.erase(found);
    wl_display_flush(globals_->display);
}

void KWinSurfaceBlur::release(Blur& blur)
{
    if (blur.object)
        org_kde_kwin_blur_release(blur.object);
    blur = {};
}
