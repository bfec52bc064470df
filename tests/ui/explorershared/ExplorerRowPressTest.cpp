/*
 * Checks when a mouse press on a row turns into a drag, and what is left of the press once it
 * ends. Plain ints stand in for rows, and distances are built from Qt's own drag distance, so the
 * cases fit whatever the platform sets.
 */
#include "ui/explorershared/ExplorerRowPress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <optional>
#include <vector>

namespace {

struct Move {
    QPoint by; // from the press
    Qt::MouseButtons buttons = Qt::LeftButton;
};

// Presses at (50, 50) on the row (or beside the rows), then moves as given: the row each move
// dragged, -1 for none.
std::vector<int> dragsAfter(std::optional<int> row, const std::vector<Move>& moves)
{
    // One press serves all the moves, so an earlier move can affect a later one, as when a drag
    // uses up the press.
    ExplorerRowPress<int> press;
    const QPoint at(50, 50);
    press.start(at, row);
    std::vector<int> dragged;
    for (const Move& move : moves)
        dragged.push_back(press.takeDragRow(at + move.by, move.buttons).value_or(-1));
    return dragged;
}

TEST(ExplorerRowPressTest, DragsThePressedRowOnceThePointerIsTheDragDistanceAway)
{
    const int d = QApplication::startDragDistance();
    // With a distance of 1, the one-pixel move in "near moves first" would already drag.
    ASSERT_GE(d, 2);
    struct Case {
        QString name;
        std::optional<int> row;
        std::vector<Move> moves; // owned: a case outlives the braces it was written in
        std::vector<int> expected;
    };
    // The distance is the sum of both axes: with d = 10, (0, -10) and (5, 5) drag, while (-5, -4)
    // adds up to 9 and does not.
    const std::vector<Case> cases = {
        { "short of the distance", 3, { { QPoint(d - 1, 0) } }, { -1 } },
        { "at the distance", 3, { { QPoint(0, -d) } }, { 3 } },
        { "counted along both axes", 3, { { QPoint(d / 2, d - d / 2) } }, { 3 } },
        { "short along both axes", 3, { { QPoint(-(d / 2), -(d - d / 2 - 1)) } }, { -1 } },
        { "near moves first", 3, { { QPoint(1, 0) }, { QPoint(d + 5, 0) } }, { -1, 3 } },
        { "once: the drag ends the press", 3, { { QPoint(d, 0) }, { QPoint(2 * d, 0) } },
            { 3, -1 } },
        { "beside the rows", std::nullopt, { { QPoint(2 * d, 0) } }, { -1 } },
        { "left button up", 3, { { QPoint(2 * d, 0), Qt::NoButton } }, { -1 } },
        { "another button", 3, { { QPoint(2 * d, 0), Qt::RightButton } }, { -1 } },
        { "left among others", 3, { { QPoint(2 * d, 0), Qt::LeftButton | Qt::RightButton } },
            { 3 } },
    };
    for (const Case& test : cases)
        EXPECT_EQ(dragsAfter(test.row, test.moves), test.expected) << test.name.toStdString();
}

TEST(ExplorerRowPressTest, EndingThePressGivesItsRowAndLetsItGo)
{
    ExplorerRowPress<int> press;
    EXPECT_FALSE(press.isHeld());
    press.start(QPoint(0, 0), std::nullopt);
    // A press beside the rows is still held; it just has no row to give.
    EXPECT_TRUE(press.isHeld());
    EXPECT_FALSE(press.holdsRow(Qt::LeftButton));
    EXPECT_EQ(press.end(), std::nullopt);
    EXPECT_FALSE(press.isHeld());

    press.start(QPoint(0, 0), 7);
    EXPECT_TRUE(press.holdsRow(Qt::LeftButton));
    EXPECT_EQ(press.end(), 7);
    EXPECT_FALSE(press.isHeld());
    // Far enough to drag with the left button down, so only the ended press can account for
    // getting no row.
    const int far = 4 * QApplication::startDragDistance();
    EXPECT_EQ(press.takeDragRow(QPoint(far, far), Qt::LeftButton), std::nullopt);
}

} // namespace
