#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

#include <span>

// The pages of the command palette.
enum class CommandPaletteContent {
    hidden,
    commands,
    boardSelection,
    settings,
    updates,
    keyboardShortcuts,
    combos,
    colorSelector,
    fontFamily,
    layerSearch,
    cornerRadius,
    ai,
};

// How a page sits in the palette's content area.
enum class PalettePageFrame {
    ownScroll, // the page scrolls itself (the result lists)
    scrollView, // the page is put in a vertical scroll view
    none, // the page fills the area as it is
};

// How long the palette keeps a page's view once made.
enum class PalettePageLife {
    keptByThePalette, // shown again as it was left, while the palette stays on screen
    freshEachShow, // made anew each time the palette turns to the page
};

// One page of the palette and the command that toggles it: everything about a page but its view,
// which the composition root makes (a view lies above this layer).
struct PalettePage {
    CommandPaletteContent content;
    const char* caseName; // the page as the log writes it: "boardSelection"

    // The toggle command: its id, name, description and symbol (group Views), and its place
    // among the toggles in the palette's footer (equal places keep the name order).
    QLatin1StringView toggleId;
    const char* toggleName;
    const char* toggleDescription;
    const char* toggleIcon;
    double toggleOrder;

    // The toggle's default shortcut: a key name ("M", ",", "/"), none when null.
    const char* keyName = nullptr;
    quint64 keyModifiers = 0;
    // Its place in the key dispatcher's list of shortcuts that win over text fields (lower is
    // tried first); 0 keeps it out of that list.
    int keyPriority = 0;
    // Whether the registration table enters the toggle among the other commands (before the
    // value command of one corner's radius) rather than with the palette's page toggles.
    bool registeredWithOtherCommands = false;

    PalettePageFrame frame = PalettePageFrame::scrollView;
    PalettePageLife life = PalettePageLife::keptByThePalette;
};

namespace PalettePages {

// One row per page but hidden, in the order the registration table enters their toggles.
std::span<const PalettePage> rows();
// The page's row; none for hidden.
const PalettePage* find(CommandPaletteContent content);

} // namespace PalettePages

// The page as the log writes it: "boardSelection"; "hidden" for the hidden palette.
QString caseName(CommandPaletteContent content);
