#pragma once

#include <memory>
#include <vector>

class CommandRegistry;
class ToggleViewCommand;

// The palette's bottom bar: one button per palette page.
struct CommandPaletteFooter {
    // The registered page toggles whose group is Views alone, but the corner radius editor's
    // and the AI page's, by ascending order(); equal orders keep the registry's name order.
    // Read afresh on every call.
    static std::vector<std::shared_ptr<ToggleViewCommand>> toggleViewCommands(
        const CommandRegistry& registry);
};
