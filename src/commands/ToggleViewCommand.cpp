/*
 * Builds page toggles from a palette page's row and finds them again among all registered
 * commands.
 */
#include "commands/ToggleViewCommand.h"

#include "commands/CommandRegistry.h"

ToggleViewCommand::ToggleViewCommand(const PalettePage& page, CommandPalettePages* palette)
    : ToggleViewCommand(DescribedCommand::describeWithIcon(page.toggleId, page.toggleName,
                            page.toggleDescription, page.toggleIcon, CommandGroup::Views),
        page.content, page.toggleOrder, palette)
{
}

std::vector<std::shared_ptr<ToggleViewCommand>> viewToggles(const CommandRegistry& registry)
{
    std::vector<std::shared_ptr<ToggleViewCommand>> toggles;
    for (const CommandRegistry::CommandPointer& command : registry.getAllCommands()) {
        // The cast gives null for other kinds of command, which are skipped; the kept pointers
        // share ownership, and the registry's order is preserved.
        if (auto toggle = std::dynamic_pointer_cast<ToggleViewCommand>(command))
            toggles.push_back(std::move(toggle));
    }
    return toggles;
}
