#pragma once

#include "models/Keybinding.h"
#include "ui/palette/CreateBoardDisplayInfo.h"
#include "ui/palette/PaletteRow.h"

#include <optional>

class KeybindingsSource;
class PalettePageTable;
struct BoardSearchResult;
struct CommandInfo;
struct FontInfo;
struct LayerInfo;

// The palette's four search pages: their rows and their result lists.
namespace PaletteSearchPages {

// A command: its glyph, its name with the matches, "recently used" and its shortcut's chips.
PaletteRow commandRow(const CommandInfo& info, const std::optional<Keybinding>& keybinding);
// A board: a page icon in its name's colour, the name without colour suffix, the folder path
// folder by folder, "↩ to open" when selected, "recently opened", and its Ctrl+digit chip.
PaletteRow boardRow(const BoardSearchResult& result, int index, bool isSelected);
// The create row below the boards.
PaletteRow createBoardRow(const CreateBoardDisplayInfo& info, bool isSelected);
// A font family, set in itself: "↩ to select", "recently used" and its Ctrl+digit chip.
PaletteRow fontRow(const FontInfo& info, int index, bool isSelected);
// An item of the board: its icon and name, "↩ to select" and its Ctrl+digit chip.
PaletteRow layerRow(const LayerInfo& info, int index, bool isSelected);

// Registers the command, board, font and layer lists. The shortcuts shown come from keybindings
// (none: the commands show no chips), which must outlive the table's pages.
void registerPages(PalettePageTable& table, const KeybindingsSource* keybindings);

} // namespace PaletteSearchPages
