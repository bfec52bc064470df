/*
 * Wraps the desktop-icon switch as a command: the constructor borrows the switch it is given or
 * makes one of its own, and execute() only forwards to it.
 */
#include "commands/ToggleDesktopIconsCommand.h"

#include "models/CommandIds.h"
#include "platform/DesktopIcons.h"

namespace {

std::unique_ptr<DesktopIcons> ownUnlessGiven(DesktopIcons* given)
{
    return given ? nullptr : std::make_unique<DesktopIcons>();
}

} // namespace

// The owning pointer is declared before the reference, so it is filled before the reference binds
// to its object.
ToggleDesktopIconsCommand::ToggleDesktopIconsCommand(DesktopIcons* desktopIcons)
    : DescribedCommand(
        { QString(CommandId::toggleDesktopIcons), QStringLiteral("Show/Hide Desktop Icons"),
            QStringLiteral("Show or hide icons on the desktop"),
            VisualAid::icon(QStringLiteral("square.stack")),
            CommandGroup { CommandGroup::WindowManagement } })
    , ownDesktopIcons_(ownUnlessGiven(desktopIcons))
    , desktopIcons_(desktopIcons ? *desktopIcons : *ownDesktopIcons_)
{
}

ToggleDesktopIconsCommand::~ToggleDesktopIconsCommand() = default;

void ToggleDesktopIconsCommand::execute()
{
    desktopIcons_.toggle();
}
