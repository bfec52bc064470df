#pragma once

#include "commands/ToggleViewCommand.h"

class AnnotationManager;

// Shows the AI page, or hides the palette when that page is shown. No default shortcut.
class ToggleAICommand final : public ToggleViewCommand {
public:
    explicit ToggleAICommand(CommandPalettePages* commandPaletteManager);
};

// Shows or hides the AI page through the toggle registered as "toggle_ai" in the store's
// registry; nothing happens without a registry, without that toggle, or when another kind of
// command holds the id.
class AIGenerateAnnotationsCommand final : public DescribedCommand {
public:
    explicit AIGenerateAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
