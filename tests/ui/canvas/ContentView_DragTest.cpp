#include "ui/canvas/ContentViewTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using DragTest = ContentViewTest;

TEST_F(DragTest, EachDrawingToolLeavesOneItemThatOneUndoTakesAway)
{
    for (const AnnotationType tool : { AnnotationType::pen, AnnotationType::rectangle,
             AnnotationType::circle, AnnotationType::line, AnnotationType::arrow }) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        // The board is emptied on each pass, so the size check below counts the item of this tool
        // alone.
        store->setAnnotations({});
        useTool(tool);
        drag({ { 100, 100 }, { 140, 120 }, { 200, 180 } });

        ASSERT_EQ(store->annotations().size(), 1u);
        EXPECT_EQ(store->annotations().front().type, tool);
        EXPECT_FALSE(store->currentAnnotation());
        EXPECT_FALSE(viewGesture().isDragging());
        // A single undo has to be enough: the press, the two moves and the release together count
        // as one step in the history.
        store->undo();
        EXPECT_TRUE(store->annotations().empty());
    }
}

TEST_F(DragTest, AReleaseOverTheToolbarsCommitsTheStrokeAndTheNextPressStartsANewOne)
{
    useTool(AnnotationType::pen);
    press({ 100, 100 });
    moveTo({ 150, 110 });
    moveTo({ 200, 130 });
    // The pointer went over a panel before the button came up.
    panels.setIsUIHovered(true);
    // The release still has to reach the gesture although the panels count as hovered. Were it
    // swallowed there, the stroke would stay open and the next press would carry it on.
    release({ 210, 135 });

    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_FALSE(store->currentAnnotation());
    EXPECT_FALSE(viewGesture().isDragging());
    EXPECT_FALSE(view->dragStartLocation());

    panels.setIsUIHovered(false);
    drag({ { 400, 400 }, { 450, 420 }, { 500, 450 } });
    ASSERT_EQ(store->annotations().size(), 2u);
    const Annotation& second = store->annotations().back();
    EXPECT_EQ(second.points.front(), QPointF(400, 400));
    // The first stroke lies between x = 100 and x = 210, so a point below 400 in the second could
    // only have leaked over from it.
    for (const QPointF& point : second.points)
        EXPECT_GE(point.x(), 400) << "the second stroke holds no point of the first";
    EXPECT_EQ(store->annotations().front().points.front(), QPointF(100, 100));
}

TEST_F(DragTest, WhileThePointerIsOverTheToolbarsTheStrokeDoesNotGrow)
{
    useTool(AnnotationType::pen);
    press({ 100, 100 });
    moveTo({ 150, 100 });
    // The points are copied before the pointer reaches the toolbars, so the comparison is with the
    // stroke as it was and not with the live one.
    const std::vector<QPointF> before = store->currentAnnotation()->points;
    panels.setIsUIHovered(true);
    moveTo({ 300, 300 });
    EXPECT_EQ(store->currentAnnotation()->points, before);
}

TEST_F(DragTest, ADrawingThatNoReleaseEndsIsKeptAndTheNextPressStartsAfresh)
{
    useTool(AnnotationType::rectangle);
    press({ 100, 100 });
    moveTo({ 200, 160 });
    // The keyboard focus moves to a panel, or the overlay is hidden, in the middle of the drag.
    panels.setHasFocusedElement(true);
    // No release was sent: the change of the focus flag alone commits the rectangle, so work in
    // progress isn't lost when the drag is cut off.
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_FALSE(store->currentAnnotation());

    panels.setHasFocusedElement(false);
    drag({ { 500, 500 }, { 600, 560 } });
    ASSERT_EQ(store->annotations().size(), 2u);
    // From the press at (500, 500) to (600, 560) gives 100 by 60. A drag that was still open would
    // have kept its corner at (100, 100).
    EXPECT_EQ(store->annotations().back().bounds, QRectF(500, 500, 100, 60));
}

