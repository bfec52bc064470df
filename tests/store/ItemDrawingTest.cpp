/*
 * Tests a drawing drag from press to release: createNewAnnotation starts an item,
 * updateExistingAnnotation shapes it, and endAnnotation puts it on the board as one undo step.
 * Until the release the item is kept apart as the store's current annotation, with the drag's own
 * state in drawingGesture(). The fixture gives the store a clock, a zoom and text metrics it
 * controls, so that pen spacing and sizes come out as exact numbers. The eraser and move tools go
 * through the same calls but must leave no item.
 */
#include "AnnotationManagerTestSupport.h"

#include "platform/ManualClock.h"
#include "store/ItemDrawing.h"
#include "store/ItemRemoval.h"
#include "store/SnapPositionFinder.h"
#include "utils/RectRules.h"

#include <cmath>
#include <functional>

namespace {

class FakeZoom final : public ZoomState {
public:
    double zoomScale() const override { return scale; }
    QSizeF zoomOffset() const override { return {}; }
    // Public, so that a test can change the zoom while the store keeps its pointer to this object.
    double scale = 1;
};

// Moves first points 100 to the right and dragged ends 50 down, with one guide each.
class ShiftingSnapFinder final : public SnapPositionFinder {
public:
    SnapPosition findSnapPositionForInitialPoint(QPointF point) const override
    {
        return { point + QPointF(100, 0), { SnapGuide::alignmentGuide(false, 1, 2, 3) } };
    }
    SnapPosition findSnapPositionForLine(QPointF, QPointF endPoint) const override
    {
        return { endPoint + QPointF(0, 50), { SnapGuide::alignmentGuide(true, 4, 5, 6) } };
    }
    SnapPosition findSnapPositionForShape(QPointF, QPointF endPoint) const override
    {
        return { endPoint + QPointF(0, 50), { SnapGuide::alignmentGuide(true, 7, 8, 9) } };
    }
};

void expectPointsNear(const std::vector<QPointF>& actual, const std::vector<QPointF>& expected,
    const std::string& context = {})
{
    // A failed ASSERT leaves this helper at once, which keeps the loop from indexing past the
    // shorter list. The calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << context;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << context << " point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << context << " point " << i;
    }
}

std::vector<QPointF> alongX(std::initializer_list<double> xs)
{
    std::vector<QPointF> points;
    for (double x : xs)
        points.emplace_back(x, 0);
    return points;
}

// A store with a zoom and a clock the test moves.
class DrawingTest : public AnnotationManagerTest {
protected:
    DrawingTest()
    {
        // The peers carry plain pointers to the clock and zoom of this fixture. These members are
        // destroyed before those of the base class, so a store left to the base class would
        // outlive them.
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.zoom = &zoom;
        peers.textMeasurer
            = std::make_shared<FixedMetricsTextMeasurer>(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);
        store = std::make_unique<AnnotationManager>(peers, boardId);
        auto sink = std::make_unique<RecordingSaveSink>();
        // Taken before the sink is moved into the store, which owns it from then on; the pointer
        // is good only as long as that store keeps its sink.
        saves = sink.get();
        store->setSaveSink(std::move(sink));
        // Points land exactly where the pointer is; the store's snapping is tested on its own.
        store->setAreSnapGuidesEnabled(false);
    }
    ~DrawingTest() override { store.reset(); } // before the clock and zoom it reads

