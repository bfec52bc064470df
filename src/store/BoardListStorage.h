#pragma once

#include "appstate/BoardState.h"
#include "appstate/FolderData.h"
#include "appstate/LoadResult.h"
#include "models/Board.h"
#include "platform/Error.h"

#include <QDateTime>
#include <QImage>
#include <QUuid>

#include <optional>
#include <vector>

class StatePersistence;

// A board's folder found on disk under "boards".
struct BoardFolderEntry {
    QUuid id;
    QDateTime lastModified; // of its state file, else of the folder
};

// Where the board store keeps its lists: "boards.json", "folders.json", the boards' folders.
// The store sees only this, so that its rules can be tested without a disk.
class BoardListStorage {
public:
    virtual ~BoardListStorage() = default;

    // An unreadable file has been set aside by the time these return.
    virtual LoadResult<std::vector<Board>> loadBoards() = 0;
    virtual LoadResult<FolderData> loadFolders() = 0;
    // Queued writes of the whole list; failures are reported by the storage itself.
    virtual void saveBoards(std::vector<Board> boards) = 0;
    virtual void saveFolders(FolderData data) = 0;
    // The board's folder with an empty state.
    virtual Expected<void> createBoardState(const QUuid& boardId) = 0;
    // Every folder under "boards" named with a board id, oldest change first.
    virtual std::vector<BoardFolderEntry> listBoardFolders() = 0;
    // Whether the board's folder exists, after every write queued before.
    virtual bool boardDataExists(const QUuid& boardId) = 0;
    // Queued after every write asked for so far: the board's folder is parked for undo.
    virtual void deleteBoardData(const QUuid& boardId) = 0;
    // Puts the parked folder back and waits for it; fails, changing nothing, without one.
    virtual Expected<void> restoreBoardData(const QUuid& boardId) = 0;
    // The board's stored state and pictures, after every write queued before.
    virtual LoadResult<BoardState> loadBoardState(const QUuid& boardId) = 0;
    // Writes the board's state and waits for it; fails, creating nothing, without its folder.
    virtual Expected<void> saveBoardState(const BoardState& state, const QUuid& boardId) = 0;
    virtual std::optional<QImage> loadImage(const QString& imageId, const QUuid& boardId) = 0;
    // The bytes of the board's "<id>.png" file as stored, after every write queued before;
    // nothing where there is none (a storage without files has none).
    virtual std::optional<QByteArray> loadImageBytes(const QString& imageId, const QUuid& boardId)
    {
        return std::nullopt;
    }
};

// The storage of the running program: the persistence object's files.
class PersistedBoardLists final : public BoardListStorage {
public:
    explicit PersistedBoardLists(StatePersistence& persistence);

    LoadResult<std::vector<Board>> loadBoards() override;
    LoadResult<FolderData> loadFolders() override;
    void saveBoards(std::vector<Board> boards) override;
    void saveFolders(FolderData data) override;
    Expected<void> createBoardState(const QUuid& boardId) override;
    std::vector<BoardFolderEntry> listBoardFolders() override;
    bool boardDataExists(const QUuid& boardId) override;
    void deleteBoardData(const QUuid& boardId) override;
    Expected<void> restoreBoardData(const QUuid& boardId) override;
    LoadResult<BoardState> loadBoardState(const QUuid& boardId) override;
    Expected<void> saveBoardState(const BoardState& state, const QUuid& boardId) override;
    std::optional<QImage> loadImage(const QString& imageId, const QUuid& boardId) override;
    std::optional<QByteArray> loadImageBytes(const QString& imageId, const QUuid& boardId) override;

private:
    StatePersistence& persistence_;
};
