/*
 * Gives tests a store on an open board, with the undo manager, boards, view and clock kept as
 * fixture members that the tests can drive and inspect.
 */
#pragma once

#include "AnnotationManagerTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/StatePersistence.h"
#include "platform/ManualClock.h"
#include "store/AutoSaveManager.h"
#include "store/StateCapture.h"
#include "support/FakeView.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// A store on an open board, in a private home, with its own persistence object on a manual clock.
class PersistenceTest : public TempHomeTest {
protected:
    PersistenceTest()
    {
        // The board's saved state is created before the store is made for that board.
        EXPECT_TRUE(persistence.createBoardState(boardId));
        boards.boards.push_back(Board { boardId, QStringLiteral("Main Board"), {}, {} });
        store = makeStore(boardId);
    }

    // Stores made here share the fixture's peers by address, so they must not outlive it.
    std::unique_ptr<AnnotationManager> makeStore(std::optional<QUuid> board)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        // Fixed metrics keep text sizes independent of the installed fonts.
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.zoom = &view;
        peers.boardSelection = &boards;
        peers.explorerNavigation = &boards;
        return std::make_unique<AnnotationManager>(peers, board);
    }

    // A file that cannot be opened gives the same empty result as an empty file.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ManualClock clock;
    StatePersistence persistence { clock };
    UndoManager undoManager;
    FakeBoards boards;
    FakeView view;
    QUuid boardId = QUuid::createUuid();
    // Declared last, so it is destroyed first, while its peers still exist.
    std::unique_ptr<AnnotationManager> store;
};
