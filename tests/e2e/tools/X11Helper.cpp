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
//   e2e_x11_helper hold X,Y X,Y ...
//       the same without the release: the button stays down (xdotool mouseup 1 releases it).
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
//   e2e_x11_helper digest [X Y WIDTH HEIGHT]
//       prints a digest of the screen's pixels in that rectangle (the whole screen when not
//       given): equal pictures give equal digests.
//   e2e_x11_helper await-window NAME SECONDS
//       waits until a window named NAME is shown (viewable) and prints its id in decimal, as
//       xdotool's search does; status 1 when none is shown after SECONDS.
//   e2e_x11_helper await-active WINDOW SECONDS
//       waits until the window manager names WINDOW the active window (_NET_ACTIVE_WINDOW);
//       status 1 when it does not within SECONDS.
//   e2e_x11_helper settle SECONDS
//       waits until two looks at the whole screen a tenth of a second apart are alike, so that
//       a screenshot shows what was asked for drawn; status 1 when it still changes after
//       SECONDS.
// The pixel, the screenshot and a look at the whole screen take a few milliseconds, where
// ImageMagick's import or xwd and a digest of its dump take most of a second on a loaded machine.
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
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A digest of the screen's pixels in a rectangle as the server keeps them; 0 when they cannot be
// read.
uint64_t screenDigest(xcb_connection_t* c, int x, int y, int width, int height)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(x), int16_t(y),
            uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!reply)
        return 0;
    // The data of a reply is padded to whole 32-bit words.
    const auto* words = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    const uint64_t digest = digestOf(words, size_t(xcb_get_image_data_length(reply)) / 4);
    std::free(reply);
    return digest;
}

uint64_t wholeScreenDigest(xcb_connection_t* c)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screenDigest(c, 0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

int digest(xcb_connection_t* c, int count, char** arguments)
{
    const uint64_t value = count == 0
        ? wholeScreenDigest(c)
        : screenDigest(c, std::atoi(arguments[0]), std::atoi(arguments[1]), std::atoi(arguments[2]),
            std::atoi(arguments[3]));
    if (value == 0) {
        std::fputs("the screen cannot be read\n", stderr);
        return 1;
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(value));
    return 0;
}

int settle(xcb_connection_t* c, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    uint64_t last = wholeScreenDigest(c);
    while (std::chrono::steady_clock::now() < deadline) {
        usleep(100 * 1000);
        const uint64_t now = wholeScreenDigest(c);
        if (now != 0 && now == last)
            return 0;
        last = now;
    }
    return 1;
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Takes the clipboard as a hung program holds it: it never answers a request for its contents.
// Prints "owned", then runs until killed or another client takes the clipboard.
int holdClipboard(xcb_connection_t* c)
{
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, rootOf(c), 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, window, atomNamed(c, "CLIPBOARD"), XCB_CURRENT_TIME);
    xcb_flush(c);
    std::puts("owned");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const bool taken = (event->response_type & 0x7f) == XCB_SELECTION_CLEAR;
        std::free(event);
        if (taken)
            return 0;
    }
    return 1;
}

// The window's property as bytes; nothing when it has none.
std::optional<std::string> propertyOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::string> value;
    if (reply->type != XCB_ATOM_NONE)
        value.emplace(static_cast<const char*>(xcb_get_property_value(reply)),
            size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

// A window's name is its WM_NAME, or its _NET_WM_NAME (netName) when it has no WM_NAME, as
// xdotool reads it: the program's tray icon has an empty WM_NAME beside the program's name.
bool isShownWithName(
    xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, const std::string& name)
{
    std::optional<std::string> shown = propertyOf(c, window, XCB_ATOM_WM_NAME);
    if (!shown)
        shown = propertyOf(c, window, netName);
    if (shown != name)
        return false;
    xcb_get_window_attributes_reply_t* attributes
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

// The first shown window named NAME below WINDOW: its children in stacking order, then theirs.
xcb_window_t shownWindowNamed(
    xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, const std::string& name)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    xcb_window_t found = XCB_WINDOW_NONE;
    for (int i = 0; i < count && found == XCB_WINDOW_NONE; ++i) {
        if (isShownWithName(c, children[i], netName, name))
            found = children[i];
    }
    for (int i = 0; i < count && found == XCB_WINDOW_NONE; ++i)
        found = shownWindowNamed(c, children[i], netName, name);
    std::free(tree);
    return found;
}

// Looks every 20 ms, in this process: a look through xdotool started a process each time, which
// took the processor from the program being waited on.
template <typename Look> bool awaitLook(double seconds, Look look)
{
    const auto deadline = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!look()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(20 * 1000);
    }
    return true;
}