    // One drawing drag as the canvas reports it, the clock moving between pointer events; the
    // events carry the times eventTimeOf gives their index (none: 0, no time).
    Annotation drag(AnnotationType tool, const std::vector<QPointF>& path,
        double secondsPerMove = 1.0, const std::function<double(size_t)>& eventTimeOf = {})
    {
        // An empty std::function would throw when called, so it is tested first and stands for
        // events without a time.
        const auto timeOf = [&eventTimeOf](size_t i) { return eventTimeOf ? eventTimeOf(i) : 0; };
        store->assignCurrentTool(tool);
        store->itemDrawing().createNewAnnotation(path.front(), timeOf(0));
        for (size_t i = 1; i < path.size(); ++i) {
            // The time passes before the move is handled, so the store sees this interval between
            // the two points.
            clock.advance(secondsPerMove);
            store->itemDrawing().updateExistingAnnotation(
                path[i], gesture.isShiftKeyPressed(), timeOf(i));
        }
        store->itemDrawing().endAnnotation();
        endEvent();
        // Tools that draw nothing can leave the board empty, where back() would be undefined; the
        // caller then gets a blank item.
        return store->annotations().empty() ? Annotation() : store->annotations().back();
    }

    ManualClock clock;
    FakeZoom zoom;
};

TEST_F(DrawingTest, MinimumPenDistanceFollowsZoomThicknessAndSpeed)
{
    // The rows fit 0.8 divided by the zoom, times thickness / 4 above 4, times up to 5 for speed.
    // Thickness 8 at rest gives 0.8 * 2 = 1.6, and at 1500 or more 1.6 * 5 = 8. Zoom 2 gives 0.8 /
    // 2 = 0.4. Zoom 0.1 would give 8, but the fivefold limit holds it at 0.8 * 5 = 4.
    const struct {
        double zoom;
        double thickness;
        double speed;
        double expected;
    } cases[] = {
        { 1, 8, 0, 1.6 }, { 1, 8, 1500, 8.0 }, { 1, 8, 6000, 8.0 }, { 2, 2, 0, 0.4 },
        { 1, 4, 0, 0.8 }, // thickness only counts above 4
        { 0.1, 2, 0, 4.0 }, // zooming out widens it at most fivefold
    };
    for (const auto& c : cases) {
        zoom.scale = c.zoom;
        store->setCurrentStrokeThickness(c.thickness);
        EXPECT_NEAR(
            store->itemDrawing().calculateAdaptiveMinimumDistance(c.speed), c.expected, 1e-12)
            << "zoom " << c.zoom << " thickness " << c.thickness << " speed " << c.speed;
    }
}

TEST_F(DrawingTest, MinimumPenDistanceUsesTheWidthOfTheStrokeBeingDrawn)
{
    store->setCurrentStrokeThickness(8);
    store->assignCurrentTool(AnnotationType::pen);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    // Changing the setting during the drag must not matter: the stroke keeps its 8 and so 1.6,
    // where a thickness of 2 would give 0.8.
    store->setCurrentStrokeThickness(2);
    EXPECT_NEAR(store->itemDrawing().calculateAdaptiveMinimumDistance(0), 1.6, 1e-12);
}

// The same path drawn slowly keeps more points than drawn fast; the speed comes from the
// injected clock.
TEST_F(DrawingTest, FastStrokesKeepFewerPoints)
{
    store->setCurrentStrokeThickness(8);
    const std::vector<QPointF> path = alongX({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 });

    const Annotation fast = drag(AnnotationType::pen, path, 0.001); // 2000 points a second
    // At this speed points have to lie 8 apart, so 8 and 16 are fixed. The 20 is only 4 beyond 16
    // and stays as the loose end that follows the pointer, which is why it appears once.
    expectPointsNear(fast.points, alongX({ 0, 8, 16, 20 }), "fast");

    const Annotation slow = drag(AnnotationType::pen, path, 1.0); // 2 points a second
    // The distance is now about 1.6, so each move of 2 is fixed. A fixed point is followed by a
    // loose end at the same place, hence the double 20.
    expectPointsNear(slow.points, alongX({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20 }), "slow");
    // The bounds are those of the points alone: a flat stroke has height 0 in spite of its
    // thickness of 8.
    EXPECT_EQ(slow.bounds, QRectF(0, 0, 20, 0));
}

