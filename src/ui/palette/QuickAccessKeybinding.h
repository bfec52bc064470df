#pragma once

#include <QString>

// The Ctrl+digit chip of the first ten rows of the board, layer and font pages.
struct QuickAccessKeybinding {
    // "Ctrl+1" for row 0 up to "Ctrl+9" for row 8, "Ctrl+0" for row 9; empty for every other
    // row, which has no such shortcut.
    static QString quickAccessKeybinding(int index);
};
