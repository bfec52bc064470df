#pragma once

#include "models/Board.h"
#include "store/ExplorerItem.h"

#include <QString>

#include <optional>
#include <vector>

class UIManager;

// The path whose folders the sidebar opens when a name starts being edited, so that the row
// being renamed shows: a board's full path, a folder's path; none for a layer, a board that is
// not in the list, or no rename.
std::optional<QString> renamingExpansionPath(
    const std::optional<RenamingState>& state, const std::vector<Board>& boards);

// Opens the folders above the item whose name starts being edited.
void handleRenamingStateChange(
    const std::optional<RenamingState>& state, const std::vector<Board>& boards, UIManager& ui);
