// The child side of the board kill test. In the home it is given (HOME):
//
//   setup <n>      makes six more boards (named with n), each holding one rectangle named after
//                  the board's id (its mark), one of them also a picture; prints "ready" when all
//                  is on disk
//   work <ms>      starts as the program does and then switches boards, deletes boards and undoes
//                  and redoes that, and moves folders and undoes that, without end, until a
//                  thread of its own kills the process with SIGKILL after <ms> milliseconds

#include "appstate/ImageCache.h"
#include "appstate/StatePersistence.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/AutoSaveManager.h"
#include "store/BoardListStorage.h"
#include "store/BoardManager.h"
#include "store/StateCapture.h"
#include "utils/AnnotationGeometry.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

const QStringList boardPaths { "A/One", "A/Two", "A/B/Three", "C/Four", "Five", "Six" };

// The program's wiring of the two stores, as far as boards are concerned.
struct Program {
    Program()
        : storage(std::make_shared<PersistedBoardLists>(persistence))
        , boards(undo, storage, defaults, Clock::system())
    {
        persistence.performStartupCleanup(boards.boardListForStartupCleanup());
        boards.validateBoards();
        AnnotationManagerPeers peers { .undoManager = undo };
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        peers.boardSelection = &boards;
        store = std::make_unique<AnnotationManager>(peers, *boards.selectedBoardId());
        store->setBoardStates(std::make_unique<PersistedBoardStates>(*store, persistence, nullptr));
        store->loadState(*boards.selectedBoardId());
        store->setSaveSink(
            std::make_unique<AutoSaveManager>(*store, persistence, Clock::system(), nullptr));
        boards.setOpenBoard(store.get());
    }
    ~Program()
    {
        boards.setOpenBoard(nullptr);
        store.reset();
        persistence.flush();
    }
    void endEvent() { undo.closeEventGroup(); }

    StatePersistence persistence { Clock::system() };
    Defaults defaults;
    UndoManager undo;
    std::shared_ptr<PersistedBoardLists> storage;
    BoardManager boards;
    std::unique_ptr<AnnotationManager> store;
};

Annotation mark(const QUuid& boardId)
{
    Annotation item;
    item.type = AnnotationType::rectangle;
    item.points = { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    item.name = boardId.toString(QUuid::WithoutBraces);
    item.bounds = calculateExactBounds(item.points);
    item.obbPoints = calculateOBBPoints(item);
    return item;
}

int setup(const QString& round)
{
    Program program;
    bool first = true;
    for (const QString& path : boardPaths) {
        const std::optional<Board> board = program.boards.createBoard(path + ' ' + round);
        if (!board)
            return 2;
        program.store->openBoardDirectly(board->id);
        program.store->appendAnnotation(mark(board->id));
        if (first) {
            QImage picture(4, 4, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            Annotation snip = mark(board->id);
            snip.type = AnnotationType::snip;
            snip.name = QStringLiteral("picture");
            snip.filled = true;
            snip.backgroundImage = std::make_shared<const QImage>(picture);
            snip.backgroundImageId = ImageCache::shared().getImageId(picture);
            program.store->appendAnnotation(snip);
            first = false;
        }
        program.store->flushPendingSave();
    }
    program.endEvent();
    program.persistence.flush();
    std::cout << "ready" << std::endl;
    return 0;
}

int work(int killAfterMs)
{
    Program program;
    std::thread([killAfterMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(::getpid(), SIGKILL);
    }).detach();
    QRandomGenerator random { quint32(::getpid()) };
    for (;;) {
        const std::vector<Board>& listed = program.boards.boards();
        const Board target = listed[random.bounded(int(listed.size()))];
        switch (random.bounded(4)) {
        case 0:
            program.store->switchBoard(target.id);
            program.endEvent();
            break;
        case 1: // delete, undo
        case 2: // delete, undo, redo, undo
            program.boards.deleteBoard(target.id);
            program.endEvent();
            program.undo.undo();
            program.endEvent();
            if (random.bounded(2) == 0) {
                program.undo.redo();
                program.endEvent();
                program.undo.undo();
                program.endEvent();
            }
            break;
        default:
            if (program.boards.moveFolder(QStringLiteral("A"), QStringLiteral("C"))) {
                program.endEvent();
                program.undo.undo();
                program.endEvent();
            }
            break;
        }
        // The switches that deletions leave for later, and the saves' completions.
        QCoreApplication::processEvents();
        program.endEvent();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("setup"))
        return setup(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("work"))
        return work(args[2].toInt());
    std::cerr << "usage: lumivo_board_kill_child setup <n> | work <ms>" << std::endl;
    return 1;
}