// Each click of a quick double click draws, as any click does: a dot each, none left open.
TEST_F(DragTest, ADoubleClickWithThePenLeavesTwoDotsAndNoStrokeOpen)
{
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        store->setAnnotations({});
        useTool(AnnotationType::pen);
        doubleClick({ 300, 300 }, platform);
        EXPECT_FALSE(store->currentAnnotation());
        EXPECT_FALSE(viewGesture().isDragging());
        // Both presses of the double click count, so the second must not be taken as a mere repeat
        // of the first.
        EXPECT_EQ(store->annotations().size(), 2u);

        // An ordinary stroke afterwards shows that the double click left no state behind: it
        // becomes the third item and begins at its own press.
        drag({ { 500, 500 }, { 560, 520 } });
        EXPECT_EQ(store->annotations().size(), 3u);
        EXPECT_EQ(store->annotations().back().points.front(), QPointF(500, 500));
    }
}

// A new view on an empty board but for a text at (100, 100) to (300, 140), with the move tool
// and the pointer over the text.
class TextUnderTheMoveToolTest : public DragTest {
protected:
    Annotation startWithATextUnderTheMoveTool(FakeEditing& editing)
    {
        view.reset();
        store->setCurrentlyEditingTextAnnotation(std::nullopt);
        store->setAnnotations({});
        makeView(&editing);
        Annotation text = makeAnnotation(AnnotationType::text, { { 100, 100 } });
        text.bounds = QRectF(100, 100, 200, 40);
        text.textProperties = TextProperties {};
        draw(text);
        useTool(AnnotationType::move);
        moveTo({ 150, 120 });
        return text;
    }
};

TEST_F(TextUnderTheMoveToolTest, ADoubleClickOnATextWithTheMoveToolOpensItsEditor)
{
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        FakeEditing editing(*store);
        const Annotation text = startWithATextUnderTheMoveTool(editing);
        doubleClick({ 150, 120 }, platform);
        EXPECT_EQ(store->currentlyEditingTextAnnotation(), text.id);
        // The view was built with a pointer to the editing object, which dies at the end of this
        // pass, so the view has to go first.
        view.reset();
    }
}

// A click on a text with the move tool, then at once a second press that moves: the text moves
// with the pointer, and no editor opens, for the second click became a drag.
TEST_F(TextUnderTheMoveToolTest, AQuickSecondPressThatMovesATextMovesItAndOpensNoEditor)
{
    for (const QString& platform : RecordedInput::platforms()) {
        SCOPED_TRACE(platform.toStdString());
        FakeEditing editing(*store);
        const Annotation text = startWithATextUnderTheMoveTool(editing);
        clickThenDrag({ 150, 120 }, { 190, 120 }, platform);
        EXPECT_FALSE(viewGesture().isDragging());
        EXPECT_EQ(store->currentlyEditingTextAnnotation(), std::nullopt);
        // The pointer went from x = 150 to x = 190, so the left edge goes from 100 to 140, while y
        // and the size stay as they were.
        EXPECT_EQ(store->getAnnotationById(text.id)->bounds, QRectF(140, 100, 200, 40));
        view.reset();
    }
}

TEST_F(DragTest, TheTextToolPlacesAnEmptyTextAtTheReleaseAndOpensItsEditor)
{
    FakeEditing editing(*store);
    view.reset();
    makeView(&editing);
    useTool(AnnotationType::text);
    drag({ { 100, 100 }, { 140, 150 } });
    EXPECT_FALSE(viewGesture().isDragging());
    // The item and its editor may appear after the drag has returned, so both are waited for. The
    // size is asserted first because the last check reads the front item.
    ASSERT_TRUE(pollUntil([&] { return store->annotations().size() == 1; }));
    EXPECT_EQ(store->annotations().front().type, AnnotationType::text);
    ASSERT_TRUE(pollUntil([&] { return store->currentlyEditingTextAnnotation().has_value(); }));
    EXPECT_EQ(store->currentlyEditingTextAnnotation(), store->annotations().front().id);
}

