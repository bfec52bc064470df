/*
 * Gives document command tests one open board whose changes are saved to disk, plus file dialogs
 * that need no user. The fixture connects the board store and the annotation store in both
 * directions, and collects the warnings meant for the user. A test sets the dialog's answer, runs
 * a command, and then reads the recorded requests, the warnings or the stores. Because the dialogs
 * answer inside the call, the answer must be set before the command asks.
 */
#pragma once

#include "utils/ImportServiceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "commands/FileDialogs.h"
#include "store/AnnotationManager.h"
#include "store/AutoSaveManager.h"
#include "store/StateCapture.h"
#include "support/PollUntil.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QStringList>

#include <functional>
#include <memory>

// File dialogs that answer at once with the path a test chose (an empty one cancels).
class AnsweringFileDialogs final : public FileDialogs {
public:
    void chooseSaveFile(const QString&, const QString& proposedName, const QString&, const QString&,
        std::function<void(const QString&)> chosen) override
    {
        proposedNames << proposedName;
        // The callback runs before this function returns. On an empty answer it is not called at
        // all, which is how a command sees a cancelled dialog.
        if (!answer.isEmpty())
            chosen(answer);
    }
    void chooseSaveFileWithOverlayHidden(const QString& title, const QString& proposedName,
        const QString& nameFilter, const QString& defaultSuffix,
        std::function<void(const QString&)> chosen) override
    {
        // Counted here and then passed on, so the proposed name is recorded and the answer given
        // just as for a plain save.
        ++savesWithOverlayHidden;
        chooseSaveFile(title, proposedName, nameFilter, defaultSuffix, std::move(chosen));
    }
    void chooseOpenFiles(
        const QString&, const QString&, std::function<void(const QStringList&)>) override
    {
        // Only counted: the callback is dropped, so a request for several files behaves as
        // cancelled whatever the answer is.
        ++multipleOpenRequests;
    }
    void chooseOpenFile(const QString&, const QString& nameFilter,
        std::function<void(const QString&)> chosen) override
    {
        ++openRequests;
        openFilter = nameFilter;
        if (!answer.isEmpty())
            chosen(answer);
    }

    // Serves both save and single-file open requests, and stays in force until the test changes
    // it.
    QString answer;
    QStringList proposedNames;
    int savesWithOverlayHidden = 0;
    int openRequests = 0;
    int multipleOpenRequests = 0;
    QString openFilter;
};

// The board store and the annotation store on one open board, saving to a private home, as the
// composition root wires them.
class DocumentCommandsTest : public StoreOnDisk {
protected:
    DocumentCommandsTest()
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.boardSelection = boards.get();
        peers.explorerNavigation = &ui;
        // The store opens the first board in the list, so the list must not be empty here.
        const QUuid first = boards->boards().front().id;
        store = std::make_unique<AnnotationManager>(peers, first);
        store->setImageFileQueue(&persistence.writeQueue());
        // Has to be in place before loadState, so that the board is read through the persistence
        // of this fixture.
        store->setBoardStates(std::make_unique<PersistedBoardStates>(*store, persistence, nullptr));
        store->loadState(first);
        boards->setOpenBoard(store.get());
        // Attached only after the first load, so the AutoSaveManager starts with a board that is
        // already loaded.
        store->setSaveSink(std::make_unique<AutoSaveManager>(*store, persistence, clock, nullptr));
        QObject::connect(store.get(), &AnnotationManager::userWarning,
            [this](const QString& message) { warnings << message; });
    }
    ~DocumentCommandsTest() override
    {
        // The board store holds a plain pointer to the annotation store, so it is cleared before
        // that store goes.
        boards->setOpenBoard(nullptr);
        // Done by hand while warnings still exists. It is declared after the store and would be
        // destroyed first, yet the connected lambda writes to it.
        store.reset();
    }

    // A board with the given items saved as its state.
    Board boardWithState(const QString& fullPath, const BoardState& state)
    {
        const std::optional<Board> board = boards->createBoard(fullPath);
        EXPECT_TRUE(board) << fullPath.toStdString();
        // States are stored by board id, so the board has to be created first.
        EXPECT_TRUE(boards->saveStoredState(state, board->id));
        return *board;
    }
    // A state whose one snip shows the picture, stored for the board.
    static BoardState stateShowing(const QString& imageId)
    {
        return boardWithPicture(QString(), imageId, QString()).state;
    }

    std::unique_ptr<AnnotationManager> store;
    AnsweringFileDialogs dialogs;
    QStringList warnings;
};
