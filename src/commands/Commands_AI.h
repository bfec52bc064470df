#pragma once

#include "commands/Commands_PaletteToggles.h"

class CommandRegistry;

// Shows or hides the AI page through the toggle registered as "toggle_ai" in the registry;
// nothing happens without that toggle, or when a command that is not the AI page's toggle holds
// the id.
class AIGenerateAnnotationsCommand final : public DescribedCommand {
public:
    explicit AIGenerateAnnotationsCommand(const CommandRegistry& commands);
    void execute() override;

private:
    const CommandRegistry& commands_;
};