TEST_F(DragTest, APressOnAGradientControlStartsItsDragAndDrawsNothing)
{
    FakeEditing editing(*store);
    // With this answer set, the press is taken to land on a gradient's start handle, whatever the
    // pointer's position.
    editing.gradientControl = GradientHitTestResult::startHandle(QUuid::createUuid());
    view.reset();
    makeView(&editing);
    useTool(AnnotationType::rectangle);
    drag({ { 100, 100 }, { 200, 200 } });
    // The order matters as much as the calls: the control is looked for first, then dragged, then
    // let go. With the rectangle tool chosen, an empty board shows that the control wins over
    // drawing.
    EXPECT_EQ(
        editing.calls, (std::vector<std::string> { "gradient", "gradient drag", "gradient end" }));
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(DragTest, TheHandToolPansByTheDragInScreenPoints)
{
    zoom.setZoomLevel(2, QSizeF(-300, -200));
    useTool(AnnotationType::hand);
    // 100 view points are 50 canvas units at zoom 2: the offset moves 100 points.
    drag({ { 400, 400 }, { 450, 400 }, { 500, 400 } });
    // -300 + 100 = -200 across, and nothing down. Adding canvas units instead would have given
    // -250.
    EXPECT_DOUBLE_EQ(zoom.zoomOffset().width(), -200);
    EXPECT_DOUBLE_EQ(zoom.zoomOffset().height(), -200);
    EXPECT_EQ(store->currentTool(), AnnotationType::hand);
}

TEST_F(DragTest, TheEraserRemovesTheHoveredItemAsOneStep)
{
    const Annotation line
        = draw(makeAnnotation(AnnotationType::line, { { 100, 100 }, { 300, 100 } }));
    useTool(AnnotationType::eraser);
    // The eraser works on the hovered item, so the pointer has to rest on the line before the
    // press. One unit below the line is near enough to count as on it.
    moveTo({ 200, 101 });
    ASSERT_EQ(view->hoveredAnnotation()->id, line.id);
    drag({ { 200, 101 }, { 201, 101 } });
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_FALSE(store->currentAnnotation());
    // One undo brings the line back, so the erasing is a step of its own, apart from the drawing
    // of the line.
    store->undo();
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(DragTest, AMarqueeIsTheBoxOfItsTwoCorners)
{
    useTool(AnnotationType::move);
    moveTo({ 10, 10 });
    press({ 10, 10 });
    moveTo({ 4, 30 });
    ASSERT_TRUE(view->isDrawingSelectionRect());
    // The drag runs left and down, so the press is not the top left corner: x runs from 4 to 10
    // and y from 10 to 30, which makes a box at (4, 10) of 6 by 20.
    EXPECT_EQ(view->selectionRect(), QRectF(4, 10, 6, 20));
    release({ 4, 30 });
    EXPECT_FALSE(view->isDrawingSelectionRect());
    EXPECT_FALSE(view->selectionRect());
}

TEST_F(DragTest, EveryHandledDragChangeAsksForTheCursor)
{
    useTool(AnnotationType::pen);
    const int before = view->cursorUpdates();
    drag({ { 100, 100 }, { 120, 100 }, { 140, 100 } });
    // Three points make at least three handled changes, and each must ask. More are allowed, so
    // the bound is a lower one.
    EXPECT_GE(view->cursorUpdates(), before + 3);
    // The spy is attached after the drag has ended, so it can see only a signal sent later, from
    // the event loop. The requests counted above therefore lead to an answer that comes after the
    // input itself.
    QSignalSpy chosen(view.get(), &ContentView::cursorUpdateRequested);
    ASSERT_TRUE(chosen.wait(5000));
}

} // namespace
