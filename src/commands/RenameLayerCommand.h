#pragma once

#include "commands/DelayedSteps.h"
#include "commands/DescribedCommand.h"

class AnnotationManager;
class Clock;
class CommandPalettePages;
class LeftToolbarManager;
class UIManager;

// "rename_layer": opens the in-place rename of the selected layer in the layers explorer. It
// shows the interface and the expanded sidebar on the layers, hides the palette, focuses the
// layer's row, switches to the move tool and keeps that layer alone selected (the top-most of
// several), then 0.1 s later opens its rename field. With nothing selected it only shows the
// sidebar. While any rename is in progress it only ends it. Main thread; the managers outlive
// the command.
class RenameLayerCommand final : public DescribedCommand {
public:
    static constexpr double renameDelay = 0.1; // seconds for the row to come into view

    // Without a palette there is nothing to hide.
    RenameLayerCommand(AnnotationManager& annotationManager, UIManager& uiManager,
        LeftToolbarManager& leftToolbarManager, CommandPalettePages* commandPaletteManager,
        const Clock& clock);
    void execute() override;

    // The steps still to come; tests run them after moving the clock.
    DelayedSteps& delayedSteps() { return steps_; }

private:
    AnnotationManager& annotationManager_;
    UIManager& uiManager_;
    LeftToolbarManager& leftToolbarManager_;
    CommandPalettePages* commandPaletteManager_;
    DelayedSteps steps_;
};
