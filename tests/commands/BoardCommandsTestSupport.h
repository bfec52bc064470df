#pragma once

#include "commands/DelayedSteps.h"
#include "commands/ToggleViewCommand.h"
#include "store/BoardOperationsTestSupport.h"
#include "store/UIManager.h"
#include "support/FakePalettePages.h"

#include <QDate>
#include <QTime>

#include <algorithm>

// The board store, the UI state and an open annotation store on the real files of a private
// home, wired as the program wires them: the store's board switch moves the explorer's cursor.
class BoardCommandsTest : public TempHomeTest {
protected:
    BoardCommandsTest()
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
        boards->setOpenBoard(store.get());
        mainBoard = boards->boards().front();
        undoManager.closeEventGroup();
    }
    ~BoardCommandsTest() override
    {
        boards->setOpenBoard(nullptr);
        store.reset();
        persistence.flush();
    }

    // A board with its stored state, created as one closed undo step.
    Board create(const QString& fullPath)
    {
        const std::optional<Board> board = boards->createBoard(fullPath);
        EXPECT_TRUE(board);
        endEvent();
        return board ? *board : Board {};
    }
    // Opens the board as a pick in the explorer does.
    void open(const Board& board)
    {
        store->switchBoard(board.id);
        endEvent();
    }
    // Ends the current event, as returning to the event loop does.
    void endEvent()
    {
        undoManager.closeEventGroup();
        persistence.flush();
    }
    // Moves the clock on and runs the steps that came due.
    void wait(DelayedSteps& steps, double seconds)
    {
        clock.advance(seconds);
        steps.runDueSteps();
        endEvent();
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

    ManualClock clock { QDateTime(QDate(2026, 7, 1), QTime(18, 2)), 1000 };
    StatePersistence persistence { clock };
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    UndoManager undoManager;
    std::shared_ptr<PersistedBoardLists> storage
        = std::make_shared<PersistedBoardLists>(persistence);
    FakeView view;
    UIManager ui { clock };
    FakePalettePages palette;
    std::unique_ptr<BoardManager> boards;
    std::unique_ptr<AnnotationManager> store;
    Board mainBoard;
};
