/*
 * Drives a real sidebar with synthetic hover, press, move and drop events and checks what comes
 * out in the UI state, the annotation store and the widget's geometry. A test sets the state the
 * sidebar must find at the start, calls build(), and then reads results at once or after
 * nextTurn(), depending on whether the effect is immediate or queued. Some events go straight to a
 * widget; the recorded ones go through the window handle, so that Qt itself picks the receiver,
 * which needs the parent area to be shown.
 */
#include "ui/toolbar/LeftToolbarView.h"
#include "commands/BoardCommandsTestSupport.h"
#include "commands/CommandRegistry.h"
#include "commands/InMemoryKeybindingsSource.h"
#include "store/LeftToolbarManager.h"
#include "support/RecordedInput.h"
#include "ui/toolbar/ExplorerDivider.h"
#include "ui/toolbar/ResizeHandle.h"
#include "ui/widgets/ToolbarButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The sidebar in a 1440 × 900 window over the real stores.
class LeftToolbarViewTest : public BoardCommandsTest {
protected:
    void TearDown() override
    {
        // The sidebar was given the base fixture's store and boards, so it goes first, while they
        // still exist. Deleting it here also takes it out of its parent area, which therefore does
        // not delete it a second time.
        sidebar.reset();
        BoardCommandsTest::TearDown();
    }
    LeftToolbarView& build()
    {
        area.resize(1440, 900);
        LeftToolbarPeers peers {
            .annotationManager = *store,
            .uiManager = ui,
            .commandRegistry = registry,
            .leftToolbarManager = left,
            .clock = clock,
        };
        peers.boardManager = boards.get();
        peers.keybindings = &keybindings;
        // Has to agree with the resize above: the positions and limits the tests expect are worked
        // out for 1440 × 900.
        peers.windowSize = [] { return std::optional<QSizeF>(QSizeF(1440, 900)); };
        sidebar = std::make_unique<LeftToolbarView>(std::move(peers), &area);
        sidebar->show();
        area.show();
        return *sidebar;
    }
    // Lets the work queued for the next turn run, and the frame's spring come to rest.
    void nextTurn()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        // The clock moves before the animation step, which then finds enough time gone by for the
        // spring to be at rest. Without this a size read afterwards could be one from the middle
        // of the movement.
        clock.advance(1);
        sidebar->advanceAnimation();
    }
    void enter(QWidget& widget)
    {
        // sendEvent delivers before it returns, so a test can tell what hovering does at once from
        // what waits for nextTurn().
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&widget, &event);
    }
    void leave(QWidget& widget)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }

    InMemoryKeybindingsSource keybindings;
    // Built from keybindings, which has to stay declared above it.
    CommandRegistry registry { CommandRegistryPeers { keybindings } };
    LeftToolbarManager left { ui };
    QWidget area;
    std::unique_ptr<LeftToolbarView> sidebar;
};