// The speed is the hand's: taken from the pointer events' own times, not from when the program
// handled them (moves queued while it was busy come in a burst). Events without a time, or whose
// times run backwards (another source, another clock), are timed by their handling.
TEST_F(DrawingTest, ThePenSpeedComesFromThePointerEventsOwnTimes)
{
    store->setCurrentStrokeThickness(8);
    const std::vector<QPointF> path = alongX({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 });
    const std::vector<QPointF> slow = alongX({ 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20 });
    const std::vector<QPointF> fast = alongX({ 0, 8, 16, 20 });
    // The first move is timed by its handling, 2 in one second, and is fixed at 2. From then on
    // the events are a millisecond apart, the distance is 8, and the points fall at 10 and 18 with
    // 20 as the loose end.
    const std::vector<QPointF> timedFromTheSecond = alongX({ 0, 2, 10, 18, 20 });
    // The last member is a reference, so the lists above must outlive the table. Events with the
    // same time give no interval to divide by, and the slow list is expected for them.
    const struct {
        const char* what;
        double handledApart; // seconds
        std::function<double(size_t)> eventTimeOf;
        const std::vector<QPointF>& expected;
    } cases[] = {
        { "made half a second apart, handled in a burst", 0.0001,
            [](size_t i) { return 5000 + 0.5 * double(i); }, slow },
        { "made a millisecond apart, handled a second apart", 1.0,
            [](size_t i) { return 5000 + 0.001 * double(i); }, fast },
        { "made in the same millisecond", 0.0001, [](size_t) { return 5000.0; }, slow },
        { "without times, handled in a burst", 0.0001, [](size_t) { return 0.0; }, fast },
        { "without times, handled a second apart", 1.0, [](size_t) { return 0.0; }, slow },
        { "times running backwards, handled a second apart", 1.0,
            [](size_t i) { return 5000 - 0.001 * double(i); }, slow },
        // The first move is timed by its handling, the later ones by their own times.
        { "a press without a time, moves a millisecond apart", 1.0,
            [](size_t i) { return i == 0 ? 0 : 5000 + 0.001 * double(i); }, timedFromTheSecond },
    };
    for (const auto& c : cases)
        expectPointsNear(drag(AnnotationType::pen, path, c.handledApart, c.eventTimeOf).points,
            c.expected, c.what);
}

TEST_F(DrawingTest, ShiftHoldsPenSegmentsToFortyFiveDegreesFromTheLastFixedPoint)
{
    store->setCurrentStrokeThickness(2);
    store->assignCurrentTool(AnnotationType::pen);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    // Ten seconds between moves keep the speed so low that each move here lies far enough to be
    // fixed.
    clock.advance(10);
    store->itemDrawing().updateExistingAnnotation({ 10, 0 }, gesture.isShiftKeyPressed());

    gesture.setIsShiftKeyPressed(true);
    clock.advance(10);
    store->itemDrawing().updateExistingAnnotation(
        { 20, 3 }, gesture.isShiftKeyPressed()); // nearest direction: along x
    // From (10, 0) the pointer is 10 across and 3 down, about 17 degrees, and the nearest
    // direction is along x. The segment is turned and not projected, so it keeps its full length
    // of about 10.44.
    const double firstLength = std::hypot(10.0, 3.0);
    expectPointsNear(store->currentAnnotation()->points,
        { { 0, 0 }, { 10, 0 }, { 10 + firstLength, 0 }, { 10 + firstLength, 0 } });
    ASSERT_TRUE(store->itemDrawing().drawingGesture().shiftStartPoint.has_value());
    EXPECT_EQ(*store->itemDrawing().drawingGesture().shiftStartPoint, QPointF(10, 0));

    clock.advance(10);
    store->itemDrawing().updateExistingAnnotation(
        { 30, 28 }, gesture.isShiftKeyPressed()); // from the Shift anchor: 45 degrees
    // From (10, 0) the pointer is 20 across and 28 down, about 54 degrees, and is turned to 45.
    // The length of about 34.4 is kept, which gives about 24.3 each way. The anchor is still (10,
    // 0), not the point fixed since.
    const double diagonal = std::hypot(20.0, 28.0) / std::sqrt(2.0);
    expectPointsNear(store->currentAnnotation()->points,
        { { 0, 0 }, { 10, 0 }, { 10 + firstLength, 0 }, { 10 + diagonal, diagonal },
            { 10 + diagonal, diagonal } });

    // Releasing Shift fixes the pointer position, and the stroke goes on freely from it.
    gesture.setIsShiftKeyPressed(false);
    clock.advance(10);
    store->itemDrawing().updateExistingAnnotation({ 35, 40 }, gesture.isShiftKeyPressed());
    // The anchor goes with the first move after the release of Shift, so a later press of Shift
    // has to take a new one.
    EXPECT_FALSE(store->itemDrawing().drawingGesture().shiftStartPoint.has_value());
    clock.advance(10);
    store->itemDrawing().updateExistingAnnotation({ 36, 41 }, gesture.isShiftKeyPressed());
    expectPointsNear(store->currentAnnotation()->points,
        { { 0, 0 }, { 10, 0 }, { 10 + firstLength, 0 }, { 10 + diagonal, diagonal }, { 35, 40 },
            { 36, 41 }, { 36, 41 } });
}

