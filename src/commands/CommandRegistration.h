#pragma once

class AnnotationManager;
class ApplicationQuit;
class BoardManager;
class Clock;
class CommandPalettePages;
class CommandRegistry;
class FileDialogs;
class GestureState;
class DesktopIcons;
class KeybindingsManager;
class LeftToolbarManager;
class OtherPrograms;
class UIManager;
class WindowControl;
class ZoomManager;

// The managers the commands are built with; each command keeps references to those it needs.
// The first five are required; the others may be absent. Without file dialogs the commands that
// save or read files the user picks do nothing but say so in the log.
struct CommandManagers {
    AnnotationManager* annotationManager = nullptr;
    UIManager* uiManager = nullptr;
    WindowControl* windowManager = nullptr;
    KeybindingsManager* keybindingsManager = nullptr;
    ZoomManager* zoomManager = nullptr;
    DesktopIcons* desktopIcons = nullptr; // none: the desktop-icons command makes its own
    FileDialogs* fileDialogs = nullptr;
    // The palette's pages; until there is a palette its toggles show nothing and the board
    // commands have nothing to hide.
    CommandPalettePages* commandPalette = nullptr;
    // The board store; without it the board, folder and document commands are not registered.
    BoardManager* boardManager = nullptr;
    // Times the delayed steps of the board commands; the system clock when absent.
    const Clock* clock = nullptr;
    // The left sidebar; without it neither explorer focus command is registered.
    LeftToolbarManager* leftToolbarManager = nullptr;
    // The other programs, which Hide Others hides; the X11 window manager's when absent.
    OtherPrograms* otherPrograms = nullptr;
    // The keys held with the canvas's gesture, which the turns by command read for Shift; none:
    // no key is held.
    const GestureState* gesture = nullptr;
    // How Quit ends the program; none: at once, writing what is unsaved on the way out.
    ApplicationQuit* applicationQuit = nullptr;
};

// Fills a new registry with every command of the program, step by step in their fixed order,
// each step registering its commands in the order of its table (a later registration of an id
// replaces the earlier one), then posts "KeybindingsChangedNotification". Runs once, when the
// composition root creates the registry.
void registerCommands(CommandRegistry& registry, const CommandManagers& managers);
