/*
 * Gives the board store tests a BoardManager whose lists live in memory and whose defaults live in
 * a temporary folder, with builders for the boards and folders to fill them. A test stores its
 * data first and calls make() afterwards, because the manager takes up the lists and the recent
 * boards as it is constructed. Storage and defaults outlive the manager, so a second one starts
 * from what the first wrote.
 */
#pragma once

#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "platform/UtcDateTime.h"
#include "store/BoardManager.h"
#include "support/MemoryBoardLists.h"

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

inline Board boardAt(const QString& path, const QString& name)
{
    Board board;
    board.name = name;
    board.path = path;
    // The creation time is fixed; the id is left to Board itself, and a test that needs a known id
    // sets it afterwards.
    board.createdAt = utcFromSecsSinceEpoch(1700000000);
    return board;
}

inline Folder folderAt(const QString& path, const QString& name)
{
    Folder folder;
    folder.path = path;
    folder.name = name;
    folder.createdAt = utcFromSecsSinceEpoch(1700000000);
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
        manager = std::make_unique<BoardManager>(undoManager, storage, defaults, clock);
        return *manager;
    }
    // Starts again from what the store wrote, as the next run of the program would.
    BoardManager& restart()
    {
        // The old manager goes before the new one is built; make() alone would construct the new
        // one first and then destroy the old.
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
        // Two ids give ["A","B"]; no ids give [], which replaces the list an earlier manager left.
        QByteArray json = "[";
        for (std::size_t i = 0; i < ids.size(); ++i)
            json += (i ? ",\"" : "\"") + ids[i].toString(QUuid::WithoutBraces).toUpper().toUtf8()
                + "\"";
        defaults.setValue(DefaultsKey::recentBoards, json + "]");
    }

    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    std::shared_ptr<MemoryBoardLists> storage = std::make_shared<MemoryBoardLists>();
    // Declared last and so destroyed first, while the objects it was constructed with still exist.
    std::unique_ptr<BoardManager> manager;
};