// The first move after the press is kept like every later one once it lies far enough from the
// press; nearer, it follows the pointer.
TEST_F(DrawingTest, TheFirstMoveOfAStrokeIsKeptWhenItLiesFarEnough)
{
    store->setCurrentStrokeThickness(8);
    const Annotation quick = drag(
        AnnotationType::pen, { { 600, 450 }, { 650, 480 }, { 700, 500 }, { 900, 450 } }, 0.001);
    expectPointsNear(quick.points,
        { { 600, 450 }, { 650, 480 }, { 700, 500 }, { 900, 450 }, { 900, 450 } }, "quick");

    // At about 1.6 the move to 1 is too near and only shifts the loose end, which the move to 20
    // then replaces. That is why 1 is missing from the result.
    const Annotation near = drag(AnnotationType::pen, alongX({ 0, 1, 20 }), 1.0);
    expectPointsNear(near.points, alongX({ 0, 20, 20 }), "a first move within the distance");
}

// However a drawing ends or is dropped, the next stroke starts afresh: a Shift anchor left by
// the stroke before would bend a Shift-held stroke from (500, 500) to (530, 500) to 45 degrees.
TEST_F(DrawingTest, EveryEndOfADrawingForgetsItsDragState)
{
    // The last three rows do something to the store in the middle of the drag and then still send
    // the release, as a pointer would. The release has to cope with whatever the step before it
    // left.
    const struct {
        const char* how;
        std::function<void()> end;
    } endings[] = {
        { "released", [this] { store->itemDrawing().endAnnotation(); } },
        { "tool switched, then released",
            [this] {
                store->setCurrentTool(AnnotationType::pen, false);
                store->itemDrawing().endAnnotation();
            } },
        { "validated, then released",
            [this] {
                store->validateState();
                store->itemDrawing().endAnnotation();
            } },
        { "board cleared, then released",
            [this] {
                ItemRemoval(*store).clearAnnotations();
                store->itemDrawing().endAnnotation();
            } },
    };
    store->setCurrentStrokeThickness(2);
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        store->assignCurrentTool(AnnotationType::pen);
        // Shift is not let go between the two strokes, so a leftover anchor would act on the
        // second one.
        gesture.setIsShiftKeyPressed(true);
        store->itemDrawing().createNewAnnotation({ 0, 0 });
        for (const QPointF point : { QPointF(10, 0), QPointF(20, 3) }) {
            clock.advance(1);
            store->itemDrawing().updateExistingAnnotation(point, gesture.isShiftKeyPressed());
        }
        // Makes sure there is an anchor to forget; without it the checks after the ending could
        // pass on a drag that never set one.
        ASSERT_TRUE(store->itemDrawing().drawingGesture().shiftStartPoint.has_value());
        ending.end();
        endEvent();
        EXPECT_FALSE(store->itemDrawing().drawingGesture().shiftStartPoint.has_value());
        EXPECT_FALSE(store->itemDrawing().drawingGesture().lastPoint.has_value());
        EXPECT_FALSE(store->itemDrawing().drawingGesture().shapeStartPoint.has_value());

        store->assignCurrentTool(AnnotationType::pen);
        store->itemDrawing().createNewAnnotation({ 500, 500 });
        // The repeated point lies at no distance from the fixed (530, 500), so it only moves the
        // loose end and the stroke stays at three points.
        for (const QPointF point : { QPointF(530, 500), QPointF(530, 500) }) {
            clock.advance(1);
            store->itemDrawing().updateExistingAnnotation(point, gesture.isShiftKeyPressed());
        }
        expectPointsNear(
            store->currentAnnotation()->points, { { 500, 500 }, { 530, 500 }, { 530, 500 } });
        store->itemDrawing().endAnnotation();
        endEvent();
    }
}

