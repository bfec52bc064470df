/*
 * Checks which gradient control a point hits and what dragging or clicking that control does to
 * the selected item. A test hit-tests a point or names a control itself, passes it to start(), may
 * move it, and calls end() with the press and release points, which decide between click and drag.
 * Results are read from the stored item, the interaction state and the recording palette. A
 * position on the axis lies at x = 100 + 200 × position, so the stops sit at x 120, 200 and 280.
 */
#include "ColorTestSupport.h"

#include "store/GradientControlDrag.h"
#include "store/GradientControlEditing.h"
#include "store/InteractionState.h"

namespace {

// A 200 × 100 rectangle at (100, 50) whose gradient runs along its middle, (100, 100) to
// (300, 100), with stops at 0.1, 0.5 and 0.9.
class GradientControlsTest : public ColorStoreTest {
protected:
    // The rectangle has to be the only selected item, or no control would be hit. endEvent()
    // closes the setup, so a later undo() takes back the test's edit and not the drawing.
    GradientControlsTest()
    {
        Annotation rectangle = makeRectangle(100, 50, 200, 100);
        rectangle.borderStyle = gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 });
        rectangle.fillStyle = rectangle.borderStyle;
        item_ = draw(rectangle);
        store->setSelectedAnnotations({ item_.id });
        endEvent();
    }

    const Gradient& gradient() const { return item(item_.id).borderStyle.gradientValue(); }

    Annotation item_;
    GradientControlDrag drag { *store };
};

TEST_F(GradientControlsTest, StopMarkersLieBesideTheAxisAndTheBandOnTheirSide)
{
    using Hit = GradientHitTestResult;
    // The stop at 0.5 is hit at its marker, 15 below the axis, and still at 8 below, while the
    // axis itself at the same x counts as the line. Ten above the axis nothing is hit. Past the
    // end the line's position is held at 1, where x 310 would give 1.05.
    const struct {
        QPointF point;
        std::optional<Hit> expected;
    } cases[] = {
        { { 200, 115 }, Hit::colorStop(item_.id, 1) },
        { { 200, 108 }, Hit::colorStop(item_.id, 1) },
        { { 200, 100 }, Hit::gradientLine(item_.id, 0.5) }, { { 200, 90 }, std::nullopt },
        { { 100, 100 }, Hit::startHandle(item_.id) }, { { 300, 100 }, Hit::endHandle(item_.id) },
        { { 305, 101 }, Hit::endHandle(item_.id) },
        { { 310, 105 }, Hit::gradientLine(item_.id, 1) }, // beyond the end, within the band
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GradientControlEditing(*store).hitTestGradientControls(c.point), c.expected)
            << c.point.x() << "," << c.point.y();
    }
}

TEST_F(GradientControlsTest, NothingIsHitWithoutExactlyOneGradientItemSelected)
{
    const QPointF onStop(200, 115);
    store->setIsPresentationModeEnabled(true);
    EXPECT_FALSE(GradientControlEditing(*store).hitTestGradientControls(onStop));
    store->setIsPresentationModeEnabled(false);
    const Annotation other = drawStyled(ColorStyle(red), 500);
    store->setSelectedAnnotations({ item_.id, other.id });
    EXPECT_FALSE(GradientControlEditing(*store).hitTestGradientControls(onStop));
    // The remaining item is selected alone but has a solid colour. The point is its centre, where
    // a gradient along its middle would run.
    store->setSelectedAnnotations({ other.id });
    EXPECT_FALSE(GradientControlEditing(*store).hitTestGradientControls({ 600, 50 }));
}

TEST_F(GradientControlsTest, AHoveredOrDraggedControlOrOneUnderThePointerIsAnInteraction)
{
    // The pointer is parked away from the controls, so each later result comes from the one
    // condition the test has just set.
    store->interaction().recordCursorPosition(QPointF(0, 0));
    EXPECT_FALSE(drag.isInteracting());
    const auto stop = GradientHitTestResult::colorStop(item_.id, 1);
    drag.setHovered(stop);
    EXPECT_EQ(drag.hovered(), stop);
    EXPECT_TRUE(drag.isInteracting());
    drag.setHovered(std::nullopt);
    EXPECT_FALSE(drag.isInteracting());
    store->interaction().recordCursorPosition(QPointF(200, 115));
    EXPECT_TRUE(drag.isInteracting());
    store->interaction().recordCursorPosition(QPointF(0, 0));
    drag.start(stop);
    EXPECT_TRUE(drag.isInteracting());
    EXPECT_TRUE(drag.isDragging());
}

