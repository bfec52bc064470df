#include "AnnotationManagerTestSupport.h"

#include "store/DrawingSnapPositionFinder.h"
#include "store/ItemDrawing.h"

#include <QWindow>

namespace {

// A rectangle drawn with no stroke, whose outer edges are its stored bounds.
Annotation hairline(double x, double y, double width = 10, double height = 10)
{
    Annotation rectangle = makeRectangle(x, y, width, height);
    rectangle.thickness = 0;
    return rectangle;
}

// A finder on a store with items that lie far from the origin unless a test says otherwise.
class DrawingSnapTest : public AnnotationManagerTest {
protected:
    DrawingSnapTest()
        : finder(*store)
    {
        store->setCurrentStrokeThickness(0);
    }
    ~DrawingSnapTest() override { store->setScreenCapture(nullptr, nullptr); }

    void useWindow(double width, double height)
    {
        window.resize(int(width), int(height));
        store->setScreenCapture(nullptr, &window);
    }

    QWindow window;
    DrawingSnapPositionFinder finder;
};

TEST_F(DrawingSnapTest, ALineEndSnapsOnlyStrictlyWithinReach)
{
    storeZoom.scale = 2; // reach 2.5
    store->setAnnotations({ hairline(100, 100, 400, 50) });
    const SnapPosition near = finder.findSnapPositionForLine({ 0, 1000 }, { 102.4, 1100 });
    EXPECT_EQ(near.point, QPointF(100, 1100));
    ASSERT_EQ(near.guides.size(), 1u);
    EXPECT_FALSE(near.guides[0].isHorizontal);
    EXPECT_DOUBLE_EQ(near.guides[0].position, 100);
    EXPECT_DOUBLE_EQ(near.guides[0].startPoint, 80); // from the item's top
    EXPECT_DOUBLE_EQ(near.guides[0].endPoint, 1120); // to the end's y

    const SnapPosition far = finder.findSnapPositionForLine({ 0, 1000 }, { 102.5, 1100 });
    EXPECT_EQ(far.point, QPointF(102.5, 1100));
    EXPECT_TRUE(far.guides.empty());
}

TEST_F(DrawingSnapTest, TheFirstPointSnapsFromTwiceTheDistance)
{
    storeZoom.scale = 2; // reach 5 for the first point
    store->setAnnotations({ hairline(100, 100, 400, 50) }); // middle x 300
    store->assignCurrentTool(AnnotationType::line);
    EXPECT_EQ(finder.findSnapPositionForInitialPoint({ 304.9, 1000 }).point, QPointF(300, 1000));
    EXPECT_EQ(finder.findSnapPositionForInitialPoint({ 305, 1000 }).point, QPointF(305, 1000));
}

TEST_F(DrawingSnapTest, TheFirstPointPutsTheStrokeEdgeOnTheItemEdgeBeforeItsMiddle)
{
    store->setCurrentStrokeThickness(8); // the outer edge lies 4 beyond the point
    store->assignCurrentTool(AnnotationType::rectangle);
    store->setAnnotations({ hairline(100, 100, 10, 10) }); // middle x 105
    // x - 4 = 99 lies near 100; x = 103 also lies near the middle 105.
    EXPECT_DOUBLE_EQ(finder.findSnapPositionForInitialPoint({ 103, 1000 }).point.x(), 104);
    // A snip's outline is 0.5 wide whatever the stroke width.
    store->assignCurrentTool(AnnotationType::snip);
    EXPECT_DOUBLE_EQ(finder.findSnapPositionForInitialPoint({ 103, 1000 }).point.x(), 100.25);
}

TEST_F(DrawingSnapTest, TheWindowCentreIsWholeForTheFirstPointOnly)
{
    useWindow(1513, 800);
    store->assignCurrentTool(AnnotationType::line);
    const SnapPosition first = finder.findSnapPositionForInitialPoint({ 760, 100 });
    EXPECT_EQ(first.point, QPointF(757, 100));
    ASSERT_EQ(first.guides.size(), 1u);
    EXPECT_DOUBLE_EQ(first.guides[0].endPoint, 800);
    // A line whose end lies near the centre and whose middle does not.
    EXPECT_EQ(finder.findSnapPositionForLine({ 0, 100 }, { 758, 100 }).point, QPointF(756.5, 100));
}

TEST_F(DrawingSnapTest, TheWindowCentreWinsAnAxisOverTheItems)
{
    useWindow(200, 800); // centre x 100
    store->assignCurrentTool(AnnotationType::line);
    store->setAnnotations({ hairline(102, 300, 10, 10) });
    const SnapPosition snapped = finder.findSnapPositionForInitialPoint({ 101, 301 });
    EXPECT_EQ(snapped.point, QPointF(100, 300)); // x to the centre, y to the item's top
    EXPECT_EQ(snapped.guides.size(), 2u);
}

TEST_F(DrawingSnapTest, AMiddleMatchMovesTheEndByItsOwnOffset)
{
    store->setAnnotations({ hairline(-50, 500, 100, 10) }); // middle x 0
    // The middle of (0, 0)-(6, 100) lies at x 3: the end moves 3 left.
    const SnapPosition snapped = finder.findSnapPositionForLine({ 0, 0 }, { 6, 100 });
    EXPECT_EQ(snapped.point, QPointF(3, 100));
    ASSERT_EQ(snapped.guides.size(), 1u);
    EXPECT_DOUBLE_EQ(snapped.guides[0].position, 0);
}

TEST_F(DrawingSnapTest, ShapeEdgesTakeTheLastMatchAndBothEdgesSetTheSize)
{
    store->setCurrentStrokeThickness(2); // outer edges 1 beyond the corners
    store->setAnnotations({ hairline(0, 500, 103, 10), hairline(0, 600, 104, 10) });
    // Dragged right: the right outer edge 101 lies near 103 and then 104; the last wins.
    const SnapPosition right = finder.findSnapPositionForShape({ 50, 0 }, { 100, 40 });
    EXPECT_DOUBLE_EQ(right.point.x(), 103);
    EXPECT_EQ(right.guides.size(), 2u); // one at each right edge

    // Both outer x edges match: the outer width becomes the distance between them.
    store->setAnnotations({ hairline(0, 500, 100, 10) });
    const SnapPosition both = finder.findSnapPositionForShape({ 2, 0 }, { 98, 40 });
    EXPECT_DOUBLE_EQ(both.point.x(), 2 + 98);
    // Dragged left with only the fixed side's edge matching: no change, but its guide.
    store->setAnnotations({ hairline(-200, 500, 102, 10) }); // right edge -98
    const SnapPosition fixedSide = finder.findSnapPositionForShape({ -100, 0 }, { -150, 40 });
    EXPECT_DOUBLE_EQ(fixedSide.point.x(), -150);
    EXPECT_EQ(fixedSide.guides.size(), 1u);
}

TEST_F(DrawingSnapTest, ANewStrokesOuterEdgeLinesUpWithTheOuterEdgeOfAnItemsStroke)
{
    store->setCurrentStrokeThickness(9);
    store->assignCurrentTool(AnnotationType::rectangle);
    Annotation drawn = makeRectangle(300, 550, 50, 50);
    drawn.thickness = 9; // drawn from 295.5 to 604.5
    store->setAnnotations({ drawn });
    // Started and ended where the first one was: the same span, not 4.5 inside it.
    EXPECT_DOUBLE_EQ(finder.findSnapPositionForInitialPoint({ 420, 550 }).point.y(), 550);
    const SnapPosition corner = finder.findSnapPositionForShape({ 420, 550 }, { 470, 600 });
    EXPECT_DOUBLE_EQ(corner.point.y(), 600);
    ASSERT_FALSE(corner.guides.empty());
    EXPECT_DOUBLE_EQ(corner.guides[0].position, 545.5); // at the outer edge as drawn
    // A thinner stroke puts its own outer edge there: 1 beyond its corner.
    store->setCurrentStrokeThickness(2);
    EXPECT_DOUBLE_EQ(finder.findSnapPositionForInitialPoint({ 420, 548 }).point.y(), 546.5);
}

TEST_F(DrawingSnapTest, DisabledGuidesLeaveEveryPointAndCommandChangesNothing)
{
    store->setAnnotations({ hairline(100, 100, 10, 10) });
    gesture.setIsCommandKeyPressed(true);
    EXPECT_EQ(finder.findSnapPositionForLine({ 0, 0 }, { 101, 50 }).point, QPointF(100, 50));
    store->setAreSnapGuidesEnabled(false);
    for (const SnapPosition& unchanged : { finder.findSnapPositionForInitialPoint({ 101, 101 }),
             finder.findSnapPositionForLine({ 0, 0 }, { 101, 101 }),
             finder.findSnapPositionForShape({ 0, 0 }, { 101, 101 }) }) {
        EXPECT_EQ(unchanged.point, QPointF(101, 101));
        EXPECT_TRUE(unchanged.guides.empty());
    }
}

TEST_F(DrawingSnapTest, TheStoreDrawsWithItsOwnSnapping)
{
    store->setAnnotations({ hairline(100, 100, 10, 10) });
    store->setCurrentStrokeThickness(0);
    store->assignCurrentTool(AnnotationType::line);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    store->itemDrawing().updateExistingAnnotation({ 101, 50 }, false);
    EXPECT_EQ(store->currentAnnotation()->points.back(), QPointF(100, 50));
    EXPECT_FALSE(store->activeSnapGuides().empty());
    store->itemDrawing().endAnnotation();
    EXPECT_TRUE(store->activeSnapGuides().empty());
}

} // namespace
