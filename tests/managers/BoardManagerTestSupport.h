/*
 * Gives board store tests an in-memory storage for boards, folders and board states, and a fixture
 * that builds a BoardManager on it. A test puts its starting state into the storage or the
 * defaults, calls make(), acts through the manager, then reads the recorded writes and ids from
 * the same storage object. The storage outlives each manager, so restart() can show what a second
 * manager finds.
 */
#pragma once

#include "managers/BoardListStorage.h"
#include "managers/BoardManager.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The board store's files held in memory: what each load finds, and every write made.
class MemoryBoardLists final : public BoardListStorage {
public:
    LoadResult<std::vector<Board>> loadBoards() override
    {
        // The unreadable flag wins over stored boards, so a test can set both. An unset list is
        // reported as missing, while an empty one is loaded as zero boards.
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
        // A save replaces the whole list and ends the unreadable state, so the next load returns
        // what was written here.
        storedBoards = std::move(boards);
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
        // Only the id is noted: loadBoardState() still reports the board as missing until states
        // holds an entry for it.
        createdStates.push_back(boardId);
        return {};
    }
    std::vector<BoardFolderEntry> listBoardFolders() override { return boardFolders; }
    bool boardDataExists(const QUuid& boardId) override
    {
        // Answers from the entries the test put in boardFolders. Creating, parking or restoring a
        // board leaves that list as it is.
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
        // Uses find() because operator[] would add an empty state and turn a missing board into a
        // loaded one.
        const auto found = states.find(boardId);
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
    std::vector<QUuid> parked;
    std::vector<QUuid> restored;
    std::map<QUuid, BoardState> states;
};

inline Board boardAt(const QString& path, const QString& name)
{
    Board board;
    board.name = name;
    board.path = path;
    // A fixed time keeps results independent of the real clock, so boards made here all share one
    // creation time.
    board.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return board;
}

inline Folder folderAt(const QString& path, const QString& name)
{
    Folder folder;
    folder.path = path;
    folder.name = name;
    folder.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return folder;
}

inline QStringList namesOf(const QList<Board>& boards)
{
    QStringList names;
    for (const Board& board : boards)
        names.append(board.name);
    return names;
}

// A board store over an in-memory storage and defaults of its own; the test fills the storage,
// then makes the store.
class BoardManagerTest : public ::testing::Test {
protected:
    BoardManager& make()
    {
        // A second call builds the new manager before the old one is destroyed, and references to
        // the old one then dangle.
        manager = std::make_unique<BoardManager>(undoManager, storage, defaults, clock);
        return *manager;
    }
    // Starts again from what the store wrote, as the next run of the program would.
    BoardManager& restart()
    {
        // Destroys the old manager first, so whatever its destructor does is finished before the
        // new one starts. Storage, defaults, clock and undo manager carry over.
        manager.reset();
        return make();
    }
    void storeBoards(std::vector<Board> boards) { storage->storedBoards = std::move(boards); }
    void storeFolders(std::vector<Folder> folders, std::map<QString, QString> casings = {})
    {
        storage->storedFolders = FolderData { std::move(folders), std::move(casings) };
    }
    void storeRecents(const std::vector<QUuid>& ids)
    {
        // Writes the ids as a JSON array of upper-case strings without braces, with a comma before
        // each but the first: two ids give ["A","B"], none gives [].
        QByteArray json = "[";
        for (std::size_t i = 0; i < ids.size(); ++i)
            json += (i ? ",\"" : "\"") + ids[i].toString(QUuid::WithoutBraces).toUpper().toUtf8()
                + "\"";
        defaults.setValue(DefaultsKey::recentBoards, json + "]");
    }

    // Declaration order matters: defaults needs dir's path when it is built, and manager comes
    // last so that it is destroyed before the objects it was given.
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    std::shared_ptr<MemoryBoardLists> storage = std::make_shared<MemoryBoardLists>();
    std::unique_ptr<BoardManager> manager;
};
