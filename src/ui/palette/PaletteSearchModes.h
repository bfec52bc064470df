#pragma once

#include "commands/ToggleViewCommand.h"

#include <QString>

#include <optional>

// The palette's one search text chooses its page by a short prefix: ">" the commands, "f>" the
// font families, "l>" the layers, none the boards. A page opened from elsewhere puts its prefix
// back in front of the query. Pure functions of the page and the text.
namespace PaletteSearchModes {

// The query without its prefix, spaces and tabs trimmed from both ends (line breaks stay).
QString effectiveSearchText(const QString& searchText);

// The page a typed text asks for: ">", "f>", "l>", "i>", else the board page.
CommandPaletteContent pageForSearchText(const QString& searchText);

// The text to show when `page` opens on `searchText`; nothing when it stays as it is. The
// commands, font, layer and AI pages get their prefix and a trailing space (trimmed again on the
// next turn, see trimmed()); the AI page drops a query typed for another search page; the board
// page loses any prefix; other pages keep the text.
std::optional<QString> searchTextForPage(CommandPaletteContent page, const QString& searchText);

// Spaces and tabs trimmed from both ends.
QString trimmed(const QString& text);

// The search row of a page: its placeholder, its icon's symbol name, the command whose shortcut
// it shows as a hint (empty: none) and the hint's text.
QString placeholder(CommandPaletteContent page);
QString iconName(CommandPaletteContent page);
QString hintCommandId(CommandPaletteContent page);
QString hintText(CommandPaletteContent page);

} // namespace PaletteSearchModes
