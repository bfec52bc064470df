/*
 * Checks how a CursorTrackingView follows the mouse over a widget and keeps that widget in step
 * with the cursor CustomCursor holds. Events are sent straight to a bare QWidget, and the view's
 * optional callbacks or the widget's own cursor show the result. CustomCursor's state is static
 * and outlives a test, so it is reset before and after each one.
 */
#include "ui/cursors/CursorTrackingView.h"
#include "ui/cursors/CustomCursor.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CursorTrackingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CustomCursor::reset();
        canvas.resize(300, 200);
    }
    void TearDown() override { CustomCursor::reset(); }

    // sendEvent delivers synchronously, so the move has been handled when this returns. The
    // buttons are those held down during the move; passing one makes the move a drag.
    void move(QPointF at, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(
            QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    }

    QWidget canvas;
};

TEST_F(CursorTrackingViewTest, EachMoveWithoutAButtonUpdatesTheCursorBeforeTheHover)
{
    std::vector<std::string> calls;
    auto* tracking = new CursorTrackingView(canvas);
    tracking->updateCursor = [&calls] { calls.push_back("cursor"); };
    tracking->onMouseMoved = [&calls](const QMouseEvent& event) {
        calls.push_back("moved " + std::to_string(int(event.position().x())));
    };
    EXPECT_TRUE(canvas.hasMouseTracking());
    move({ 10, 10 });
    move({ 20, 10 });
    // A drag is not a hover.
    move({ 30, 10 }, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string> { "cursor", "moved 10", "cursor", "moved 20" }));
}

TEST_F(CursorTrackingViewTest, WithoutCallbacksNothingHappensAndTheWidgetStillHearsTheMove)
{
    new CursorTrackingView(canvas);
    struct Recorder : QObject {
        int moves = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            moves += event->type() == QEvent::MouseMove ? 1 : 0;
            // False lets the event go on to its receiver; the filter only counts.
            return false;
        }
    } recorder;
    canvas.installEventFilter(&recorder);
    move({ 5, 5 });
    EXPECT_EQ(recorder.moves, 1);
}

TEST_F(CursorTrackingViewTest, TheWidgetShowsTheLatestChoiceOrTheArrow)
{
    new CursorTrackingView(canvas);
    EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);
    const CanvasCursor::Pointer cross = CanvasCursor::standard(Qt::CrossCursor);
    // setCurrent fills the record, which an enter event reads later, while set puts the cursor on
    // the widgets at once.
    CustomCursor::setCurrent(cross);
    CustomCursor::set(cross);
    EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
    // Entering shows the record as it is then: the arrow once it was emptied.
    CustomCursor::clearCurrent();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), canvas.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&canvas, &enter);
    EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CursorTrackingViewTest, AWatcherGoneTakesItsWidgetOffTheSurfaces)
{
    auto* tracking = new CursorTrackingView(canvas);
    // Once the view is gone, set no longer reaches the canvas, which keeps the arrow.
    delete tracking;
    CustomCursor::set(CanvasCursor::standard(Qt::CrossCursor));
    EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
