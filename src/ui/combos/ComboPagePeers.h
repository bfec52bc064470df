#pragma once

class ComboManager;
class CommandRegistry;
class KeybindingsManager;

// What the combos page reads and changes. All are required.
struct ComboPagePeers {
    ComboManager* combos = nullptr;
    CommandRegistry* commandRegistry = nullptr;
    KeybindingsManager* keybindings = nullptr;
};
