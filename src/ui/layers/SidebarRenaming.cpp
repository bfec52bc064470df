/*
 * Finds the path to open in the sidebar's tree for the item being renamed and passes it to the UI
 * manager; when there is no path, the manager is not called.
 */
#include "ui/layers/SidebarRenaming.h"

#include "store/UIManager.h"

#include <algorithm>

std::optional<QString> renamingExpansionPath(
    const std::optional<RenamingState>& state, const std::vector<Board>& boards)
{
    if (!state)
        return std::nullopt;
    const RenamableItem& item = state->item;
    switch (item.kind()) {
    case RenamableItem::Kind::board: {
        // The rename state holds only the board's id, so the path comes from the list as it is
        // now.
        const auto found = std::find_if(boards.cbegin(), boards.cend(),
            [&item](const Board& board) { return board.id == item.id(); });
        if (found == boards.cend())
            return std::nullopt;
        return found->fullPath();
    }
    case RenamableItem::Kind::folder:
        return item.path();
    case RenamableItem::Kind::annotation:
        return std::nullopt;
    }
    // Reached only by a kind outside the three cases.
    return std::nullopt;
}

void handleRenamingStateChange(
    const std::optional<RenamingState>& state, const std::vector<Board>& boards, UIManager& ui)
{
    if (const std::optional<QString> path = renamingExpansionPath(state, boards))
        ui.expandAllParentFolders(*path);
}
