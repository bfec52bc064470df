/*
 * Talks to the X server and the window manager over the application's own connection, for what Qt
 * does not offer. The functions look the connection up on each call and do nothing, or return an
 * empty answer, without one. Questions wait for the server's reply, which Reply frees; changes and
 * messages are only queued by xcb, so the functions that make them flush before they return. What
 * is asked of the window manager goes to the root window through sendToRoot(), and nothing here
 * waits to see whether it complied.
 */
#include "platform/X11WindowSystem.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <QtGui/private/qtx11extras_p.h>
#include <QtGui/qguiapplication_platform.h>
#include <qpa/qplatformwindow_p.h>

#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
// Owns a reply of xcb, which allocates it with malloc and leaves it to the caller to free. Null
// stands for a failed request.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// The value of _NET_WM_DESKTOP that EWMH gives to a window shown on every desktop.
constexpr quint32 allWorkspaces = 0xFFFFFFFF;
// EWMH source indication of a pager, honoured by window managers whatever the requester.
constexpr quint32 pagerSource = 2;
// The first value of a _NET_WM_STATE message: 0 removes the states, 1 adds them, 2 toggles them.
constexpr quint32 netWmStateAdd = 1;

// Null before the application object exists and on any platform but X11.
xcb_connection_t* connection()
{
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The screen named in DISPLAY: ":0.1" gives 1, ":0" gives 0, and so does a name that cannot be
// parsed.
int defaultScreenNumber()
{
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        return 0;
    std::free(host);
    return screen;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen, so a number too high gives that one's root: with two screens, 5
    // takes a single step.
    for (int n = defaultScreenNumber(); n > 0 && it.rem > 1; --n)
        xcb_screen_next(&it);
    return it.data ? it.data->root : XCB_NONE;
}

// Creates the atom when the server does not know it yet, and waits for the answer each time, as
// nothing is cached. XCB_NONE means the request failed.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

QByteArray blurBehindRegionName()
{
    return QByteArrayLiteral("_KDE_NET_WM_BLUR_BEHIND_REGION");
}

bool isMapped(xcb_connection_t* c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A window that is mapped under an unmapped parent (unviewable) counts as mapped here.
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

// Sends a client message about the window to the root, where the window manager listens through
// the substructure masks. It carries five 32-bit values: further ones are dropped and absent ones
// are 0. The caller must flush.
void sendToRoot(
    xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, const std::vector<quint32>& data)
{
    xcb_client_message_event_t event;
    // The event goes out as raw bytes, so the fields not set below must be zero.
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size() && i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(c, 0, rootWindow(c),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
}

// Adds the atoms to the window's _NET_WM_STATE, keeping those it has.
void addStatesToProperty(
    xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, std::vector<xcb_atom_t> states)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A window without the property answers with format 0, and then the new states are written
    // alone.
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* existing = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count; ++i) {
            // States the window already has are not added twice, since the merged list replaces
            // the whole property.
            if (std::find(states.begin(), states.end(), existing[i]) == states.end())
                states.push_back(existing[i]);
        }
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
        uint32_t(states.size()), states.data());
}

// The 32-bit values of a window's property of that type; nothing when the window has no such
// property.
std::optional<std::vector<quint32>> propertyValues(xcb_connection_t* c, xcb_window_t window,
    xcb_atom_t property, xcb_atom_t type, uint32_t maximum)
{
    // The maximum counts 32-bit values, not bytes; a longer property is cut there.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, maximum), nullptr));
    // A property of another type comes back with its real type and no value. One of the right type
    // but empty passes, and gives an empty list rather than nothing.
    if (!reply || reply->format != 32 || reply->type != type)
        return std::nullopt;
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(values, values + count);
}

// Windows of this program: the X windows of its Qt windows.
bool isWindowOfThisProgram(xcb_window_t window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow* own) {
        // handle() is asked first because winId() would create the X window of a QWindow that has
        // none yet.
        return own->handle() && xcb_window_t(own->winId()) == window;
    });
}

} // namespace