TEST_F(GradientControlsTest, DraggedStopIsSortedAtTheReleaseAndTheSelectorFollowsIt)
{
    palette.showsColorSelector = true;
    const QPointF press(120, 115);
    // The press is on the first stop's marker, at x 100 + 200 × 0.1 = 120.
    drag.start(*GradientControlEditing(*store).hitTestGradientControls(press));
    drag.moveTo({ 240, 130 });
    // x 240 gives (240 - 100) / 200 = 0.7. During the drag the stop keeps index 0 although it has
    // passed the one at 0.5, so positions may be out of order until end() sorts them together with
    // their colours.
    EXPECT_EQ(gradient().positions, (std::vector<double> { 0.7, 0.5, 0.9 }));
    EXPECT_TRUE(drag.end(press, { 240, 130 }));
    endEvent();
    EXPECT_NEAR(gradient().positions[0], 0.5, 1e-12);
    EXPECT_NEAR(gradient().positions[1], 0.7, 1e-12);
    EXPECT_EQ(gradient().colors, (std::vector<Color> { green, red, blue }));
    ASSERT_TRUE(store->interaction().changeColorContext());
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_TRUE(store->interaction().originalAnnotations().empty());
    EXPECT_FALSE(drag.isDragging());

    store->undo();
    EXPECT_EQ(gradient().positions, (std::vector<double> { 0.1, 0.5, 0.9 }));
    store->redo();
    EXPECT_EQ(gradient().colors, (std::vector<Color> { green, red, blue }));
}

TEST_F(GradientControlsTest, ClickThresholdIsTwoScreenPoints)
{
    // At zoom 1: 2 points or less is a click, which puts a moved handle back.
    const QPointF press(100, 100);
    // The release is 2 across and 1 down from the press, about 2.24 in a straight line, and still
    // has to count as a click.
    drag.start(GradientHitTestResult::startHandle(item_.id));
    drag.moveTo({ 102, 101 });
    EXPECT_TRUE(drag.end(press, { 102, 101 }));
    EXPECT_EQ(gradient().startPoint, (UnitPoint { 0, 0.5 }));
    EXPECT_FALSE(store->interaction().originalAnnotations().empty()); // a click keeps the snapshot
    endEvent();

    drag.start(GradientHitTestResult::startHandle(item_.id));
    drag.moveTo({ 50, 100 }); // outside the item
    EXPECT_TRUE(drag.end(press, { 50, 100 }));
    endEvent();
    // Handles may leave the item: (50 - 100) / 200 = -0.25, with no clamping to 0.
    EXPECT_DOUBLE_EQ(gradient().startPoint.x, -0.25);
    store->undo();
    EXPECT_EQ(gradient().startPoint, (UnitPoint { 0, 0.5 }));
    // The drag has already ended, so there is nothing left to end and the result is false.
    EXPECT_FALSE(drag.end(press, press));
}

TEST_F(GradientControlsTest, ClickOnAStopOpensTheSelectorOnItWithoutMovingIt)
{
    const QPointF press(200, 115);
    drag.start(*GradientControlEditing(*store).hitTestGradientControls(press));
    drag.moveTo({ 201, 115 });
    drag.end(press, { 201, 115 });
    EXPECT_EQ(gradient().positions, (std::vector<double> { 0.1, 0.5, 0.9 }));
    EXPECT_EQ(palette.colorSelectorShown, 1);
    ASSERT_TRUE(store->interaction().changeColorContext());
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_FALSE(store->interaction().changeColorContext()->updateCurrentColorWithSelections());
}

// The press at x 160 gives (160 - 100) / 200 = 0.3, well away from the stops at 0.1 and 0.5, so
// the new stop goes between them at index 1.
TEST_F(GradientControlsTest, ClickOnTheBandAddsAStopThereAsOneStep)
{
    const QPointF press(160, 105);
    drag.start(*GradientControlEditing(*store).hitTestGradientControls(press));
    drag.end(press, press);
    endEvent();
    EXPECT_EQ(gradient().positions.size(), 4u);
    EXPECT_NEAR(gradient().positions[1], 0.3, 1e-12);
    EXPECT_EQ(store->interaction().changeColorContext()->focusedStopIndex, 1);
    EXPECT_EQ(palette.colorSelectorShown, 1);
    store->undo();
    EXPECT_EQ(gradient().positions, (std::vector<double> { 0.1, 0.5, 0.9 }));
}

} // namespace
