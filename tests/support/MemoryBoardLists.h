/*
 * Keeps boards, folders and board states in public fields, so a test can set what a load finds and
 * read what a save left. The lists, the states and the folder entries are separate: creating,
 * deleting or restoring a board only notes its id and changes neither states nor boardFolders. A
 * saved list is what the next load returns.
 */
#pragma once

#include "store/BoardListStorage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

// The board store's files held in memory: what each load finds, and every write made.
class MemoryBoardLists final : public BoardListStorage {
public:
    LoadResult<std::vector<Board>> loadBoards() override
    {
        // The flag wins over stored content, and an empty stored list counts as loaded, not as
        // missing.
        if (boardsUnreadable)
            return LoadResult<std::vector<Board>>::unreadable(
                Error { QStringLiteral("Test"), 1, QStringLiteral("damaged") },
                QStringLiteral("boards.json.unreadable"));
        if (!storedBoards)
            return LoadResult<std::vector<Board>>::missing();
        return LoadResult<std::vector<Board>>::loaded(*storedBoards);
    }
    LoadResult<FolderData> loadFolders() override
    {
        if (foldersUnreadable)
            return LoadResult<FolderData>::unreadable(
                Error { QStringLiteral("Test"), 1, QStringLiteral("damaged") },
                QStringLiteral("folders.json.unreadable"));
        if (!storedFolders)
            return LoadResult<FolderData>::missing();
        return LoadResult<FolderData>::loaded(*storedFolders);
    }
    void saveBoards(std::vector<Board> boards) override
    {
        ++boardWrites;
        storedBoards = std::move(boards);
        // A write replaces the damaged file, so the next load finds the new list.
        boardsUnreadable = false;
    }
    void saveFolders(FolderData data) override
    {
        ++folderWrites;
        storedFolders = std::move(data);
        foldersUnreadable = false;
    }
    Expected<void> createBoardState(const QUuid& boardId) override
    {
        // With 2 set, the first two calls fail and leave no id behind, and the third is recorded.
        if (stateCreationFailures > 0) {
            --stateCreationFailures;
            return Error { QStringLiteral("Test"), 1, QStringLiteral("disk full") };
        }
        createdStates.push_back(boardId);
        return {};
    }
    std::vector<BoardFolderEntry> listBoardFolders() override { return boardFolders; }
    bool boardDataExists(const QUuid& boardId) override
    {
        // Answers from the entries the test put in boardFolders alone, so an id in createdStates
        // or parked does not change it.
        return std::any_of(boardFolders.cbegin(), boardFolders.cend(),
            [&](const BoardFolderEntry& entry) { return entry.id == boardId; });
    }
    void deleteBoardData(const QUuid& boardId) override { parked.push_back(boardId); }
    Expected<void> restoreBoardData(const QUuid& boardId) override
    {
        restored.push_back(boardId);
        return {};
    }
    LoadResult<BoardState> loadBoardState(const QUuid& boardId) override
    {
        const auto found = states.find(boardId);
        // Missing until saveBoardState has run or the test has filled states; createBoardState
        // alone does not suffice.
        if (found == states.end())
            return LoadResult<BoardState>::missing();
        return LoadResult<BoardState>::loaded(found->second);
    }
    Expected<void> saveBoardState(const BoardState& state, const QUuid& boardId) override
    {
        states[boardId] = state;
        return {};
    }
    std::optional<QImage> loadImage(const QString&, const QUuid&) override { return std::nullopt; }

    std::optional<std::vector<Board>> storedBoards;
    bool boardsUnreadable = false;
    std::optional<FolderData> storedFolders;
    bool foldersUnreadable = false;
    std::vector<BoardFolderEntry> boardFolders;
    int boardWrites = 0;
    int folderWrites = 0;
    std::vector<QUuid> createdStates;
    // How many of the next board states fail to be created.
    int stateCreationFailures = 0;
    std::vector<QUuid> parked;
    std::vector<QUuid> restored;
    std::map<QUuid, BoardState> states;
};