TEST_F(DrawingTest, OnePointItemsAreWidenedToAVisibleSize)
{
    // A pen dot is widened by 1 / zoom but by no more than 1: 0.25 at zoom 4, and 1 instead of 2
    // at zoom 0.5. Lines and arrows get 2 / zoom across and 1 / zoom down, which at zoom 2 is 1
    // and 0.5.
    const struct {
        AnnotationType tool;
        double zoom;
        std::vector<QPointF> expected;
    } cases[] = {
        { AnnotationType::pen, 4, { { 10, 20 }, { 10.25, 20 } } },
        { AnnotationType::pen, 0.5, { { 10, 20 }, { 11, 20 } } },
        { AnnotationType::line, 1, { { 10, 20 }, { 12, 21 } } },
        { AnnotationType::arrow, 2, { { 10, 20 }, { 11, 20.5 } } },
        // Boxes start with four points and are kept as they are.
        { AnnotationType::rectangle, 1, std::vector<QPointF>(4, QPointF(10, 20)) },
    };
    for (const auto& c : cases) {
        zoom.scale = c.zoom;
        // A path of one point is a press and a release without a move between them.
        const Annotation drawn = drag(c.tool, { { 10, 20 } });
        expectPointsNear(drawn.points, c.expected, rawValue(c.tool).toStdString());
    }
}

TEST_F(DrawingTest, ShiftMakesSquaresAndKeepsTheDragDirection)
{
    gesture.setIsShiftKeyPressed(true);
    // The longer side of the drag sets the square and each direction keeps its own sign. A drag to
    // (30, -10) gives a side of 30 going right and up, so the box starts at y = -30. A drag to
    // (-5, -20) gives 20 going left and up.
    const struct {
        QPointF end;
        QRectF square;
    } cases[] = {
        { { 30, -10 }, QRectF(0, -30, 30, 30) },
        { { 0, 10 }, QRectF(0, 0, 10, 10) }, // a difference of 0 counts as positive
        { { -5, -20 }, QRectF(-20, -20, 20, 20) },
    };
    for (const AnnotationType tool : { AnnotationType::rectangle, AnnotationType::circle }) {
        for (const auto& c : cases) {
            const Annotation drawn = drag(tool, { { 0, 0 }, c.end });
            const auto corners = RectRules::corners(c.square);
            expectPointsNear(
                drawn.points, { corners.begin(), corners.end() }, rawValue(tool).toStdString());
            EXPECT_EQ(drawn.bounds, c.square) << rawValue(tool).toStdString();
        }
    }
}

