/*
 * Sets up the managers an explorer controller needs and leaves them ready to measure. Construction
 * opens both levels of folders, gives the explorer the focus, builds the controller over the
 * shared managers and ends by storing the visible rows. The UI manager supplies navigation to the
 * annotation store and holds the folder state the rows are read from, so folders are expanded
 * before the rows are taken.
 */
#pragma once

#include "LargeWorkspaceLists.h"

#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "platform/Defaults.h"
#include "platform/ManualClock.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/LeftToolbarManager.h"
#include "store/UIManager.h"
#include "ui/explorer/BoardExplorerController.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>
#include <set>

// The explorer over 10,000 boards in 1,000 folders, every folder open: 11,100 rows. No
// "select_board" is registered, so a range opens no board and the selection alone is measured.
struct ExplorerBench {
    ExplorerBench()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.*=false"));
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.boardSelection = &boards;
        peers.explorerNavigation = &ui;
        store = std::make_unique<AnnotationManager>(peers, std::nullopt);
        std::set<QString> expanded;
        for (const Board& board : boards.boards()) {
            // For "Project 3/Sprint 4" the slash is at 9, so "Project 3" and the full path are
            // both inserted. The set drops repeats: 100 projects and 1,000 sprints remain.
            const qsizetype slash = board.path.indexOf(u'/');
            expanded.insert(board.path.left(slash));
            expanded.insert(board.path);
        }
        ui.setExpandedFolders(std::move(expanded));
        ui.setFocusedElement(FocusedElement::boardExplorer);
        const BoardExplorerPeers explorerPeers {
            .boardManager = boards,
            .annotationManager = *store,
            .uiManager = ui,
            .leftToolbarManager = left,
            .commandRegistry = registry,
            .defaults = defaults,
            .clock = clock,
        };
        explorer = std::make_unique<BoardExplorerController>(explorerPeers);
        rows = ui.getVisibleItems(boards);
    }
    ~ExplorerBench() { QLoggingCategory::setFilterRules(QString()); }

    // Members are built in this order and destroyed in reverse: the settings path needs the
    // folder, and the controller goes before the managers it was given.
    QTemporaryDir dir;
    Defaults defaults { dir.filePath(QStringLiteral("defaults.conf")) };
    ManualClock clock;
    UndoManager undoManager;
    BoardManager boards { undoManager, largeWorkspaceLists(), defaults, clock };
    UIManager ui { clock };
    LeftToolbarManager left { ui };
    InMemoryKeybindingsSource keybindings;
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    std::unique_ptr<AnnotationManager> store;
    std::unique_ptr<BoardExplorerController> explorer;
    // Filled once, at the end of construction; nothing here refreshes it when folders or boards
    // change later.
    QList<ExplorerItem> rows;
};