int awaitWindow(xcb_connection_t* c, const std::string& name, double seconds)
{
    const xcb_atom_t netName = atomNamed(c, "_NET_WM_NAME");
    xcb_window_t found = XCB_WINDOW_NONE;
    if (!awaitLook(seconds, [&] {
            found = shownWindowNamed(c, rootOf(c), netName, name);
            return found != XCB_WINDOW_NONE;
        }))
        return 1;
    std::printf("%u\n", unsigned(found));
    return 0;
}

int awaitActive(xcb_connection_t* c, xcb_window_t window, double seconds)
{
    const xcb_atom_t active = atomNamed(c, "_NET_ACTIVE_WINDOW");
    return awaitLook(seconds,
               [&] {
                   const std::optional<std::string> value = propertyOf(c, rootOf(c), active);
                   xcb_window_t current = XCB_WINDOW_NONE;
                   if (value && value->size() >= sizeof current)
                       std::memcpy(&current, value->data(), sizeof current);
                   return current == window && window != XCB_WINDOW_NONE;
               })
        ? 0
        : 1;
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
                && generic->extension == inputOpcode && generic->event_type == XCB_INPUT_RAW_MOTION;
            std::free(event);
            if (handled)
                return;
        }
        pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
        poll(&fd, 1, 10);
    }
}

// Presses the left button at the first point and moves through the others; releases it at the
// last when asked.
int drag(xcb_connection_t* c, int count, char** points, bool releaseAtLast)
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
    if (releaseAtLast)
        fakeInput(c, XCB_BUTTON_RELEASE, 1, 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2
        || (argc < 3 && std::strcmp(argv[1], "digest") != 0
            && std::strcmp(argv[1], "hold-clipboard") != 0)) {
        std::fputs("usage: e2e_x11_helper grab-super EVDEV | map-latency WINDOW COMMAND... | "
                   "unmap-latency WINDOW COMMAND... | "
                   "cursor-image FILE | drag X,Y X,Y... | hold X,Y X,Y... | "
                   "offer-drop X Y TYPE DATA... | pixel X Y | pixels X Y WIDTH HEIGHT | "
                   "screenshot FILE | digest [X Y WIDTH HEIGHT] | await-window NAME SECONDS | "
                   "await-active WINDOW SECONDS | settle SECONDS | hold-clipboard\n",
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
        status = drag(c, argc - 2, argv + 2, true);
    else if (std::strcmp(argv[1], "hold") == 0)
        status = drag(c, argc - 2, argv + 2, false);
    else if (std::strcmp(argv[1], "offer-drop") == 0 && argc >= 6)
        status = offerDrop(c, std::atoi(argv[2]), std::atoi(argv[3]), argc - 4, argv + 4);
    else if (std::strcmp(argv[1], "pixel") == 0 && argc == 4)
        status = pixel(c, std::atoi(argv[2]), std::atoi(argv[3]));
    else if (std::strcmp(argv[1], "pixels") == 0 && argc == 6)
        status = pixels(
            c, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    else if (std::strcmp(argv[1], "screenshot") == 0)
        status = screenshot(c, argv[2]);
    else if (std::strcmp(argv[1], "digest") == 0 && (argc == 2 || argc == 6))
        status = digest(c, argc - 2, argv + 2);
    else if (std::strcmp(argv[1], "await-window") == 0 && argc == 4)
        status = awaitWindow(c, argv[2], std::atof(argv[3]));
    else if (std::strcmp(argv[1], "await-active") == 0 && argc == 4)
        status
            = awaitActive(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    else if (std::strcmp(argv[1], "settle") == 0)
        status = settle(c, std::atof(argv[2]));
    else if (std::strcmp(argv[1], "hold-clipboard") == 0)
        status = holdClipboard(c);
    xcb_disconnect(c);
    return status;
}