namespace X11WindowSystem {

bool isAvailable()
{
    return connection() != nullptr;
}

// By convention a compositing manager owns the selection named after its screen, _NET_WM_CM_S0 on
// screen 0, so an owner means one is running.
bool hasCompositingManager()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_atom_t selection
        = atom(c, QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(defaultScreenNumber()));
    if (selection == XCB_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_NONE;
}

// True when a compositing manager runs and the root window carries the blur property, by which it
// announces that it honours the property on windows.
bool offersBlurBehind()
{
    xcb_connection_t* c = connection();
    if (!c || !hasCompositingManager())
        return false;
    // Only an atom that exists can name a property of the root.
    const QByteArray name = blurBehindRegionName();
    Reply<xcb_intern_atom_reply_t> named(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
    if (!named || named->atom == XCB_NONE)
        return false;
    Reply<xcb_list_properties_reply_t> listed(
        xcb_list_properties_reply(c, xcb_list_properties(c, rootWindow(c)), nullptr));
    if (!listed)
        return false;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(listed.get());
    const int count = xcb_list_properties_atoms_length(listed.get());
    return std::find(atoms, atoms + count, named->atom) != atoms + count;
}

// Writes the region, given in the window's device-independent pixels, as the list of rectangles
// the compositing manager reads from the window.
void setBlurBehindRegion(QWindow* window, const QRegion& region)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t property = atom(c, blurBehindRegionName());
    if (property == XCB_NONE)
        return;
    if (region.isEmpty()) {
        // An empty region removes the property instead of leaving one without rectangles.
        xcb_delete_property(c, id, property);
    } else {
        const double ratio = window->devicePixelRatio();
        std::vector<quint32> values;
        for (const QRect& rect : region) {
            // Rounds outwards, so that no pixel of the region is missed: at a ratio of 1.5, the
            // rectangle (1, 1, 3 × 3) spans 1.5 to 6 and becomes (1, 1, 5 × 5).
            const QRect pixels = QRectF(
                rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio)
                                     .toAlignedRect();
            values.insert(values.end(),
                { quint32(pixels.x()), quint32(pixels.y()), quint32(pixels.width()),
                    quint32(pixels.height()) });
        }
        // The length is in 32-bit values, four to a rectangle.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_CARDINAL, 32,
            quint32(values.size()), values.data());
    }
    xcb_flush(c);
}

void sendPending()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

void setWindowType(QWindow* window, WindowType type)
{
    if (!connection() || !window)
        return;
    using QtXcbWindow = QNativeInterface::Private::QXcbWindow;
    const QtXcbWindow::WindowTypes types
        = type == WindowType::splash ? QtXcbWindow::Splash : QtXcbWindow::Normal;
    // Qt reads the types from this property whenever it sets the window's flags (a change of
    // passthrough does), and would otherwise write those of the flags alone.
    window->setProperty("_q_xcb_wm_window_type", int(types));
    // The property alone waits for Qt's next change of flags; this call sets the type on the
    // existing window now.
    if (auto* native = window->nativeInterface<QtXcbWindow>())
        native->setWindowType(types);
}

// Shows the window on all workspaces and keeps it out of the taskbar and the pager. A mapped
// window's desktop and state belong to the window manager, which has to be asked by message; for
// an unmapped one the properties are written directly, and the window manager reads them when the
// window is mapped.
void placeOnAllWorkspaces(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const std::vector<xcb_atom_t> states { atom(c, "_NET_WM_STATE_STICKY"),
        atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER") };
    if (isMapped(c, id)) {
        sendToRoot(c, id, desktop, { allWorkspaces, pagerSource });
        // A message holds two states, so the three go in two messages: sticky with skip taskbar,
        // then skip pager with 0 for no second state.
        for (std::size_t i = 0; i < states.size(); i += 2) {
            const quint32 second = i + 1 < states.size() ? states[i + 1] : 0;
            sendToRoot(c, id, state, { netWmStateAdd, states[i], second, pagerSource });
        }
    } else {
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &allWorkspaces);
        addStatesToProperty(c, id, state, states);
    }
    xcb_flush(c);
}

// Nothing when there is no connection or the window has no native window yet; otherwise whether
// the window manager has let go of the window.
std::optional<bool> isWithdrawn(const QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->handle())
        return std::nullopt;
    const xcb_atom_t wmState = atom(c, QByteArrayLiteral("WM_STATE"));
    // The type of the WM_STATE property is the atom WM_STATE itself, and its first value is the
    // state.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), wmState, wmState, 0, 1), nullptr));
    // No readable state counts as withdrawn: the window manager sets the property on the windows
    // it manages. The length is in bytes, so 4 is one value.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return true;
    constexpr quint32 withdrawnState = 0;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get())) == withdrawnState;
}

std::optional<quint32> activeWindow()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const xcb_atom_t property = atom(c, "_NET_ACTIVE_WINDOW");
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootWindow(c), property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const quint32 window = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    // The window manager writes None when no window is active, which is reported like a missing
    // property.
    if (window == XCB_NONE)
        return std::nullopt;
    return window;
}

