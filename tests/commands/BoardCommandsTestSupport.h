#pragma once

#include "commands/DelayedSteps.h"
#include "commands/ToggleViewCommand.h"
#include "store/BoardOperationsTestSupport.h"
#include "support/FakePalettePages.h"

#include <QDate>
#include <QTime>

// The board operations' fixture as the board commands use it: at a fixed time of day, with the
// palette's pages, and with each change written as returning to the event loop writes it.
class BoardCommandsTest : public BoardOperationsTest {
protected:
    BoardCommandsTest()
        : BoardOperationsTest(QDateTime(QDate(2026, 7, 1), QTime(18, 2)))
    {
    }

    // A board with its stored state, created as one closed undo step.
    Board create(const QString& fullPath)
    {
        const Board board = BoardOperationsTest::create(fullPath);
        endEvent();
        return board;
    }
    // Opens the board as a pick in the explorer does.
    void open(const Board& board)
    {
        store->switchBoard(board.id);
        endEvent();
    }
    // Moves the clock on and runs the steps that came due.
    void wait(DelayedSteps& steps, double seconds)
    {
        clock.advance(seconds);
        steps.runDueSteps();
        endEvent();
    }

    FakePalettePages palette;
};