TEST_F(LeftToolbarViewTest, ThePinButtonShowsThePinnedState)
{
    build();
    ASSERT_NE(sidebar->pinButton(), nullptr);
    // Nothing has touched the flag yet, so this is the state a fresh UIManager starts with:
    // pinned, with the filled, upright glyph.
    EXPECT_TRUE(sidebar->pinButton()->isActive());
    EXPECT_EQ(sidebar->pinButton()->visualAid(), VisualAid::icon(QStringLiteral("pin.fill")));
    EXPECT_EQ(sidebar->pinButton()->glyphRotation(), 0);
    EXPECT_EQ(sidebar->toggleButton(), nullptr);

    QTest::mouseClick(sidebar->pinButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(ui.isLeftToolbarPinned());
    // The click has to reach the store's flag as well as the UI state, or the change would go
    // unnoticed there.
    EXPECT_TRUE(store->appStateNeedsUpdate());
    EXPECT_FALSE(sidebar->pinButton()->isActive());
    EXPECT_EQ(sidebar->pinButton()->visualAid(), VisualAid::icon(QStringLiteral("pin")));
    EXPECT_EQ(sidebar->pinButton()->glyphRotation(), -90);
}

TEST_F(LeftToolbarViewTest, ResetStoresTheDefaultPlaceSizeAndSplit)
{
    build();
    EXPECT_EQ(ui.leftToolbarPosition(), QPointF(-1420, 30)); // placed when first shown
    // The stored x is counted from the window's right edge: 1440 - 1420 = 20.
    EXPECT_EQ(sidebar->geometry(), QRect(20, 30, 230, 810));
    // Position, width and split are all moved off their defaults, so that each check below fails
    // if reset forgets one. The pin is changed too, as the counterexample: reset must leave it
    // alone.
    ui.setLeftToolbarPosition(QPointF(-700, 50));
    ui.setLeftToolbarWidth(400);
    sidebar->setBoardExplorerRatio(0.3);
    ui.setIsLeftToolbarPinned(false);
    QTest::mouseClick(sidebar->resetButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ui.leftToolbarPosition(), QPointF(-1420, 30));
    EXPECT_EQ(ui.leftToolbarWidth(), 230);
    EXPECT_EQ(sidebar->boardExplorerRatio(), 0.7);
    EXPECT_FALSE(ui.isLeftToolbarPinned());
}

TEST_F(LeftToolbarViewTest, HoveringTheStripExpandsItAndDrawingCollapsesItUnlessPinned)
{
    // Both flags are cleared before the view exists, because either one alone would make it start
    // open instead of as the 20 × 200 strip.
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    build();
    EXPECT_EQ(sidebar->size(), QSize(20, 200));
    enter(*sidebar);
    // The pointer counts as over the interface at once: a drag the same busy moment delivers to
    // the canvas is judged by it. The sidebar opens a turn later.
    EXPECT_TRUE(ui.isUIHovered());
    EXPECT_FALSE(ui.isLeftToolbarExpanded());
    nextTurn();
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_TRUE(left.isHovered());
    EXPECT_EQ(sidebar->size(), QSize(230, 810));
    leave(*sidebar);
    EXPECT_FALSE(ui.isUIHovered());
    nextTurn();
    // Leaving ends the hover but does not close the sidebar; it takes drawing to do that.
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_FALSE(left.isHovered());

    ui.setIsAnnotating(true);
    EXPECT_FALSE(ui.isLeftToolbarExpanded());
    // The flag drops at once while the frame is still on its way, so the strip's size is checked
    // after the next turn.
    EXPECT_TRUE(sidebar->openingAnimation().isRunning());
    nextTurn();
    EXPECT_EQ(sidebar->size(), QSize(20, 200));
    // Drawing has to stop before it can start again, since the collapse answers the change and not
    // the state. With the pin set, the second start leaves the full size untouched.
    ui.setIsAnnotating(false);
    ui.setIsLeftToolbarPinned(true);
    nextTurn();
    ui.setIsAnnotating(true);
    EXPECT_EQ(sidebar->size(), QSize(230, 810));
}

TEST_F(LeftToolbarViewTest, RenamingABoardExpandsTheFoldersAboveIt)
{
    const Board board = create(QStringLiteral("a/b/Plan"));
    build();
    // Set after build(), so the view must react to the change. Folders are known by their full
    // path: for a/b/Plan that is "a" and "a/b", not "b".
    ui.setRenamingState(RenamingState { RenamableItem::board(board.id) });
    EXPECT_TRUE(ui.expandedFolders().count(QStringLiteral("a")));
    EXPECT_TRUE(ui.expandedFolders().count(QStringLiteral("a/b")));
}

TEST_F(LeftToolbarViewTest, TheDividerAndTheHandleFollowThePointerWithinTheirLimits)
{
    build();
    auto* divider = sidebar->divider();
    const QPoint start(50, 8);
    QTest::mousePress(divider, Qt::LeftButton, {}, start);
    QTest::mouseMove(divider, start + QPoint(0, 1)); // under the 2-point threshold
    EXPECT_EQ(sidebar->boardExplorerRatio(), 0.7);
    // Down 76 points from the press. The expected ratio uses all 76, so the threshold is not taken
    // off the distance: 0.7 + 76 / 765 is about 0.799.
    const QPointF to(50, 8 + 76);
    // A move has no button of its own, hence NoButton; the held left button is told by the next
    // argument, without which this would be a plain hover.
    QMouseEvent move(
        QEvent::MouseMove, to, divider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(divider, &move);
    EXPECT_TRUE(ui.isDividerResizing());
    EXPECT_NEAR(sidebar->boardExplorerRatio(), 0.7 + 76.0 / 765, 1e-9); // a = 0.85 × 900
    QTest::mouseRelease(divider, Qt::LeftButton, {}, start);
    EXPECT_FALSE(ui.isDividerResizing());

    auto* handle = sidebar->resizeHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 100));
    // 1000 points to the right of the press. Added to the width of 230 this would make 1230, which
    // is held at the upper limit of 600.
    const QPointF far(1004, 100);
    QMouseEvent wide(
        QEvent::MouseMove, far, handle->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &wide);
    EXPECT_EQ(ui.leftToolbarWidth(), 600);
    EXPECT_EQ(sidebar->width(), 600);
}

