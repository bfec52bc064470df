#pragma once

class ComboManager;
class CommandRegistry;
class KeybindingsManager;

// What the combos page reads and changes.
struct ComboPagePeers {
    ComboManager& combos;
    CommandRegistry& commandRegistry;
    KeybindingsManager& keybindings;
};
