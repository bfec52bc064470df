// Linux key events to virtual key codes.

#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The key of each virtual key code by its place on the keyboard. Ctrl is the command key, Alt
// the option key and Super the control key (as keys: the control modifier is pressed as
// Super+Alt); Num Lock sits where the keypad's Clear key is, and Insert where Help is.
constexpr std::pair<quint16, quint16> evdevToKeyCode[] = {
    { KEY_A, 0 },
    { KEY_S, 1 },
    { KEY_D, 2 },
    { KEY_F, 3 },
    { KEY_H, 4 },
    { KEY_G, 5 },
    { KEY_Z, 6 },
    { KEY_X, 7 },
    { KEY_C, 8 },
    { KEY_V, 9 },
    { KEY_102ND, 10 },
    { KEY_B, 11 },
    { KEY_Q, 12 },
    { KEY_W, 13 },
    { KEY_E, 14 },
    { KEY_R, 15 },
    { KEY_Y, 16 },
    { KEY_T, 17 },
    { KEY_1, 18 },
    { KEY_2, 19 },
    { KEY_3, 20 },
    { KEY_4, 21 },
    { KEY_6, 22 },
    { KEY_5, 23 },
    { KEY_EQUAL, 24 },
    { KEY_9, 25 },
    { KEY_7, 26 },
    { KEY_MINUS, 27 },
    { KEY_8, 28 },
    { KEY_0, 29 },
    { KEY_RIGHTBRACE, 30 },
    { KEY_O, 31 },
    { KEY_U, 32 },
    { KEY_LEFTBRACE, 33 },
    { KEY_I, 34 },
    { KEY_P, 35 },
    { KEY_ENTER, 36 },
    { KEY_L, 37 },
    { KEY_J, 38 },
    { KEY_APOSTROPHE, 39 },
    { KEY_K, 40 },
    { KEY_SEMICOLON, 41 },
    { KEY_BACKSLASH, 42 },
    { KEY_COMMA, 43 },
    { KEY_SLASH, 44 },
    { KEY_N, 45 },
    { KEY_M, 46 },
    { KEY_DOT, 47 },
    { KEY_TAB, 48 },
    { KEY_SPACE, 49 },
    { KEY_GRAVE, 50 },
    { KEY_BACKSPACE, 51 },
    { KEY_ESC, 53 },
    { KEY_RIGHTCTRL, 54 },
    { KEY_LEFTCTRL, 55 },
    { KEY_LEFTSHIFT, 56 },
    { KEY_CAPSLOCK, 57 },
    { KEY_LEFTALT, 58 },
    { KEY_LEFTMETA, 59 },
    { KEY_RIGHTSHIFT, 60 },
    { KEY_RIGHTALT, 61 },
    { KEY_RIGHTMETA, 62 },
    { KEY_FN, 63 },
    { KEY_F17, 64 },
    { KEY_KPDOT, 65 },
    { KEY_KPASTERISK, 67 },
    { KEY_KPPLUS, 69 },
    { KEY_NUMLOCK, 71 },
    { KEY_VOLUMEUP, 72 },
    { KEY_VOLUMEDOWN, 73 },
    { KEY_MUTE, 74 },
    { KEY_KPSLASH, 75 },
    { KEY_KPENTER, 76 },
    { KEY_KPMINUS, 78 },
    { KEY_F18, 79 },
    { KEY_F19, 80 },
    { KEY_KPEQUAL, 81 },
    { KEY_KP0, 82 },
    { KEY_KP1, 83 },
    { KEY_KP2, 84 },
    { KEY_KP3, 85 },
    { KEY_KP4, 86 },
    { KEY_KP5, 87 },
    { KEY_KP6, 88 },
    { KEY_KP7, 89 },
    { KEY_F20, 90 },
    { KEY_KP8, 91 },
    { KEY_KP9, 92 },
    { KEY_F5, 96 },
    { KEY_F6, 97 },
    { KEY_F7, 98 },
    { KEY_F3, 99 },
    { KEY_F8, 100 },
    { KEY_F9, 101 },
    { KEY_F11, 103 },
    { KEY_F13, 105 },
    { KEY_F16, 106 },
    { KEY_F14, 107 },
    { KEY_F10, 109 },
    { KEY_F12, 111 },
    { KEY_F15, 113 },
    { KEY_HELP, 114 },
    { KEY_INSERT, 114 },
    { KEY_HOME, 115 },
    { KEY_PAGEUP, 116 },
    { KEY_DELETE, 117 },
    { KEY_F4, 118 },
    { KEY_END, 119 },
    { KEY_F2, 120 },
    { KEY_PAGEDOWN, 121 },
    { KEY_F1, 122 },
    { KEY_LEFT, 123 },
    { KEY_RIGHT, 124 },
    { KEY_DOWN, 125 },
    { KEY_UP, 126 },
};

// The greatest evdev code in the list above, which sizes the lookup table. A key added with a
// higher code needs this raised, since the table is filled without a bounds check.
constexpr quint32 highestEvdevCode = KEY_FN;
// XKB key codes (X11, Wayland) are the evdev codes moved up by 8.
constexpr quint32 xkbOffset = 8;
// Zero cannot mark a missing key, because it is the code of A. The entries are signed and wider
// than 16 bits so that -1 lies outside the range of real codes.
constexpr qint32 noKeyCode = -1;

// Turns the list into an array indexed by evdev code, once, at the first call, so that a key event
// costs one index instead of a search.
const std::array<qint32, highestEvdevCode + 1>& keyCodeOfEvdev()
{
    static const auto table = [] {
        std::array<qint32, highestEvdevCode + 1> codes;
        // A local std::array of integers starts uninitialised, so each place without a key needs
        // the marker written before the list is applied.
        codes.fill(noKeyCode);
        for (const auto& [evdev, keyCode] : evdevToKeyCode)
            codes[evdev] = keyCode;
        return codes;
    }();
    return table;
}

} // namespace

namespace KeyCode {

std::optional<quint16> fromEvdev(quint32 evdevCode)
{
    // The range check must stay first, as it guards the index; evdev also numbers keys and buttons
    // above the table's end.
    if (evdevCode > highestEvdevCode || keyCodeOfEvdev()[evdevCode] == noKeyCode)
        return std::nullopt;
    return quint16(keyCodeOfEvdev()[evdevCode]);
}

std::vector<quint32> evdevCodes(quint16 keyCode)
{
    std::vector<quint32> codes;
    // Searches the list rather than the array because one key code can have several keys.
    for (const auto& [evdev, code] : evdevToKeyCode) {
        if (code == keyCode)
            codes.push_back(evdev);
    }
    // The list is ordered by virtual key code, not by evdev code: for 114 it yields Help (138)
    // before Insert (110), and sorting gives 110, 138.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::optional<quint16> fromKeyEvent(const QKeyEvent& event)
{
    const quint32 scanCode = event.nativeScanCode();
    // The subtraction below is unsigned, so a scan code of 0, as synthesised events carry, would
    // wrap round to a huge number. A real press of A arrives as 38, becomes evdev 30 and gives key
    // code 0, which is a valid result and not a missing one.
    if (scanCode < xkbOffset)
        return std::nullopt;
    return fromEvdev(scanCode - xkbOffset);
}

} // namespace KeyCode
