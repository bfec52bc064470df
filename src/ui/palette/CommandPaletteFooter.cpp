#include "ui/palette/CommandPaletteFooter.h"

#include "commands/CommandRegistry.h"
#include "commands/ToggleViewCommand.h"

#include <algorithm>

std::vector<std::shared_ptr<ToggleViewCommand>> CommandPaletteFooter::toggleViewCommands(
    const CommandRegistry& registry)
{
    std::vector<std::shared_ptr<ToggleViewCommand>> toggles;
    for (const CommandRegistry::CommandPointer& command : registry.getAllCommands()) {
        auto toggle = std::dynamic_pointer_cast<ToggleViewCommand>(command);
        if (!toggle || toggle->commandGroup().rawValue() != CommandGroup::Views)
            continue;
        const QString id = toggle->id();
        if (id == QLatin1String("toggle_corner_radius_editor") || id == QLatin1String("toggle_ai"))
            continue;
        toggles.push_back(std::move(toggle));
    }
    std::stable_sort(toggles.begin(), toggles.end(),
        [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return toggles;
}