// Qt hands a widget the second press of a quick second click as the double-click event alone:
// the divider, the resize handle and the sidebar's header take it as a press, so that a quick
// second press that moves drags each of them.
TEST_F(LeftToolbarViewTest, AQuickSecondPressDragsTheDividerTheHandleAndTheSidebar)
{
    build();
    const QStringList platforms = RecordedInput::platforms();
    for (qsizetype index = 0; index < platforms.size(); ++index) {
        SCOPED_TRACE(platforms[index].toStdString());
        const RecordedInput recorded
            = RecordedInput::load(platforms[index], QStringLiteral("click-then-drag"));
        // Replays a recorded click followed by a drag, starting at a point of the widget. The
        // point is turned into the area's coordinates before the replay, because the widget moves
        // under the pointer while it is dragged. The turn at the end lets the frame settle before
        // the next widget is measured.
        const auto replay = [&](QWidget& widget, QPointF at, QPointF translation) {
            const QPointF from = widget.mapTo(&area, at);
            recorded.replayThroughWindow(*area.windowHandle(), from, from + translation);
            nextTurn();
        };
        // Back and forth, so that no limit is reached.
        const int sign = index % 2 == 0 ? 1 : -1;

        auto* divider = sidebar->divider();
        const double ratio = sidebar->boardExplorerRatio();
        replay(*divider, QRectF(divider->rect()).center(), QPointF(0, 76 * sign));
        // The start value is read anew in each pass, so the check holds whichever way this pass
        // goes. The first pass adds 76 / 765, the second takes it off again.
        EXPECT_NEAR(sidebar->boardExplorerRatio(), ratio + 76.0 * sign / 765, 1e-9);
        EXPECT_FALSE(ui.isDividerResizing());

        auto* handle = sidebar->resizeHandle();
        const double width = ui.leftToolbarWidth();
        replay(*handle, QRectF(handle->rect()).center(), QPointF(40 * sign, 0));
        // The first pass goes from 230 to 270, the second back to 230, well below the limit of
        // 600.
        EXPECT_EQ(ui.leftToolbarWidth(), width + 40 * sign);

        const QPoint place = sidebar->pos();
        // The point (100, 20) lies in the header, clear of rows and buttons, which would take the
        // press for themselves.
        replay(*sidebar, QPointF(100, 20), QPointF(50 * sign, 30 * sign));
        EXPECT_EQ(sidebar->pos(), place + QPoint(50, 30) * sign);
    }
}

} // namespace

namespace {

TEST_F(LeftToolbarViewTest, TheFreeAreaRaisesADroppedLayerAndRefusesFiles)
{
    for (const QString& name : { QStringLiteral("a"), QStringLiteral("b") }) {
        Annotation annotation;
        annotation.type = AnnotationType::rectangle;
        annotation.name = name;
        annotation.points = { { 0, 0 }, { 10, 10 } };
        annotation.bounds = QRectF(0, 0, 10, 10);
        // Inserting at the current count appends, so "a" ends at the front of the list and "b" at
        // the back. The front is the bottom of the stack.
        store->addAnnotation(annotation, qsizetype(store->annotations().size()));
    }
    endEvent();
    build();
    const QUuid bottom = store->annotations().front().id;
    // A drag from another program as Qt delivers it, over the sidebar's header, where no row or
    // button is, to whatever widget takes drops there.
    const QPointF free = sidebar->mapTo(&area, QPointF(100, 20));
    const RecordedInput dragged = RecordedInput::load(
        RecordedInput::platforms().value(0), QStringLiteral("drag-row-onto-row"));
    // Carries the data to the free spot and, if drop is set, lets go there. The result tells
    // whether the sidebar took it. Start and end are the same point, so no other widget is
    // crossed.
    const auto dragOver = [&](const QMimeData& data, bool drop) {
        return dragged.replayDragThroughWindow(
            *area.windowHandle(), data, Qt::CopyAction, free, free, drop);
    };

    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt")) });
    EXPECT_FALSE(dragOver(file, false));
    EXPECT_FALSE(sidebar->isRootDropTarget());
    // Ends the refused drag, so that the next one enters the window afresh.
    RecordedInput::leaveDrag(*area.windowHandle());

    QMimeData id;
    // Upper case and without braces, unlike what QUuid writes by default, so the drop must read
    // the text as an id and not compare it letter by letter.
    id.setText(bottom.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(dragOver(id, false));
    EXPECT_TRUE(sidebar->isRootDropTarget());
    EXPECT_TRUE(dragOver(id, true));
    EXPECT_FALSE(sidebar->isRootDropTarget());
    const QDeadlineTimer deadline(5000);
    // The reordering may come some turns after the drop, so events are run until "a" is at the
    // back or five seconds are over. The check after the loop decides the outcome.
    while (store->annotations().back().id != bottom && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(store->annotations().back().id, bottom);
}

} // namespace
