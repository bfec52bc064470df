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
//   e2e_x11_helper pixel X Y
//       prints the colour of the screen's pixel at (X, Y) as #RRGGBB.
//   e2e_x11_helper pixels X Y WIDTH HEIGHT
//       prints the screen's pixels in that rectangle as ImageMagick's text picture at 8 bits a
//       channel does: a heading line, then "X,Y: (R,G,B)  #RRGGBB  srgb(R,G,B)" for each pixel,
//       row by row, counted from the rectangle's corner.
//   e2e_x11_helper screenshot FILE
//       writes the whole screen to FILE as a binary PPM picture.
// The pixel and the screenshot take a few milliseconds, where ImageMagick's import starts for
// most of a second on a loaded machine.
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
#include <vector>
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

// The screen's pixels in a rectangle, as 8-bit red, green and blue, row by row; empty when the
// screen is not a true-colour one of 24 or 32 bits a pixel.
std::vector<unsigned char> screenRgb(xcb_connection_t* c, int x, int y, int width, int height)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const xcb_visualtype_t* visual = nullptr;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem && !visual;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                visual = visuals.data;
                break;
            }
        }
    }
    int bitsPerPixel = 0;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            bitsPerPixel = formats.data->bits_per_pixel;
    }
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR
        || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return {};
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(x), int16_t(y),
            uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!reply)
        return {};
    const uint8_t* data = xcb_get_image_data(reply);
    const int bytesPerPixel = bitsPerPixel / 8;
    // Rows are padded to the format's scanline unit.
    const int stride = xcb_get_image_data_length(reply) / height;
    const bool mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    const uint32_t masks[3] = { visual->red_mask, visual->green_mask, visual->blue_mask };
    std::vector<unsigned char> rgb;
    rgb.reserve(size_t(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint8_t* bytes = data + row * stride + column * bytesPerPixel;
            uint32_t value = 0;
            for (int i = 0; i < bytesPerPixel; ++i) {
                const int shift = mostSignificantFirst ? 8 * (bytesPerPixel - 1 - i) : 8 * i;
                value |= uint32_t(bytes[i]) << shift;
            }
            for (const uint32_t mask : masks) {
                const uint32_t channel = (value & mask) >> __builtin_ctz(mask);
                const uint32_t top = mask >> __builtin_ctz(mask);
                rgb.push_back(static_cast<unsigned char>(channel * 255 / top));
            }
        }
    }
    std::free(reply);
    return rgb;
}

int pixel(xcb_connection_t* c, int x, int y)
{
    const std::vector<unsigned char> rgb = screenRgb(c, x, y, 1, 1);
    if (rgb.size() != 3) {
        std::fputs("the pixel cannot be read\n", stderr);
        return 1;
    }
    std::printf("#%02X%02X%02X\n", rgb[0], rgb[1], rgb[2]);
    return 0;
}

int pixels(xcb_connection_t* c, int x, int y, int width, int height)
{
    const std::vector<unsigned char> rgb = screenRgb(c, x, y, width, height);
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * height * 3) {
        std::fputs("the pixels cannot be read\n", stderr);
        return 1;
    }
    std::printf("# pixel enumeration: %d,%d,255,srgb\n", width, height);
    const unsigned char* at = rgb.data();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column, at += 3) {
            std::printf("%d,%d: (%u,%u,%u)  #%02X%02X%02X  srgb(%u,%u,%u)\n", column, row, at[0],
                at[1], at[2], at[0], at[1], at[2], at[0], at[1], at[2]);
        }
    }
    return 0;
}

int screenshot(xcb_connection_t* c, const char* path)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const std::vector<unsigned char> rgb = screenRgb(c, 0, 0, width, height);
    if (rgb.empty()) {
        std::fputs("the screen cannot be read\n", stderr);
        return 1;
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return 1;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    std::fwrite(rgb.data(), 1, rgb.size(), file);
    return std::fclose(file) == 0 ? 0 : 1;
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
                   "offer-drop X Y TYPE DATA... | pixel X Y | pixels X Y WIDTH HEIGHT | "
                   "screenshot FILE\n",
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
    else if (std::strcmp(argv[1], "pixel") == 0 && argc == 4)
        status = pixel(c, std::atoi(argv[2]), std::atoi(argv[3]));
    else if (std::strcmp(argv[1], "pixels") == 0 && argc == 6)
        status = pixels(
            c, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    else if (std::strcmp(argv[1], "screenshot") == 0)
        status = screenshot(c, argv[2]);
    xcb_disconnect(c);
    return status;
}
