#pragma once

#include "commands/DescribedCommand.h"

#include <memory>

class DesktopIcons;

// Hides the desktop's icons, or shows them again with the user's own value when this program
// hid them (DesktopIcons: the running desktop's setting, changed asynchronously; failures are
// told through its userWarning()).
class ToggleDesktopIconsCommand final : public DescribedCommand {
public:
    // Without a switch given, the command makes its own for the program's environment.
    explicit ToggleDesktopIconsCommand(DesktopIcons* desktopIcons = nullptr);
    ~ToggleDesktopIconsCommand() override;
    void execute() override;

private:
    std::unique_ptr<DesktopIcons> ownDesktopIcons_;
    DesktopIcons& desktopIcons_;
};
