/*
 * Checks when the layer shell route is taken, and how the names of a compositor's globals are read
 * over a socket. The decision test passes in a session and a callback, so it needs no compositor
 * and can see whether one would have been asked. The reading tests connect to a small libwayland
 * server running on its own thread, to a path with no socket, or to a socket that stays mute.
 */
#include "platform/LayerShellRoute.h"
#include "platform/WaylandGlobals.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <wayland-server.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Decision = LayerShellRoute::Decision;

// A Wayland compositor that announces globals of the given names and nothing else, on a socket
// of its own, served on a thread for the life of the object.
class FakeCompositor {
public:
    // Sets up the globals and the socket before the thread starts, because a wl_display is not
    // thread-safe. From then on the serving thread alone uses it, until the destructor has joined
    // that thread. If the socket fails, no thread starts and isServing() is false.
    FakeCompositor(const QString& socketPath, const std::vector<const char*>& globalNames)
        : display_(wl_display_create())
    {
        for (const char* name : globalNames) {
            // libwayland keeps the pointer to the interface, so each one is allocated on its own:
            // its address stays the same when the vector grows. The name is not copied either and
            // must outlive the object, as string literals do.
            interfaces_.push_back(
                std::make_unique<wl_interface>(wl_interface { name, 1, 0, nullptr, 0, nullptr }));
            wl_global_create(display_, interfaces_.back().get(), 1, nullptr, bindNothing);
        }
        listening_ = listenAt(socketPath);
        // Once added, the descriptor belongs to the display, which closes it when destroyed.
        if (listening_ >= 0 && wl_display_add_socket_fd(display_, listening_) == 0)
            thread_ = std::thread([this] { serve(); });
    }
    ~FakeCompositor()
    {
        // The order matters: the thread has to be out of serve() before the clients and the
        // display it uses are destroyed. It sees the flag after at most one dispatch wait of 20
        // ms.
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    bool isServing() const { return thread_.joinable(); }

    // A listening socket at the path; -1 on failure.
    static int listenAt(const QString& path)
    {
        // The result is checked further down, where the short-circuit keeps bind and listen from
        // running on a failed descriptor. On success the caller owns the descriptor.
        const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        // The address starts zeroed and its last byte is never written, so the path stays
        // terminated; a longer one is cut.
        std::strncpy(address.sun_path, bytes.constData(), sizeof address.sun_path - 1);
        if (descriptor < 0
            || bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(descriptor, 4) != 0) {
            if (descriptor >= 0)
                close(descriptor);
            return -1;
        }
        return descriptor;
    }

private:
    // wl_global_create takes a bind handler, but a client learns the names from the registry
    // without binding, so no resource is made.
    static void bindNothing(wl_client*, void*, uint32_t, uint32_t) { }

    void serve()
    {
        wl_event_loop* loop = wl_display_get_event_loop(display_);
        while (!stopping_) {
            // The timeout lets the loop look at stopping_ again even when no client sends
            // anything.
            wl_event_loop_dispatch(loop, 20);
            // Dispatching only queues the replies; without the flush the announcements could stay
            // in the buffer.
            wl_display_flush_clients(display_);
        }
    }

    wl_display* display_;
    std::vector<std::unique_ptr<wl_interface>> interfaces_;
    int listening_ = -1;
    // Written by the destructor's thread while the serving thread reads it, hence atomic.
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

DesktopSession sessionOf(bool wayland, DesktopSession::Desktop desktop)
{
    DesktopSession session;
    session.isWayland = wayland;
    session.desktop = desktop;
    return session;
}

// Each of the first six rows breaks one condition while the others hold, so the expected decision
// names exactly that condition.
TEST(LayerShellRoute, TakenOnlyUnderAWaylandDesktopWithoutItsOwnRouteWhoseCompositorOffersIt)
{
    using Desktop = DesktopSession::Desktop;
    const QStringList withLayerShell { QStringLiteral("wl_compositor"),
        QStringLiteral("zwlr_layer_shell_v1"), QStringLiteral("xdg_wm_base") };
    const QStringList withoutLayerShell { QStringLiteral("wl_compositor"),
        QStringLiteral("xdg_wm_base") };
    struct Case {
        const char* what;
        DesktopSession session;
        bool built;
        // Empty when the compositor gives no answer, which is a different decision from a list
        // lacking the layer shell.
        std::optional<QStringList> globals;
        Decision expected;
        // The compositor is to be asked only after session, desktop and build have passed.
        bool asksCompositor;
    };
    const Case cases[] = {
        { "X11 session", sessionOf(false, Desktop::wlroots), true, withLayerShell,
            Decision::notWayland, false },
        { "GNOME", sessionOf(true, Desktop::gnome), true, withLayerShell,
            Decision::desktopsOwnRoute, false },
        { "KDE Plasma", sessionOf(true, Desktop::kde), true, withLayerShell,
            Decision::desktopsOwnRoute, false },
        { "built without LayerShellQt", sessionOf(true, Desktop::wlroots), false, withLayerShell,
            Decision::notBuilt, false },
        { "compositor silent", sessionOf(true, Desktop::wlroots), true, std::nullopt,
            Decision::noCompositorAnswer, true },
        { "no layer shell", sessionOf(true, Desktop::wlroots), true, withoutLayerShell,
            Decision::notOffered, true },
        { "sway", sessionOf(true, Desktop::wlroots), true, withLayerShell, Decision::taken, true },
        { "another Wayland desktop", sessionOf(true, Desktop::other), true, withLayerShell,
            Decision::taken, true },
    };
    for (const Case& test : cases) {
        bool asked = false;
        // The callback stands in for the query and records that it was made.
        const Decision decision = LayerShellRoute::decide(test.session, test.built, [&] {
            asked = true;
            return test.globals;
        });
        EXPECT_EQ(decision, test.expected) << test.what;
        EXPECT_EQ(asked, test.asksCompositor) << test.what;
        EXPECT_FALSE(LayerShellRoute::describe(decision).isEmpty()) << test.what;
    }
}

TEST(WaylandGlobals, ReadsTheNamesACompositorAnnounces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socket = dir.filePath(QStringLiteral("wayland-test"));
    for (const bool offersLayerShell : { true, false }) {
        std::vector<const char*> names { "wl_compositor", "wl_seat" };
        if (offersLayerShell)
            names.push_back(LayerShellRoute::globalName);
        // The socket file of the previous round is still there, and bind fails on an existing
        // path.
        QFile::remove(socket);
        FakeCompositor compositor(socket, names);
        ASSERT_TRUE(compositor.isServing());
        const std::optional<QStringList> announced
            = WaylandGlobals::announced(socket.toLocal8Bit(), 5000);
        ASSERT_TRUE(announced.has_value());
        EXPECT_TRUE(announced->contains(QStringLiteral("wl_seat")));
        EXPECT_EQ(
            announced->contains(QLatin1String(LayerShellRoute::globalName)), offersLayerShell);
    }
}

TEST(WaylandGlobals, GivesNothingWhereNoCompositorAnswers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(
        WaylandGlobals::announced(dir.filePath(QStringLiteral("none")).toLocal8Bit(), 200));
    // A socket that takes the connection and never answers: the wait ends at its deadline.
    const QString silent = dir.filePath(QStringLiteral("silent"));
    // Nothing accepts here, yet a client can connect, since the kernel completes the connection
    // from the listen backlog.
    const int listening = FakeCompositor::listenAt(silent);
    ASSERT_GE(listening, 0);
    EXPECT_FALSE(WaylandGlobals::announced(silent.toLocal8Bit(), 200));
    close(listening);
}

} // namespace
