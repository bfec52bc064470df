/*
 * Holds a constant table that ties each palette page but hidden to its toggle command, its default
 * shortcut and the way its view is framed and kept. rows() hands out the table in order, find()
 * searches it by page, and caseName() builds on find() to name a page. Nothing changes the table,
 * so the span and the pointers handed out stay good for the whole run. Fields that a row leaves
 * out take the defaults of PalettePage: the ai row names no key, so its toggle has no default
 * shortcut and its priority stays 0.
 */
#include "models/PalettePages.h"

#include "models/CommandIds.h"
#include "platform/ModifierFlags.h"

#include <algorithm>

namespace {

// A new page is one row here (and its view at the composition root).
constexpr PalettePage paletteRows[] = {
    {
        .content = CommandPaletteContent::updates,
        .caseName = "updates",
        .toggleId = CommandId::checkForUpdates,
        .toggleName = "Check for Updates",
        .toggleDescription = "Check if there's a new version of Lumivo available",
        .toggleIcon = "arrow.triangle.2.circlepath",
        .toggleOrder = 8,
        .keyName = "U",
        .keyModifiers = ModifierFlags::command | ModifierFlags::shift,
        .keyPriority = 190,
        .registeredWithOtherCommands = true,
        .frame = PalettePageFrame::scrollView,
    },
    {
        .content = CommandPaletteContent::cornerRadius,
        .caseName = "cornerRadius",
        .toggleId = CommandId::toggleCornerRadiusEditor,
        .toggleName = "Show/Hide Corner Radius Editor",
        .toggleDescription
        = "Show or hide the corner radius editor to set individual corner radiuses",
        .toggleIcon = "viewfinder",
        .toggleOrder = 5,
        .keyName = "I",
        .keyModifiers = ModifierFlags::command | ModifierFlags::shift,
        .keyPriority = 10,
        .registeredWithOtherCommands = true,
        .frame = PalettePageFrame::scrollView,
        .life = PalettePageLife::freshEachShow,
    },
    {
        .content = CommandPaletteContent::layerSearch,
        .caseName = "layerSearch",
        .toggleId = CommandId::toggleLayerSearch,
        .toggleName = "Show/Hide Layer Search",
        .toggleDescription = "Show or hide the layer search",
        .toggleIcon = "square.stack.3d.up",
        .toggleOrder = 2.5,
        .keyName = "L",
        .keyModifiers = ModifierFlags::command,
        .keyPriority = 20,
        .frame = PalettePageFrame::ownScroll,
    },
    {
        .content = CommandPaletteContent::keyboardShortcuts,
        .caseName = "keyboardShortcuts",
        .toggleId = CommandId::toggleKeyboardShortcuts,
        .toggleName = "Show/Hide Keyboard Shortcuts",
        .toggleDescription = "Show or hide the keyboard shortcuts",
        .toggleIcon = "keyboard",
        .toggleOrder = 9,
        // Shift with "/": the question mark.
        .keyName = "/",
        .keyModifiers = ModifierFlags::shift,
        .keyPriority = 130,
        .frame = PalettePageFrame::none,
    },
    {
        .content = CommandPaletteContent::combos,
        .caseName = "combos",
        .toggleId = CommandId::toggleCombos,
        .toggleName = "Show/Hide Combos",
        .toggleDescription = "Show or hide the combo management view",
        .toggleIcon = "command.square.fill",
        .toggleOrder = 6,
        .keyName = "M",
        .keyModifiers = ModifierFlags::command | ModifierFlags::shift,
        .keyPriority = 120,
        .frame = PalettePageFrame::scrollView,
    },
    {
        .content = CommandPaletteContent::commands,
        .caseName = "commands",
        .toggleId = CommandId::toggleCommandPalette,
        .toggleName = "Show/Hide Command Palette",
        .toggleDescription = "Show or hide the command palette",
        .toggleIcon = "greaterthan.square",
        .toggleOrder = 2,
        .keyName = "P",
        .keyModifiers = ModifierFlags::command | ModifierFlags::shift,
        .keyPriority = 170,
        .frame = PalettePageFrame::ownScroll,
    },
    {
        .content = CommandPaletteContent::fontFamily,
        .caseName = "fontFamily",
        .toggleId = CommandId::toggleFontFamily,
        .toggleName = "Show/Hide Font Selector",
        .toggleDescription = "Show or hide the font family selector palette",
        .toggleIcon = "textformat",
        .toggleOrder = 3,
        .keyName = "F",
        .keyModifiers = ModifierFlags::command | ModifierFlags::shift,
        .keyPriority = 110,
        .frame = PalettePageFrame::ownScroll,
    },
    {
        .content = CommandPaletteContent::boardSelection,
        .caseName = "boardSelection",
        .toggleId = CommandId::toggleBoardSearch,
        .toggleName = "Show/Hide Board Search",
        .toggleDescription = "Show or hide the board search",
        .toggleIcon = "magnifyingglass",
        .toggleOrder = 1,
        .keyName = "P",
        .keyModifiers = ModifierFlags::command,
        .keyPriority = 160,
        .frame = PalettePageFrame::ownScroll,
    },
    {
        .content = CommandPaletteContent::settings,
        .caseName = "settings",
        .toggleId = CommandId::toggleSettings,
        .toggleName = "Show/Hide Settings",
        .toggleDescription = "Show or hide settings",
        .toggleIcon = "gear",
        .toggleOrder = 8,
        .keyName = ",",
        .keyModifiers = ModifierFlags::command,
        .keyPriority = 180,
        .frame = PalettePageFrame::scrollView,
    },
    {
        .content = CommandPaletteContent::colorSelector,
        .caseName = "colorSelector",
        .toggleId = CommandId::toggleColorSelector,
        .toggleName = "Show/Hide Color Selector",
        .toggleDescription = "Show or hide the color selector",
        .toggleIcon = "paintpalette",
        .toggleOrder = 4,
        .keyName = "C",
        .keyModifiers = ModifierFlags::control,
        .keyPriority = 40,
        .frame = PalettePageFrame::scrollView,
        .life = PalettePageLife::freshEachShow,
    },
    {
        .content = CommandPaletteContent::ai,
        .caseName = "ai",
        .toggleId = CommandId::toggleAi,
        .toggleName = "Show/Hide AI Prompt",
        .toggleDescription = "Show or hide the AI prompt",
        .toggleIcon = "sparkles.rectangle.stack",
        .toggleOrder = 7,
        .frame = PalettePageFrame::none,
    },
};

} // namespace

