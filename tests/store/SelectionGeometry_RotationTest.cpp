/*
 * Drives rotation gestures on the selected annotations and checks the angles, points, corner rings
 * and undo steps that come out. A test puts items on the board with place(), runs a gesture
 * through the store's selection geometry in the order start, handle, end, and reads the items back
 * by id. The turn is the angle the pointer sweeps around a pivot: the centre of the selection's
 * box, or one item's own centre when a rotation handle names that item. With y growing downwards,
 * a positive angle is clockwise on screen.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/SelectionGeometry.h"
#include "utils/GeometryMath.h"

#include <cmath>

namespace {

Annotation makeLine(QPointF start, QPointF end)
{
    return makeAnnotation(AnnotationType::line, { start, end });
}

class RotationTest : public AnnotationManagerTest {
protected:
    RotationTest() { store->assignCurrentTool(AnnotationType::move); }

    void place(const std::vector<Annotation>& items)
    {
        store->setAnnotations(items);
        QSet<QUuid> selected;
        for (const Annotation& item : items)
            selected.insert(item.id);
        store->setSelectedAnnotations(selected);
        // Emptied last, so canUndo() in a test answers only for what comes after place().
        undoManager.removeAllActions(store.get());
    }

    void rotate(QPointF start, QPointF pointer)
    {
        store->selectionGeometry().startRotation(start, gesture);
        store->selectionGeometry().handleRotation(pointer, gesture);
        store->selectionGeometry().endRotation(gesture);
        endEvent();
    }

    // The item must still be on the board, as the index is dereferenced unchecked. The result
    // refers into the store, so a test that needs a state beyond the next change copies it.
    const Annotation& item(const Annotation& original) const
    {
        return store->annotations()[size_t(*store->indexOfAnnotation(original.id))];
    }
};

TEST_F(RotationTest, TheSweptAngleTurnsTheSelectionClockwiseOnScreen)
{
    const Annotation rectangle = makeRectangle(50, 50, 100, 100); // centre (100, 100)
    place({ rectangle });
    rotate({ 150, 100 }, { 100, 150 });
    EXPECT_DOUBLE_EQ(item(rectangle).rotation, 90);
    // The top-left corner went to the top-right on screen.
    EXPECT_EQ(item(rectangle).points[0], QPointF(150, 50));
}

TEST_F(RotationTest, ShiftTurnsToMultiplesOfFifteenAndTurnsStayWithinOneTurn)
{
    // Shift rounds the sum of old angle and sweep, not the sweep alone: 10 + 22 = 32 goes to 30,
    // and 7 + 15 = 22 goes to 15. Without Shift the sum wraps into [0, 360): 350 + 20 gives 10,
    // and 10 - 20 gives 350.
    const struct {
        double rotation;
        double sweep;
        bool shift;
        double expected;
    } cases[] = {
        { 10, 22, true, 30 }, { 350, 20, false, 10 }, { 10, -20, false, 350 }, { 7, 15, true, 15 },
        { 1e300, 20, false, std::fmod(1e300, 360.0) + 20 },
        { INFINITY, 20, false, 20 }, // a turn that is not finite counts as 0
    };
    for (const auto& c : cases) {
        Annotation rectangle = makeRectangle(50, 50, 100, 100);
        rectangle.rotation = c.rotation;
        place({ rectangle });
        gesture.setIsShiftKeyPressed(c.shift);
        const double radians = c.sweep * M_PI / 180;
        rotate({ 200, 100 }, { 100 + 100 * std::cos(radians), 100 + 100 * std::sin(radians) });
        const double result = item(rectangle).rotation;
        EXPECT_NEAR(result, c.expected, 1e-9) << c.rotation << " + " << c.sweep;
        EXPECT_GE(result, 0);
        EXPECT_LT(result, 360);
    }
}

TEST_F(RotationTest, ALineTakesTheAngleOfItsEnds)
{
    const Annotation line = makeLine({ 0, 0 }, { 100, 0 });
    place({ line, makeRectangle(0, -50, 100, 100) }); // pivot (50, 0) either way
    rotate({ 150, 0 }, { 50, 100 });
    EXPECT_EQ(item(line).points, (std::vector<QPointF> { { 50, -50 }, { 50, 50 } }));
    EXPECT_DOUBLE_EQ(item(line).rotation, 90);
    place({ line, makeRectangle(0, -50, 100, 100) });
    rotate({ 150, 0 }, { 50, -100 });
    // A line's angle is the direction from its first end to its second, so it can be negative
    // instead of wrapping to 270.
    EXPECT_DOUBLE_EQ(item(line).rotation, -90);
}

TEST_F(RotationTest, RingsLieBetweenEightAndSixteenScreenPoints)
{
    // The rings sit on the corners of the box around both rectangles, (0, 0) to (210, 100); (216,
    // 104) lies about 7.2 from its bottom-right corner. A distance of exactly 4 is outside the
    // ring, one of exactly 8 inside.
    place({ makeRectangle(0, 0, 100, 100), makeRectangle(200, 0, 10, 10) });
    storeZoom.scale = 2; // the ring is (4, 8]
    EXPECT_EQ(store->selectionGeometry().getRotationHandleAtPoint({ -4, 0 }, gesture),
        RotationHandle::none);
    EXPECT_EQ(store->selectionGeometry().getRotationHandleAtPoint({ -8, 0 }, gesture),
        RotationHandle::topLeft);
    EXPECT_EQ(store->selectionGeometry().getRotationHandleAtPoint({ 216, 104 }, gesture),
        RotationHandle::bottomRight);
    EXPECT_EQ(store->selectionGeometry().getRotationHandleAtPoint({ 50, 50 }, gesture),
        RotationHandle::none);
    // A lone line has none.
    place({ makeLine({ 0, 0 }, { 100, 0 }) });
    EXPECT_EQ(store->selectionGeometry().getRotationHandleAtPoint({ -8, 0 }, gesture),
        RotationHandle::none);
}

TEST_F(RotationTest, AGestureIsOneStepEvenWithoutAStep)
{
    const Annotation rectangle = makeRectangle(50, 50, 100, 100);
    place({ rectangle });
    store->selectionGeometry().startRotation({ 150, 100 }, gesture);
    for (int degrees = 10; degrees <= 90; degrees += 10) {
        const double radians = degrees * M_PI / 180;
        store->selectionGeometry().handleRotation(
            { 100 + 50 * std::cos(radians), 100 + 50 * std::sin(radians) }, gesture);
        endEvent();
    }
    store->selectionGeometry().endRotation(gesture);
    endEvent();
    EXPECT_FALSE(gesture.isRotating());
    EXPECT_FALSE(store->selectionGeometry().initialRotationPoint().has_value());
    const Annotation turned = item(rectangle);
    store->undo();
    EXPECT_EQ(item(rectangle), rectangle);
    // Nine moves, each in an event of its own, left a single step.
    EXPECT_FALSE(undoManager.canUndo());
    store->redo();
    EXPECT_EQ(item(rectangle), turned);

    place({ rectangle });
    store->selectionGeometry().startRotation({ 150, 100 }, gesture);
    store->selectionGeometry().endRotation(gesture);
    endEvent();
    ASSERT_TRUE(undoManager.canUndo());
    store->undo();
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(RotationTest, ATurnedItemTurnsAloneByItsOwnRing)
{
    Annotation left = makeRectangle(0, 0, 100, 100);
    const Annotation right = makeRectangle(300, 0, 100, 100);
    place({ left, right });
    // Names one item, so the turn goes around (50, 50) and not around the centre of both, (200,
    // 50).
    gesture.setCurrentAnnotationRotationHandle(std::pair { left.id, RotationHandle::topLeft });
    rotate({ 100, 50 }, { 50, 100 }); // about the left one's centre (50, 50)
    EXPECT_DOUBLE_EQ(item(left).rotation, 90);
    EXPECT_EQ(item(right), right);
}

TEST_F(RotationTest, ATextKeepsItsSizeAndItsCentreTurns)
{
    Annotation text;
    text.type = AnnotationType::text;
    text.points = { { 0, 0 } };
    text.textProperties = TextProperties {};
    text.textProperties->text = QStringLiteral("Hi");
    text.bounds = QRectF(0, 0, 100, 20);
    text.obbPoints = calculateOBBPoints(text);
    const Annotation other = makeRectangle(-100, -100, 200, 200); // pivot (0, 0)
    place({ text, other });
    // The checks come before endRotation(), so they cover the state during the gesture: the box
    // moves while the text's own point stays.
    store->selectionGeometry().startRotation({ 100, 0 }, gesture);
    store->selectionGeometry().handleRotation({ 0, 100 }, gesture);
    EXPECT_EQ(item(text).bounds, QRectF(-60, 40, 100, 20)); // centre (50, 10) turned to (-10, 50)
    EXPECT_EQ(item(text).points[0], QPointF(0, 0));
    store->selectionGeometry().endRotation(gesture);
}

} // namespace