TEST_F(DrawingTest, ShiftTurnsLinesToFortyFiveDegrees)
{
    gesture.setIsShiftKeyPressed(true);
    const Annotation drawn = drag(AnnotationType::line, { { 0, 0 }, { 10, 9 } });
    // The drag of 10 by 9 lies at about 42 degrees and is turned to 45 at its full length of about
    // 13.45, so both coordinates become about 9.51.
    const double side = std::hypot(10.0, 9.0) / std::sqrt(2.0);
    expectPointsNear(drawn.points, { { 0, 0 }, { side, side } });
    EXPECT_NEAR(drawn.rotation, 45, 1e-9);

    gesture.setIsShiftKeyPressed(false);
    const Annotation free = drag(AnnotationType::arrow, { { 0, 0 }, { 0, -5 } });
    expectPointsNear(free.points, { { 0, 0 }, { 0, -5 } });
    // The y axis points down, so a line drawn straight up has a rotation of -90.
    EXPECT_NEAR(free.rotation, -90, 1e-9);
}

TEST_F(DrawingTest, NewRectanglesKeepFiveScreenPointsOfCornerRadius)
{
    // The radius is 5 / zoom rounded to a whole number, halves upwards: 2.5 becomes 3 at zoom 2,
    // 1.67 becomes 2 at zoom 3, 0.5 becomes 1 at zoom 10, and 0.1 becomes 0 at zoom 50.
    const struct {
        double zoom;
        double radius;
    } cases[] = { { 0.5, 10 }, { 1, 5 }, { 2, 3 }, { 3, 2 }, { 10, 1 }, { 50, 0 } };
    for (const auto& c : cases) {
        zoom.scale = c.zoom;
        EXPECT_EQ(drag(AnnotationType::rectangle, { { 0, 0 }, { 9, 9 } }).cornerRadius, c.radius)
            << "zoom " << c.zoom;
    }
    EXPECT_EQ(drag(AnnotationType::circle, { { 0, 0 }, { 9, 9 } }).cornerRadius, 0);
}

TEST_F(DrawingTest, NewItemsTakeTheNextNameAndTheCurrentStyle)
{
    Annotation first = makeRectangle(0, 0);
    first.name = "Rectangle 1";
    Annotation second = makeRectangle(20, 0);
    second.name = "Rectangle 2";
    store->setAnnotations({ first, second });
    store->setCurrentStrokeThickness(6);
    store->setIsFilled(false);

    const Annotation rectangle = drag(AnnotationType::rectangle, { { 0, 0 }, { 9, 9 } });
    EXPECT_EQ(rectangle.name, "Rectangle 3");
    EXPECT_EQ(rectangle.thickness, 6);
    EXPECT_FALSE(rectangle.filled);
    EXPECT_EQ(rectangle.borderStyle, store->currentStyle());
    // An unfilled item gets a clear fill and not the current style, which goes to the border
    // alone.
    EXPECT_EQ(rectangle.fillStyle, ColorStyle(Color::clear()));

    store->setIsFilled(true);
    const Annotation snip = drag(AnnotationType::snip, { { 0, 0 }, { 9, 9 } });
    // Numbers are counted for each name, so the rectangles already on the board do not push the
    // first image beyond 1.
    EXPECT_EQ(snip.name, "Image 1");
    // A snip ignores the current thickness of 6 and has its own.
    EXPECT_EQ(snip.thickness, 0.5);
    EXPECT_TRUE(snip.filled);
    EXPECT_EQ(snip.fillStyle, store->currentStyle());
}

