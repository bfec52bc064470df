/*
 * Builds the board lists for benchmarks that need a large workspace; each call returns a new,
 * separately owned set.
 */
#pragma once

#include "support/MemoryBoardLists.h"

#include <memory>

// 10,000 boards in 1,000 folders (100 projects of 10 sprints), held in memory.
inline std::shared_ptr<MemoryBoardLists> largeWorkspaceLists()
{
    auto lists = std::make_shared<MemoryBoardLists>();
    std::vector<Board> boards;
    for (int project = 0; project < 100; ++project) {
        for (int sprint = 0; sprint < 10; ++sprint) {
            for (int b = 0; b < 10; ++b) {
                Board board;
                // Names run from "Sketch 0" to "Sketch 63" and repeat in every folder, so only the
                // path tells such boards apart here.
                board.name = QStringLiteral("Sketch %1").arg(b * 7);
                board.path = QStringLiteral("Project %1/Sprint %2").arg(project).arg(sprint);
                boards.push_back(board);
            }
        }
    }
    lists->storedBoards = std::move(boards);
    return lists;
}
