#pragma once

#include "managers/BoardListStorage.h"

#include <vector>

// 10,000 boards in 1,000 folders (100 projects of 10 sprints), held in memory.
class LargeWorkspaceLists final : public BoardListStorage {
public:
    LargeWorkspaceLists()
    {
        for (int project = 0; project < 100; ++project) {
            for (int sprint = 0; sprint < 10; ++sprint) {
                for (int b = 0; b < 10; ++b) {
                    Board board;
                    board.name = QStringLiteral("Sketch %1").arg(b * 7);
                    board.path = QStringLiteral("Project %1/Sprint %2").arg(project).arg(sprint);
                    boards.push_back(board);
                }
            }
        }
    }

    LoadResult<std::vector<Board>> loadBoards() override
    {
        return LoadResult<std::vector<Board>>::loaded(boards);
    }
    LoadResult<FolderData> loadFolders() override { return LoadResult<FolderData>::missing(); }
    void saveBoards(std::vector<Board>) override { }
    void saveFolders(FolderData) override { }
    Expected<void> createBoardState(const QUuid&) override { return {}; }
    std::vector<BoardFolderEntry> listBoardFolders() override { return {}; }
    bool boardDataExists(const QUuid&) override { return true; }
    void deleteBoardData(const QUuid&) override { }
    Expected<void> restoreBoardData(const QUuid&) override { return {}; }
    LoadResult<BoardState> loadBoardState(const QUuid&) override
    {
        return LoadResult<BoardState>::missing();
    }
    Expected<void> saveBoardState(const BoardState&, const QUuid&) override { return {}; }
    std::optional<QImage> loadImage(const QString&, const QUuid&) override { return std::nullopt; }

    std::vector<Board> boards;
};
