// Real input for the Wayland end-to-end tests, through the compositor's virtual keyboard and
// virtual pointer (wlroots compositors), as a user's devices would give it: keys by their Linux
// key codes with a US keymap, so that X grabs on XWayland and the program's physical-key
// shortcuts see the keys a keyboard would send.
//   wayland-input WIDTH HEIGHT
// reads commands, one a line, from its input, and writes "done" once each has reached the
// compositor:
//   key super+alt+f ...      presses and releases each combination
//   click X Y                left click at (X, Y) of the layout, which is WIDTH × HEIGHT
//   doubleclick X Y          two left clicks there, one right after the other
//   rclick X Y               right click there
//   layout WIDTH HEIGHT      the layout's size from now on (outputs came or went)
//   drag X1 Y1 X2 Y2
//   press X Y                the pointer to (X, Y), then the left button down
//   move X Y                 the pointer to (X, Y), the buttons as they are
//   release                  the left button up
//   scroll X Y NOTCHES       turns the wheel at (X, Y), towards the user for positive notches
// The devices live as long as the program: sway 1.7 ends when a virtual keyboard that an
// XWayland window used goes away.
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include "KeyCombination.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener registryListener { global, globalRemove };

uint32_t now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint32_t(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The keyboard's state: the compositor takes a virtual keyboard's modifiers only from its
// modifiers requests, so they are worked out here as a keyboard would.
xkb_state* keyState = nullptr;

bool uploadKeymap(zwp_virtual_keyboard_v1* keyboard)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names { "evdev", "pc105", "us", "", "" };
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    keyState = xkb_state_new(keymap);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0 || write(fd, text, size) != ssize_t(size))
        return false;
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    std::free(text);
    return true;
}

void sendKey(wl_display* display, zwp_virtual_keyboard_v1* keyboard, uint32_t key, bool pressed)
{
    zwp_virtual_keyboard_v1_key(keyboard, now(), key,
        pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    // XKB key codes are the Linux ones plus 8.
    xkb_state_update_key(keyState, key + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard,
        xkb_state_serialize_mods(keyState, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(keyState, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(keyState, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(keyState, XKB_STATE_LAYOUT_EFFECTIVE));
    wl_display_roundtrip(display);
}

void pointTo(
    wl_display* display, zwlr_virtual_pointer_v1* pointer, long x, long y, long width, long height)
{
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer, now(), uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
}

void button(
    wl_display* display, zwlr_virtual_pointer_v1* pointer, bool pressed, uint32_t which = BTN_LEFT)
{
    zwlr_virtual_pointer_v1_button(pointer, now(), which,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT (commands on standard input)\n", argv[0]);
        return 2;
    }
    long width = std::strtol(argv[1], nullptr, 10);
    long height = std::strtol(argv[2], nullptr, 10);
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland-input: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !keyboardManager || !pointerManager) {
        std::fprintf(
            stderr, "wayland-input: the compositor offers no virtual keyboard or pointer\n");
        return 1;
    }
    zwp_virtual_keyboard_v1* keyboard
        = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager, seat);
    if (!uploadKeymap(keyboard))
        return 1;
    zwlr_virtual_pointer_v1* pointer
        = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager, seat);
    wl_display_roundtrip(display);

    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        const std::vector<std::string> words = testinput::splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "key") {
            testinput::typeCombinations(words, [display, keyboard](uint32_t key, bool pressed) {
                sendKey(display, keyboard, key, pressed);
            });
        } else if (words[0] == "doubleclick" && words.size() == 3) {
            pointTo(display, pointer, std::strtol(words[1].c_str(), nullptr, 10),
                std::strtol(words[2].c_str(), nullptr, 10), width, height);
            for (int click = 0; click < 2; ++click) {
                button(display, pointer, true);
                button(display, pointer, false);
            }
        } else if ((words[0] == "press" || words[0] == "move") && words.size() == 3) {
            pointTo(display, pointer, std::strtol(words[1].c_str(), nullptr, 10),
                std::strtol(words[2].c_str(), nullptr, 10), width, height);
            if (words[0] == "press")
                button(display, pointer, true);
        } else if (words[0] == "release" && words.size() == 1) {
            button(display, pointer, false);
        } else if (words[0] == "layout" && words.size() == 3) {
            width = std::strtol(words[1].c_str(), nullptr, 10);
            height = std::strtol(words[2].c_str(), nullptr, 10);
        } else if (words[0] == "rclick" && words.size() == 3) {
            pointTo(display, pointer, std::strtol(words[1].c_str(), nullptr, 10),
                std::strtol(words[2].c_str(), nullptr, 10), width, height);
            button(display, pointer, true, BTN_RIGHT);
            button(display, pointer, false, BTN_RIGHT);
        } else if ((words[0] == "click" && words.size() == 3)
            || (words[0] == "drag" && words.size() == 5)) {
            std::vector<long> n;
            for (size_t i = 1; i < words.size(); ++i)
                n.push_back(std::strtol(words[i].c_str(), nullptr, 10));
            pointTo(display, pointer, n[0], n[1], width, height);
            button(display, pointer, true);
            if (words[0] == "drag") {
                constexpr int steps = 10;
                for (int step = 1; step <= steps; ++step)
                    pointTo(display, pointer, n[0] + (n[2] - n[0]) * step / steps,
                        n[1] + (n[3] - n[1]) * step / steps, width, height);
            }
            button(display, pointer, false);
        } else if (words[0] == "scroll" && words.size() == 4) {
            pointTo(display, pointer, std::strtol(words[1].c_str(), nullptr, 10),
                std::strtol(words[2].c_str(), nullptr, 10), width, height);
            const int notches = int(std::strtol(words[3].c_str(), nullptr, 10));
            for (int i = 0; i < std::abs(notches); ++i) {
                const int direction = notches > 0 ? 1 : -1;
                zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
                zwlr_virtual_pointer_v1_axis_discrete(pointer, now(),
                    WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * direction), direction);
                zwlr_virtual_pointer_v1_frame(pointer);
                wl_display_roundtrip(display);
            }
        } else {
            std::fprintf(stderr, "wayland-input: unknown command %s\n", words[0].c_str());
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
