#pragma once

#include "PersistenceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <map>

// Every file under a folder, by its path inside it, with its bytes.
inline std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(path)] = file.readAll();
    }
    return files;
}

// The board store, the UI state and an open annotation store on the real files of a private
// home, as the program wires them: the store opens boards through the persistence object and
// saves through its auto-saver; the board store reaches the open board through the store, and
// the store's board switch moves the explorer's cursor. The clock starts at the time given.
class BoardOperationsTest : public TempHomeTest {
protected:
    explicit BoardOperationsTest(const QDateTime& start = ManualClock().now())
        : clock(start, 1000)
    {
        boards = std::make_unique<BoardManager>(undoManager, storage, defaults, clock);
        persistence.flush();
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.zoom = &view;
        peers.boardSelection = boards.get();
        peers.explorerNavigation = &ui;
        store = std::make_unique<AnnotationManager>(peers, *boards->selectedBoardId());
        store->setBoardStates(std::make_unique<PersistedBoardStates>(*store, persistence, &view));
        store->loadState(*boards->selectedBoardId());
        store->setSaveSink(std::make_unique<AutoSaveManager>(*store, persistence, clock, &view));
        saver = static_cast<AutoSaveManager*>(store->saveSink());
        boards->setOpenBoard(store.get());
        mainBoard = boards->boards().front();
        undoManager.closeEventGroup();
    }
    ~BoardOperationsTest() override
    {
        boards->setOpenBoard(nullptr);
        store.reset();
        persistence.flush();
    }

    // A board with its stored state, created and left as one closed undo step.
    Board create(const QString& fullPath)
    {
        const std::optional<Board> board = boards->createBoard(fullPath);
        EXPECT_TRUE(board);
        undoManager.closeEventGroup();
        return board ? *board : Board {};
    }
    // Ends the current event, as returning to the event loop does.
    void endEvent()
    {
        undoManager.closeEventGroup();
        persistence.flush();
    }
    std::vector<QUuid> storedIds()
    {
        std::vector<QUuid> ids;
        for (const Board& board : storedBoards())
            ids.push_back(board.id);
        return ids;
    }
    std::vector<Board> storedBoards()
    {
        persistence.flush();
        const LoadResult<std::vector<Board>> stored = persistence.loadBoards();
        return stored.isLoaded() ? stored.value() : std::vector<Board> {};
    }
    std::optional<Board> boardNamed(const QString& fullPath) const
    {
        const auto found = std::find_if(boards->boards().cbegin(), boards->boards().cend(),
            [&](const Board& board) { return board.fullPath() == fullPath; });
        return found == boards->boards().cend() ? std::nullopt : std::optional<Board>(*found);
    }
    QStringList boardPaths() const
    {
        QStringList paths;
        for (const Board& board : boards->boards())
            paths.append(board.fullPath());
        paths.sort();
        return paths;
    }
    QStringList folderPaths() const
    {
        QStringList paths;
        for (const Folder& folder : boards->folders())
            paths.append(folder.fullPath());
        paths.sort();
        return paths;
    }
    bool cursorIsOn(const Board& board) const
    {
        const std::optional<ExplorerItem>& cursor = ui.navigationFocus();
        return cursor && cursor->isBoard() && cursor->asBoard().id == board.id;
    }

    ManualClock clock;
    StatePersistence persistence { clock };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UndoManager undoManager;
    std::shared_ptr<PersistedBoardLists> storage
        = std::make_shared<PersistedBoardLists>(persistence);
    FakeView view;
    UIManager ui { clock };
    std::unique_ptr<BoardManager> boards;
    std::unique_ptr<AnnotationManager> store;
    Board mainBoard; // the store's first board, open at the start
    AutoSaveManager* saver = nullptr; // owned by the store
};