TEST_F(DrawingTest, ItemBeingDrawnStaysOffTheBoardUntilRelease)
{
    store->assignCurrentTool(AnnotationType::rectangle);
    store->itemDrawing().createNewAnnotation({ 5, 5 });
    // This refers to the item inside the store, so its starting state is checked here, before the
    // update below changes the same object.
    const Annotation& started = *store->currentAnnotation();
    expectPointsNear(started.points, std::vector<QPointF>(4, QPointF(5, 5)));
    EXPECT_EQ(started.bounds, QRectF(5, 5, 0, 0));
    store->itemDrawing().updateExistingAnnotation({ 25, 15 }, gesture.isShiftKeyPressed());
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(store->currentAnnotation()->bounds, QRectF(5, 5, 20, 10));
    EXPECT_EQ(store->currentAnnotation()->obbPoints.size(), 4u);

    store->itemDrawing().endAnnotation();
    EXPECT_FALSE(store->currentAnnotation().has_value());
    EXPECT_FALSE(store->itemDrawing().drawingGesture().shapeStartPoint.has_value());
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(store->annotations()[0].bounds, QRectF(5, 5, 20, 10));
}

// Drawing replaces the selection without selecting the new item, and the commit is one step:
// undo restores the board exactly, redo brings the same item back, undo again removes it.
TEST_F(DrawingTest, DrawingClearsTheSelectionAndCommitsAsOneStep)
{
    const Annotation existing = makeRectangle(50, 50);
    store->setAnnotations({ existing });
    store->setSelectedAnnotations({ existing.id });
    // Clears the steps of the setup, so that the last check can show that the drawing left exactly
    // one.
    undoManager.removeAllActions(store.get());
    const std::vector<Annotation> before = store->annotations();
    // Forgets the saves that the setup asked for, so that the count below belongs to the drawing.
    saves->requests.clear();

    const Annotation drawn = drag(AnnotationType::pen, { { 0, 0 }, { 10, 0 }, { 20, 5 } });
    EXPECT_TRUE(store->selectedAnnotations().isEmpty());
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF());
    ASSERT_EQ(store->annotations().size(), 2u);
    EXPECT_EQ(store->annotations()[1].id, drawn.id);
    EXPECT_GE(saveRequests(), 1u);
    const std::vector<Annotation> after = store->annotations();

    store->undo();
    EXPECT_EQ(store->annotations(), before);
    store->redo();
    EXPECT_EQ(store->annotations(), after);
    store->undo();
    EXPECT_EQ(store->annotations(), before);
    // Dropping the selection at the press must therefore not have registered a step of its own.
    EXPECT_FALSE(undoManager.canUndo()); // the drawing was the one step
}

TEST_F(DrawingTest, SnapFinderPlacesPointsAndPublishesItsGuides)
{
    store->itemDrawing().setSnapPositionFinder(std::make_shared<ShiftingSnapFinder>());

    store->assignCurrentTool(AnnotationType::line);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    // The guide from the press is published at once. The one from the drag then replaces it and is
    // not added to it, so there is one guide each time.
    ASSERT_EQ(store->activeSnapGuides().size(), 1u);
    EXPECT_EQ(store->activeSnapGuides()[0].position, 1);
    store->itemDrawing().updateExistingAnnotation({ 110, 0 }, gesture.isShiftKeyPressed());
    // The press at (0, 0) was moved to (100, 0) and the dragged end from (110, 0) to (110, 50);
    // the start is not snapped again during the drag.
    expectPointsNear(store->currentAnnotation()->points, { { 100, 0 }, { 110, 50 } });
    ASSERT_EQ(store->activeSnapGuides().size(), 1u);
    EXPECT_EQ(store->activeSnapGuides()[0].position, 4);
    store->itemDrawing().endAnnotation();
    EXPECT_TRUE(store->activeSnapGuides().empty());

    store->assignCurrentTool(AnnotationType::rectangle);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    // The gesture keeps the snapped press, so the box is measured from (100, 0). With the end
    // moved to (120, 50) it becomes 20 by 50.
    EXPECT_EQ(*store->itemDrawing().drawingGesture().shapeStartPoint, QPointF(100, 0));
    store->itemDrawing().updateExistingAnnotation({ 120, 0 }, gesture.isShiftKeyPressed());
    EXPECT_EQ(store->currentAnnotation()->bounds, QRectF(100, 0, 20, 50));
    store->itemDrawing().endAnnotation();

    // The pen never snaps and clears the guides.
    store->assignCurrentTool(AnnotationType::pen);
    store->itemDrawing().createNewAnnotation({ 0, 0 });
    EXPECT_TRUE(store->activeSnapGuides().empty());
    expectPointsNear(store->currentAnnotation()->points, { { 0, 0 } });
}