// Returns how many windows were asked, not how many were iconified: those already iconified are
// asked and counted too. Nothing when the window manager publishes no client list.
std::optional<int> iconifyOtherWindows()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const std::optional<std::vector<quint32>> clients
        = propertyValues(c, rootWindow(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 65536);
    if (!clients)
        return std::nullopt;
    const xcb_atom_t windowType = atom(c, "_NET_WM_WINDOW_TYPE");
    // Panels and the desktop itself are clients as well, and must stay where they are.
    const std::vector<quint32> leftAlone { atom(c, "_NET_WM_WINDOW_TYPE_DOCK"),
        atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP") };
    const xcb_atom_t changeState = atom(c, "WM_CHANGE_STATE");
    constexpr quint32 iconicState = 3;
    int asked = 0;
    for (const quint32 client : *clients) {
        if (isWindowOfThisProgram(client))
            continue;
        // A window may list several types, and one of the two above is enough to spare it. A
        // window that names none is treated as an ordinary one.
        const std::vector<quint32> types = propertyValues(c, client, windowType, XCB_ATOM_ATOM, 32)
                                               .value_or(std::vector<quint32> {});
        if (std::find_first_of(types.begin(), types.end(), leftAlone.begin(), leftAlone.end())
            != types.end())
            continue;
        // ICCCM's request to iconify, which a client sends to the root window.
        sendToRoot(c, client, changeState, { iconicState });
        ++asked;
    }
    xcb_flush(c);
    return asked;
}

// The class names of the windows in the client list, each name once, in the order of its first
// window. This program's own windows are not left out.
QStringList clientClassNames()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const std::optional<std::vector<quint32>> clients
        = propertyValues(c, rootWindow(c), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 65536);
    if (!clients)
        return {};
    QStringList names;
    for (const quint32 client : *clients) {
        // "instance\0class\0"; 256 bytes hold any sensible pair.
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
        // A window without a class answers with format 0 and is passed over.
        if (!reply || reply->format != 8)
            continue;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty part; the second is the
        // class.
        const QList<QByteArray> parts
            = QByteArray(bytes, xcb_get_property_value_length(reply.get())).split('\0');
        if (parts.size() < 2 || parts.at(1).isEmpty())
            continue;
        const QString name = QString::fromLatin1(parts.at(1));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Sets an input shape that covers no pixel of the window, so pointer events go to what lies below.
// Two such shapes take turns, so that two calls in a row for a window send different ones: the
// first call sends one pixel outside the window, the second no rectangle, the third the pixel
// again.
void renewEmptyInputShape(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    static bool outside = false;
    outside = !outside;
    const xcb_rectangle_t pixelOutside { -1, -1, 1, 1 };
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
        xcb_window_t(window->winId()), 0, 0, outside ? 1 : 0, &pixelOutside);
    xcb_flush(c);
}

// Maps a tiny window for a moment: a change in the stack of windows makes the server look again at
// which window is under the pointer. The window lies just off the root's corner and lets the
// pointer through, so it is neither seen nor hit.
void repickPointer()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const xcb_window_t probe = xcb_generate_id(c);
    // A background, so that the server draws the window when it is mapped: XWayland hands
    // mutter 48 a window only once it has drawn it.
    const uint32_t values[] = { 0, 1 };
    // The values follow the order of the mask's bits: background pixel 0, then override-redirect
    // 1, which keeps the window manager from placing or framing the window.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, rootWindow(c), -1, -1, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, probe,
        0, 0, 0, nullptr);
    xcb_map_window(c, probe);
    xcb_flush(c);
    // Gone at once, mutter would never have shown it; a busy mutter needs a while.
    constexpr int shownMs = 300;
    // The connection is looked up again, as it may have gone in the meantime. With qGuiApp as
    // context the timer is dropped if the application object is destroyed first.
    QTimer::singleShot(shownMs, qGuiApp, [probe] {
        if (xcb_connection_t* later = connection()) {
            xcb_destroy_window(later, probe);
            xcb_flush(later);
        }
    });
}

// Asks the window manager to activate the window, in the role of a pager. Returning says nothing
// about the outcome, which activeWindow() shows once the window manager has acted.
void requestActivation(quint32 window)
{
    xcb_connection_t* c = connection();
    if (!c || window == XCB_NONE)
        return;
    // The values are the source, the time of the request (none given) and the requester's own
    // active window (0 for none).
    sendToRoot(c, window, atom(c, "_NET_ACTIVE_WINDOW"), { pagerSource, XCB_CURRENT_TIME, 0 });
    xcb_flush(c);
}

// Fetches the server's present time and makes it Qt's, to be called before the windows are shown.
// A window manager that guards against stolen focus compares such times, and an old one can cost a
// new window its activation. A time of 0 means none was obtained and leaves Qt's as it is.
void stampNextMapsWithTheCurrentTime()
{
    if (!connection())
        return;
    // Qt gives a window it maps the time of the last X event it received as the user's time.
    if (const quint32 now = QX11Info::getTimestamp())
        QX11Info::setAppTime(now);
}

} // namespace X11WindowSystem