namespace PalettePages {

// A view of the table itself, not a copy. The order of the rows is separate from toggleOrder:
// layerSearch is the third row, but its 2.5 places it between commands at 2 and fontFamily at 3.
// The updates and settings rows both have 8, so there the names decide, and "Check for Updates"
// comes before "Show/Hide Settings".
std::span<const PalettePage> rows()
{
    // The span takes its length from the array's type, so a new row is counted without a change
    // here.
    return paletteRows;
}

// Compares row by row from the top: colorSelector is found at the tenth of the eleven rows. The
// first match wins, so a page must have one row only; a second would still appear in rows() but
// never be found here. Callers must test the result for null.
const PalettePage* find(CommandPaletteContent content)
{
    const auto found = std::find_if(std::begin(paletteRows), std::end(paletteRows),
        [content](const PalettePage& page) { return page.content == content; });
    // Iterators of a plain array are pointers, so a match is returned as it is. The end pointer
    // refers to no row and is turned into null.
    return found == std::end(paletteRows) ? nullptr : found;
}

} // namespace PalettePages

// The name comes from the page's row, so it changes with the table. Since hidden has no row, its
// name is the fallback below; a page added to the enumeration without a row would read "hidden" as
// well.
QString caseName(CommandPaletteContent content)
{
    const PalettePage* page = PalettePages::find(content);
    // The characters are copied into a new string and read as Latin-1, so the names in the table
    // must keep to that set.
    return page ? QString::fromLatin1(page->caseName) : QStringLiteral("hidden");
}