TEST_F(DrawingTest, ReleaseWithoutADrawingCommitsNothing)
{
    StoreLog log;
    // A release can come after the drawing has already been dropped, so it has to be harmless: a
    // log entry, no item and no undo step.
    store->itemDrawing().endAnnotation();
    endEvent();

    EXPECT_TRUE(log.contains("endAnnotation called but no current annotation"));
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(DrawingTest, PenUpdateWithoutADrawingOnlyNotesTheTime)
{
    store->assignCurrentTool(AnnotationType::pen);
    store->itemDrawing().updateExistingAnnotation({ 5, 5 }, gesture.isShiftKeyPressed());
    EXPECT_FALSE(store->currentAnnotation().has_value());
    // The time is noted even though there is no stroke to add a point to.
    EXPECT_EQ(store->itemDrawing().drawingGesture().lastPointTimestamp, clock.uptime());
    EXPECT_TRUE(store->annotations().empty());
}

// A drag of a tool that draws nothing must not leave an invisible item on the board, nor an
// undo step that would take it away instead of undoing what the user did.
TEST_F(DrawingTest, ToolDragsLeaveNoItemBehind)
{
    for (const AnnotationType tool : { AnnotationType::eraser, AnnotationType::move }) {
        drag(tool, { { 0, 0 }, { 10, 10 } });
        EXPECT_TRUE(store->annotations().empty()) << rawValue(tool).toStdString();
        EXPECT_FALSE(store->currentAnnotation().has_value());
    }
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(DrawingTest, EraserDragsEraseWhatThePointerCrosses)
{
    const Annotation crossed = makeAnnotation(AnnotationType::line, { { 0, 10 }, { 20, 10 } });
    const Annotation missed = makeAnnotation(AnnotationType::line, { { 0, 90 }, { 20, 90 } });
    store->setAnnotations({ crossed, missed });
    undoManager.removeAllActions(store.get());

    // The press at (50, 50) touches neither line; the move to (10, 10) lands on the upper one.
    drag(AnnotationType::eraser, { { 50, 50 }, { 10, 10 } });
    EXPECT_EQ(ids(), std::vector<QUuid> { missed.id });
    store->undo(); // the erasing, not an item of the eraser's own
    // The erased line returns to its old place before the other one and not to the end.
    EXPECT_EQ(ids(), (std::vector<QUuid> { crossed.id, missed.id }));
}

// The eraser's reach is in canvas points: a thin stroke is erased within 4 of it at any zoom.
TEST_F(DrawingTest, EraserReachDoesNotChangeWithTheZoom)
{
    const Annotation stroke = makeAnnotation(AnnotationType::pen, { { 0, 10 }, { 100, 10 } });
    for (const double scale : { 0.25, 1.0, 4.0 }) {
        SCOPED_TRACE("zoom " + std::to_string(scale));
        zoom.scale = scale;
        Annotation thin = stroke;
        thin.thickness = 2;
        // Puts the stroke back for each zoom, since the pass before has erased it.
        store->setAnnotations({ thin });
        // The near miss comes first, because a hit would leave nothing to miss. It is 4.01 from
        // the line at y = 10, while the next call is exactly 4 away, which still counts as a hit.
        ItemRemoval(*store).handleEraserAnnotation({ 50, 14.01 });
        endEvent();
        EXPECT_EQ(store->annotations().size(), 1u);
        ItemRemoval(*store).handleEraserAnnotation({ 50, 14 });
        endEvent();
        EXPECT_TRUE(store->annotations().empty());
    }
}

} // namespace
