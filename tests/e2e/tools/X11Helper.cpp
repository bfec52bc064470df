// A small X client for the end-to-end cases, on its own connection to $DISPLAY:
//   e2e_x11_helper grab-super-alt EVDEV
//       grabs Super+Alt with the key (X key code EVDEV + 8) on the root window, as another program
//       holding a global shortcut would; prints "grabbed" (or "refused" and ends with status 1)
//       and holds the grab until its standard input closes.
//   e2e_x11_helper map-latency WINDOW COMMAND ARGS...
//       runs the command (an xdotool key press) and prints the milliseconds from starting it to
//       the MapNotify of the window (an X window id, decimal or 0x hex); status 1 when the window
//       is not mapped within 5 s.
//   e2e_x11_helper unmap-latency WINDOW COMMAND ARGS...
//       the same to the window's UnmapNotify.
//   e2e_x11_helper cursor-image FILE
//       writes the pointer's current cursor picture to FILE as a PAM picture (RGB with alpha)
//       and prints "XHOT YHOT HASH": its hot spot and a digest of its pixels to compare
//       cursors by.
//   e2e_x11_helper drag X,Y X,Y ...
//       presses the left button at the first point, moves through the others and releases at
//       the last: each move is sent once the X server has handled the one before (its raw
//       motion event has come back), so that the server never merges two queued moves into
//       one; faster than a busy program takes them.
//   e2e_x11_helper offer-drop X Y TYPE DATA [TYPE DATA]...
//       drags the data from this client onto the window under (X, Y), as another program would
//       (XdndSource.h); a DATA of "@PATH" offers the bytes of that file.
#include "XdndSource.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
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

// Super is Mod4 and Alt Mod1, as the X server's default keyboard maps them.
int grabSuperAlt(xcb_connection_t* c, unsigned evdev)
{
    const xcb_void_cookie_t cookie
        = xcb_grab_key_checked(c, 1, rootOf(c), XCB_MOD_MASK_4 | XCB_MOD_MASK_1,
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

// The milliseconds from starting the command to the window's event of that type (MapNotify or
// UnmapNotify).
int notifyLatency(xcb_connection_t* c, xcb_window_t window, uint8_t notify, char** command)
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
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // Both events name their window at the same place.
            if ((event->response_type & 0x7f) == notify
                && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window)
                seen = true;
            std::free(event);
            if (seen)
                break;
        }
        if (!seen) {
            pollfd descriptor { xcb_get_file_descriptor(c), POLLIN, 0 };
            poll(&descriptor, 1, 5);
        }
    }
    const auto ended = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(child, &status, 0);
    if (!seen) {
        std::fputs(notify == XCB_MAP_NOTIFY ? "not mapped\n" : "not unmapped\n", stderr);
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(ended - started).count());
    return 0;
}

// FNV-1a over the pixels: equal cursors give equal digests.
uint64_t digestOf(const uint32_t* pixels, size_t count)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        hash ^= pixels[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

int cursorImage(xcb_connection_t* c, const char* path)
{
    std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
    xcb_xfixes_get_cursor_image_reply_t* reply
        = xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr);
    if (!reply) {
        std::fputs("no cursor picture\n", stderr);
        return 1;
    }
    const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply);
    const size_t count = size_t(reply->width) * reply->height;
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::free(reply);
        std::perror(path);
        return 1;
    }
    std::fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
        unsigned(reply->width), unsigned(reply->height));
    for (size_t i = 0; i < count; ++i) {
        // Premultiplied ARGB as the server keeps it; the colour is shown undone.
        const unsigned alpha = pixels[i] >> 24;
        unsigned char rgba[4] = { 0, 0, 0, static_cast<unsigned char>(alpha) };
        for (int channel = 0; channel < 3 && alpha > 0; ++channel) {
            const unsigned value = (pixels[i] >> (16 - 8 * channel)) & 0xff;
            rgba[channel] = static_cast<unsigned char>(std::min(255u, value * 255 / alpha));
        }
        std::fwrite(rgba, 1, sizeof rgba, file);
    }
    const bool written = std::fclose(file) == 0;
    std::printf("%u %u %016llx\n", unsigned(reply->xhot), unsigned(reply->yhot),
        static_cast<unsigned long long>(digestOf(pixels, count)));
    std::free(reply);
    return written ? 0 : 1;
}

// One input event through XTest, handled by the server before this returns.
void fakeInput(xcb_connection_t* c, uint8_t type, uint8_t detail, int x, int y)
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, rootOf(c), int16_t(x), int16_t(y), 0);
    sync(c);
    // Sent sooner, the server would give the queued moves the pointer's last position.
    usleep(1000);
}

// Asks for the raw motion events of the pointer; returns the input extension's opcode, or 0
// when the server has no XInput 2.
uint8_t listenToRawMotion(xcb_connection_t* c)
{
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return 0;
    std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION };
    xcb_input_xi_select_events(c, rootOf(c), 1, &mask.head);
    sync(c);
    return input->major_opcode;
}

// Waits (at most two seconds) for the X server to report that it handled a move.
void awaitRawMotion(xcb_connection_t* c, uint8_t inputOpcode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            const bool handled = (event->response_type & 0x7f) == XCB_GE_GENERIC
                && generic->extension == inputOpcode
                && generic->event_type == XCB_INPUT_RAW_MOTION;
            std::free(event);
            if (handled)
                return;
        }
        pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
        poll(&fd, 1, 10);
    }
}

int drag(xcb_connection_t* c, int count, char** points)
{
    const uint8_t inputOpcode = listenToRawMotion(c);
    int x = 0;
    int y = 0;
    for (int i = 0; i < count; ++i) {
        if (std::sscanf(points[i], "%d,%d", &x, &y) != 2) {
            std::fprintf(stderr, "not a point: %s\n", points[i]);
            return 2;
        }
        fakeInput(c, XCB_MOTION_NOTIFY, 0, x, y);
        if (inputOpcode)
            awaitRawMotion(c, inputOpcode);
        if (i == 0)
            fakeInput(c, XCB_BUTTON_PRESS, 1, 0, 0);
    }
    fakeInput(c, XCB_BUTTON_RELEASE, 1, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: e2e_x11_helper grab-super EVDEV | map-latency WINDOW COMMAND... | "
                   "unmap-latency WINDOW COMMAND... | "
                   "cursor-image FILE | drag X,Y X,Y... | "
                   "offer-drop X Y TYPE DATA...\n",
            stderr);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("no X server\n", stderr);
        return 2;
    }
    int status = 2;
    if (std::strcmp(argv[1], "grab-super-alt") == 0)
        status = grabSuperAlt(c, unsigned(std::strtoul(argv[2], nullptr, 10)));
    else if (std::strcmp(argv[1], "map-latency") == 0 && argc >= 4)
        status = notifyLatency(
            c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)), XCB_MAP_NOTIFY, argv + 3);
    else if (std::strcmp(argv[1], "unmap-latency") == 0 && argc >= 4)
        status = notifyLatency(
            c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)), XCB_UNMAP_NOTIFY, argv + 3);
    else if (std::strcmp(argv[1], "cursor-image") == 0)
        status = cursorImage(c, argv[2]);
    else if (std::strcmp(argv[1], "drag") == 0)
        status = drag(c, argc - 2, argv + 2);
    else if (std::strcmp(argv[1], "offer-drop") == 0 && argc >= 6)
        status = offerDrop(c, std::atoi(argv[2]), std::atoi(argv[3]), argc - 4, argv + 4);
    xcb_disconnect(c);
    return status;
}
