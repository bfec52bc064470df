#include "platform/X11TransparentHold.h"

#include "platform/X11WindowSystem.h"

#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

X11TransparentHold::X11TransparentHold(QWindow& window, xcb_connection_t* connection, Way way)
    : QObject(&window)
    , connection_(connection)
    , way_(way)
{
}

X11TransparentHold* X11TransparentHold::of(const QWindow& window)
{
    return window.findChild<X11TransparentHold*>(QString(), Qt::FindDirectChildrenOnly);
}

bool X11TransparentHold::shapes(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    return shape && shape->present;
}

bool X11TransparentHold::begin(QWindow& window, xcb_connection_t* connection)
{
    X11TransparentHold* hold = of(window);
    if (!hold) {
        // A compositing manager may leave a window's shape aside (xcompmgr draws a shaped
        // window whole), but it honours the opacity it shows the window with.
        Way way = Way::transparent;
        if (!X11WindowSystem::hasCompositingManager()) {
            if (!shapes(connection))
                return false;
            way = Way::shapedToNothing;
        }
        hold = new X11TransparentHold(window, connection, way);
    }
    if (hold->captures_++ == 0)
        hold->apply(window);
    return true;
}

void X11TransparentHold::end(QWindow* window)
{
    X11TransparentHold* hold = window ? of(*window) : nullptr;
    if (!hold || --hold->captures_ > 0)
        return;
    hold->undo(*window);
    delete hold;
}

void X11TransparentHold::apply(QWindow& window)
{
    if (way_ == Way::transparent) {
        opacity_ = window.opacity();
        window.setOpacity(0);
    } else {
        // No rectangle: nothing of the window is drawn, and no pointer event reaches it.
        xcb_shape_rectangles(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
            XCB_CLIP_ORDERING_UNSORTED, xcb_window_t(window.winId()), 0, 0, 0, nullptr);
    }
    // The compositing manager or the X server hears of it now, not when the event loop next
    // waits.
    xcb_flush(connection_);
}

void X11TransparentHold::undo(QWindow& window)
{
    // A window destroyed in the window system meanwhile comes back, when shown again, as it was.
    if (!window.handle())
        return;
    if (way_ == Way::transparent) {
        window.setOpacity(opacity_);
    } else if (window.mask().isEmpty()) {
        xcb_shape_mask(connection_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
            xcb_window_t(window.winId()), 0, 0, XCB_NONE);
    } else {
        // The window's own mask, in the window system's pixels as Qt gives it.
        window.setMask(window.mask());
    }
    xcb_flush(connection_);
}
