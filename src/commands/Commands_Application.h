#pragma once

#include "commands/DescribedCommand.h"

class ApplicationQuit;
class KeybindingsManager;
class OtherPrograms;
class WindowControl;

// Quit, hide and hide others carry their own shortcuts (Cmd+Q, Cmd+H, Cmd+Opt+H), not rows of
// the default table.

// Ends the program once what is unsaved is written (null: at once, writing it on the way out).
class QuitAppCommand final : public DescribedCommand {
public:
    explicit QuitAppCommand(ApplicationQuit* quit = nullptr);
    void execute() override;

private:
    ApplicationQuit* quit_;
};

// Hides every window of the program.
class HideAppCommand final : public DescribedCommand {
public:
    HideAppCommand();
    void execute() override;
};

// Hides the windows of every other program through the window manager; where the session
// cannot do that it does nothing and says so in the log.
class HideOthersCommand final : public DescribedCommand {
public:
    // Null: the X11 window manager's.
    explicit HideOthersCommand(OtherPrograms* programs = nullptr);
    void execute() override;

private:
    OtherPrograms& programs_;
};

// The window manager's own show/hide switch. Key presses never run it: its shortcut is the
// global hot key, which shows and hides through the composition root.
class ToggleWindowVisibilityCommand final : public DescribedCommand {
public:
    ToggleWindowVisibilityCommand(WindowControl& windowManager, KeybindingsManager& keybindings);
    void execute() override;

private:
    WindowControl& windowManager_;
    [[maybe_unused]] KeybindingsManager& keybindingsManager_;
};

// Flips passthrough mode and logs the new mode; no save, no undo step, no cursor or zoom reset.
class TogglePassthroughCommand final : public DescribedCommand {
public:
    explicit TogglePassthroughCommand(WindowControl& windowManager);
    void execute() override;

private:
    WindowControl& windowManager_;
};
