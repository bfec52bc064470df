// Kills a process of the program's board store with SIGKILL at random moments while it switches
// boards, deletes them, undoes and redoes the deletions and moves folders, and checks after each
// kill, as the next start would find them, that every listed board is whole and that at most the
// board of the interrupted operation went missing.

#include "BoardManagerTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/StatePersistence.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#ifndef LUMIVO_BOARD_KILL_CHILD
#error "LUMIVO_BOARD_KILL_CHILD must name the child process"
#endif

namespace {

constexpr int guardMs = 60'000; // only a hung child ever reaches it

QProcess::ExitStatus runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProgram(QStringLiteral(LUMIVO_BOARD_KILL_CHILD));
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForFinished(guardMs)) {
        child.kill();
        child.waitForFinished(guardMs);
        ADD_FAILURE() << "the child hung";
    }
    return child.exitStatus();
}

// The boards listed at the next start; each checked for its state, its mark and its pictures.
std::set<QUuid> checkAfterRestart(int round)
{
    ManualClock clock;
    StatePersistence persistence(clock);
    UndoManager undo;
    Defaults defaults;
    BoardManager boards(undo, std::make_shared<PersistedBoardLists>(persistence), defaults, clock);
    persistence.performStartupCleanup(boards.boardListForStartupCleanup());
    persistence.flush();
    std::set<QUuid> listed;
    for (const Board& board : boards.boards()) {
        listed.insert(board.id);
        const LoadResult<BoardState> state = persistence.loadBoardState(board.id);
        if (!state.isLoaded()) {
            ADD_FAILURE() << "round " << round << ": board " << board.fullPath().toStdString()
                          << " has no readable state";
            continue;
        }
        if (board.name == QLatin1String("Main Board.blue"))
            continue; // a replacement board holds nothing
        bool marked = false;
        for (const SerializableAnnotation& item : state.value().annotations) {
            marked = marked || item.name == board.id.toString(QUuid::WithoutBraces);
            if (item.backgroundImageID) {
                EXPECT_TRUE(QFileInfo::exists(boardImagesFolderPath(board.id) + '/'
                    + *item.backgroundImageID + QStringLiteral(".png")))
                    << "round " << round << ": a picture of " << board.fullPath().toStdString();
            }
        }
        EXPECT_TRUE(marked) << "round " << round << ": " << board.fullPath().toStdString();
    }
    return listed;
}

class BoardKillTest : public TempHomeTest { };

TEST_F(BoardKillTest, EveryListedBoardIsWholeAfterAKillAtAnyMoment)
{
    const int rounds = 100;
    QRandomGenerator random(20261213);
    int setups = 0;
    ASSERT_EQ(runChild({ "setup", QString::number(setups++) }), QProcess::NormalExit);
    std::set<QUuid> before = checkAfterRestart(-1);
    for (int round = 0; round < rounds && !HasFailure(); ++round) {
        runChild({ "work", QString::number(random.bounded(10, 250)) });
        const std::set<QUuid> after = checkAfterRestart(round);
        std::vector<QUuid> missing;
        std::set_difference(
            before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(missing));
        // Only the board whose deletion was under way may be gone: the list was written without
        // it before its folder moved.
        EXPECT_LE(missing.size(), 1u) << "round " << round;
        before = after;
        if (before.size() < 4) {
            ASSERT_EQ(runChild({ "setup", QString::number(setups++) }), QProcess::NormalExit);
            before = checkAfterRestart(round);
        }
    }
}

} // namespace
