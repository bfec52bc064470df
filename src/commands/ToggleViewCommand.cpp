#include "commands/ToggleViewCommand.h"

ToggleViewCommand::ToggleViewCommand(const PalettePage& page, CommandPalettePages* palette)
    : ToggleViewCommand(DescribedCommand::describeWithIcon(page.toggleId, page.toggleName,
                            page.toggleDescription, page.toggleIcon, CommandGroup::Views),
        page.content, page.toggleOrder, palette)
{
}
