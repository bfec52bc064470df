// A small X client for the end-to-end cases, on its own connection to $DISPLAY:
//   e2e_x11_helper grab-super EVDEV
//       grabs Super with the key (X key code EVDEV + 8) on the root window, as another program
//       holding a global shortcut would; prints "grabbed" (or "refused" and ends with status 1)
//       and holds the grab until its standard input closes.
//   e2e_x11_helper map-latency WINDOW COMMAND ARGS...
//       runs the command (an xdotool key press) and prints the milliseconds from starting it to
//       the MapNotify of the window (an X window id, decimal or 0x hex); status 1 when the window
//       is not mapped within 5 s.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

xcb_window_t rootOf(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A round trip: every request sent before has been carried out.
void sync(xcb_connection_t* c)
{
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int grabSuper(xcb_connection_t* c, unsigned evdev)
{
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, rootOf(c), XCB_MOD_MASK_4,
        xcb_keycode_t(evdev + 8), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::free(error);
        std::puts("refused");
        return 1;
    }
    std::puts("grabbed");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    return 0;
}

int mapLatency(xcb_connection_t* c, xcb_window_t window, char** command)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    sync(c);

    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "cannot run %s\n", command[0]);
        return 2;
    }
    const auto deadline = started + std::chrono::seconds(5);
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window)
                mapped = true;
            std::free(event);
            if (mapped)
                break;
        }
        if (!mapped) {
            pollfd descriptor { xcb_get_file_descriptor(c), POLLIN, 0 };
            poll(&descriptor, 1, 5);
        }
    }
    const auto ended = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(child, &status, 0);
    if (!mapped) {
        std::fputs("not mapped\n", stderr);
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(ended - started).count());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs(
            "usage: e2e_x11_helper grab-super EVDEV | map-latency WINDOW COMMAND...\n", stderr);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("no X server\n", stderr);
        return 2;
    }
    int status = 2;
    if (std::strcmp(argv[1], "grab-super") == 0)
        status = grabSuper(c, unsigned(std::strtoul(argv[2], nullptr, 10)));
    else if (std::strcmp(argv[1], "map-latency") == 0 && argc >= 4)
        status = mapLatency(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)), argv + 3);
    xcb_disconnect(c);
    return status;
}
