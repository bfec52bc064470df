// Real input for the end-to-end tests under KWin, through KWin's fake-input protocol, as a
// user's devices would give it: keys by their Linux key codes, the pointer at absolute points.
// KWin offers the protocol only to a program whose desktop file lists it
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input, with the program's path as Exec).
//   kwin-input
// reads commands, one a line, from its input, and writes "done" once each has reached KWin:
//   key super+alt+f ...      presses and releases each combination
//   click X Y                left click at (X, Y) of the layout
//   doubleclick X Y          two left clicks there, one right after the other
//   drag X1 Y1 X2 Y2
//   press X Y                the pointer to (X, Y), then the left button down
//   move X Y                 the pointer to (X, Y), the buttons as they are
//   release                  the left button up
// A drag made of press, moves and release lets a test wait, between two moves, for what the
// program does with the first (a drag of its own that starts only once it has taken the move).
#include "fake-input-client-protocol.h"

#include "KeyCombination.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    // Keys need the protocol's fourth version.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener registryListener { global, globalRemove };

void sendKey(wl_display* display, uint32_t key, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(
        fakeInput, key, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
}

void pointTo(wl_display* display, long x, long y)
{
    org_kde_kwin_fake_input_pointer_motion_absolute(
        fakeInput, wl_fixed_from_int(int(x)), wl_fixed_from_int(int(y)));
    wl_display_roundtrip(display);
}

void button(wl_display* display, bool pressed)
{
    org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT,
        pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    wl_display_roundtrip(display);
}

std::vector<long> numbers(const std::vector<std::string>& words)
{
    std::vector<long> n;
    for (size_t i = 1; i < words.size(); ++i)
        n.push_back(std::strtol(words[i].c_str(), nullptr, 10));
    return n;
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kwin-input: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fprintf(stderr, "kwin-input: KWin offers no fake input to this program\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "kwin-input", "end-to-end tests");
    wl_display_roundtrip(display);

    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        const std::vector<std::string> words = testinput::splitWords(line);
        if (words.empty())
            continue;
        if (words[0] == "key") {
            testinput::typeCombinations(
                words, [display](uint32_t key, bool pressed) { sendKey(display, key, pressed); });
        } else if (words[0] == "doubleclick" && words.size() == 3) {
            const std::vector<long> n = numbers(words);
            pointTo(display, n[0], n[1]);
            for (int click = 0; click < 2; ++click) {
                button(display, true);
                button(display, false);
            }
        } else if ((words[0] == "press" || words[0] == "move") && words.size() == 3) {
            const std::vector<long> n = numbers(words);
            pointTo(display, n[0], n[1]);
            if (words[0] == "press")
                button(display, true);
        } else if (words[0] == "release" && words.size() == 1) {
            button(display, false);
        } else if ((words[0] == "click" && words.size() == 3)
            || (words[0] == "drag" && words.size() == 5)) {
            const std::vector<long> n = numbers(words);
            pointTo(display, n[0], n[1]);
            button(display, true);
            if (words[0] == "drag") {
                constexpr int steps = 10;
                for (int step = 1; step <= steps; ++step)
                    pointTo(display, n[0] + (n[2] - n[0]) * step / steps,
                        n[1] + (n[3] - n[1]) * step / steps);
            }
            button(display, false);
        } else {
            std::fprintf(stderr, "kwin-input: unknown command %s\n", words[0].c_str());
        }
        std::printf("done\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
