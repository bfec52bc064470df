#pragma once

#include "commands/Commands_PaletteToggles.h"

class AnnotationManager;

// Shows or hides the AI page through the toggle registered as "toggle_ai" in the store's
// registry; nothing happens without a registry, without that toggle, or when a command that is
// not the AI page's toggle holds the id.
class AIGenerateAnnotationsCommand final : public DescribedCommand {
public:
    explicit AIGenerateAnnotationsCommand(AnnotationManager& annotationManager);
    void execute() override;

private:
    AnnotationManager& annotationManager_;
};
