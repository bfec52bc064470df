/*
 * Runs resize drags on selected annotations through the store and checks handle hits, resized
 * items, undo and the snapping of moved edges. A drag of the selection first puts a handle into
 * the shared gesture, then goes through startResizing(), handleResize() and endResizing(), and the
 * result is read back from the store by the item's id. Modifier keys set on the gesture stay set
 * until a test clears them, so they carry over from one drag to the next within a test. The
 * snapping tests share a fixed 100 × 100 box and mostly ask for the snapped displacement directly;
 * the last one runs it through a real drag.
 */
#include "AnnotationManagerEditTestSupport.h"

#include "appstate/JsonCodec.h"
#include "appstate/SerializableAnnotation.h"
#include "store/InteractionState.h"
#include "store/SelectionGeometry.h"
#include "store/SelectionValueSetters.h"

#include <QWindow>

#include <cmath>
#include <functional>
#include <string>

namespace {

bool isFinite(QPointF point)
{
    // std::isfinite() is false for NaN as well as for both infinities, so one test per coordinate
    // covers them all.
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Every number of the item that reaches the saved file is finite.
bool hasOnlyFiniteNumbers(const Annotation& annotation)
{
    // Empty point lists pass; such an item is judged by its box and its single values alone.
    for (QPointF point : annotation.points) {
        if (!isFinite(point))
            return false;
    }
    for (QPointF point : annotation.obbPoints) {
        if (!isFinite(point))
            return false;
    }
    const QRectF box = annotation.bounds;
    return std::isfinite(box.x()) && std::isfinite(box.y()) && std::isfinite(box.width())
        && std::isfinite(box.height()) && std::isfinite(annotation.thickness)
        && std::isfinite(annotation.cornerRadius) && std::isfinite(annotation.rotation);
}

Annotation makeLine(QPointF start, QPointF end)
{
    Annotation line = makeAnnotation(AnnotationType::line, { start, end });
    // The angle is in degrees and follows the direction from start to end. For a line without
    // length atan2(0, 0) gives 0, so the starting item is finite even then.
    line.rotation = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / M_PI;
    return line;
}

class ResizeTest : public AnnotationManagerTest {
protected:
    // The handles answer only under a fitting tool: with the pen the hit test finds none, so every
    // test starts from the move tool.
    ResizeTest() { store->assignCurrentTool(AnnotationType::move); }

    // Puts the items on the board, selects them and forgets the history.
    void place(const std::vector<Annotation>& items)
    {
        // The items go in before they are selected by id, and the history is cleared last. A later
        // canUndo() or undo() therefore speaks only of what the test itself did, not of this
        // preparation.
        store->setAnnotations(items);
        QSet<QUuid> selected;
        for (const Annotation& item : items)
            selected.insert(item.id);
        store->setSelectedAnnotations(selected);
        undoManager.removeAllActions(store.get());
    }

    // One whole resize drag by the handle, ending with the given displacement.
    void resize(ResizeHandle handle, QPointF translation)
    {
        // The handle has to be set before every drag, because endResizing() puts it back to none.
        // startResizing() receives only a point and the gesture, so the gesture is what carries
        // the handle.
        gesture.setCurrentResizeHandle(handle);
        store->selectionGeometry().startResizing({}, gesture);
        // The displacement counts from the start of the drag, not from the previous step, so a
        // single call is enough to reach the end state of a longer drag.
        store->selectionGeometry().handleResize(translation, gesture);
        store->selectionGeometry().endResizing(gesture);
        endEvent();
    }

    const Annotation& item(const Annotation& original) const
    {
        // The id must be in the store, since the index is dereferenced unchecked. The result is a
        // reference, so a test that needs the value after a later undo or redo copies it first.
        return store->annotations()[size_t(*store->indexOfAnnotation(original.id))];
    }
};

TEST_F(ResizeTest, HandlesAreEightScreenPointsWideAtAnyZoom)
{
    place({ makeRectangle(0, 0, 100, 50) });
    // Eight screen points are 4 to each side of an edge, and 4 / 2 = 2 on the canvas. The limit
    // itself still counts: (102, 52) is exactly 2 from the corner on both axes and hits, while
    // 102.01 misses.
    storeZoom.scale = 2; // handles reach 2 canvas points
    EXPECT_EQ(
        store->selectionGeometry().getResizeHandleAtPoint({ 102, 52 }), ResizeHandle::bottomRight);
    EXPECT_EQ(
        store->selectionGeometry().getResizeHandleAtPoint({ 102.01, 52 }), ResizeHandle::none);
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ -2, -2 }), ResizeHandle::topLeft);
    // One point inside the left edge and one point below the bottom edge both hit: the reach goes
    // to either side of an edge. The middle of the box, 25 from the nearest edge, hits nothing.
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ 1, 25 }), ResizeHandle::left);
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ 50, 51 }), ResizeHandle::bottom);
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ 50, 25 }), ResizeHandle::none);

    // The point (100, 50) is the bottom-right corner itself, so only the mode can be the reason
    // for none. The mode is switched off again before the tool changes, so that the second check
    // depends on the tool alone.
    store->setIsPresentationModeEnabled(true);
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ 100, 50 }), ResizeHandle::none);
    store->setIsPresentationModeEnabled(false);
    store->assignCurrentTool(AnnotationType::pen);
    EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint({ 100, 50 }), ResizeHandle::none);
}

TEST_F(ResizeTest, ALoneLineOffersItsEndPointsAsHandles)
{
    // The start answers as topLeft and the end as bottomRight. The reach is measured per axis and
    // not as a straight distance: (-4, 4) is about 5.7 from the start but 4 on each axis, and
    // hits. The middle of the line offers no edge handle, unlike a rectangle's side.
    place({ makeLine({ 0, 0 }, { 100, 0 }) });
    const struct {
        QPointF point;
        ResizeHandle expected;
    } cases[] = {
        { { 103, 3 }, ResizeHandle::bottomRight },
        { { -4, 4 }, ResizeHandle::topLeft },
        { { 105, 0 }, ResizeHandle::none },
        { { 50, 0 }, ResizeHandle::none },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store->selectionGeometry().getResizeHandleAtPoint(c.point), c.expected)
            << c.point.x() << ", " << c.point.y();
    }
}

TEST_F(ResizeTest, RightHandleScalesAndMirrorsAboutTheLeftEdge)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 40);
    place({ rectangle });
    // The left edge at 0 stays fixed and the width goes from 100 to 150, a factor of 1.5.
    resize(ResizeHandle::right, { 50, 0 });
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 0, 150, 40));
    EXPECT_FALSE(item(rectangle).isFlippedHorizontally);

    store->undo();
    // The second drag needs the rectangle selected and back at its first size: its factor is (100
    // - 150) / 100, counted from a width of 100 and not from the 150 of the first drag.
    store->setSelectedAnnotations({ rectangle.id });
    resize(ResizeHandle::right, { -150, 0 }); // a factor of -0.5
    // A negative factor does not leave a negative width: the box lies on the other side of the
    // fixed edge, from -50 to 0, and the mirroring is kept in the flag instead.
    EXPECT_EQ(item(rectangle).bounds, QRectF(-50, 0, 50, 40));
    EXPECT_TRUE(item(rectangle).isFlippedHorizontally);
    EXPECT_FALSE(item(rectangle).isFlippedVertically);
}

TEST_F(ResizeTest, ShiftOnACornerGivesBothAxesTheLargerFactorWithTheirSigns)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 100);
    place({ rectangle });
    gesture.setIsShiftKeyPressed(true);
    // The width becomes 100 + 20 = 120, and the top edge moves down by 150, past the bottom edge,
    // leaving 100 - 150 = -50. The fixed corner is the bottom left at (0, 100), so the mirrored
    // box hangs below it, from y = 100 to 220.
    resize(ResizeHandle::topRight, { 20, 150 }); // factors (1.2, -0.5) become (1.2, -1.2)
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 100, 120, 120));
    EXPECT_FALSE(item(rectangle).isFlippedHorizontally);
    EXPECT_TRUE(item(rectangle).isFlippedVertically);
}

TEST_F(ResizeTest, ControlScalesStrokeWidthsAndReleasingItRestoresThem)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 100);
    place({ rectangle });
    gesture.setIsControlKeyPressed(true);
    gesture.setCurrentResizeHandle(ResizeHandle::bottomRight);
    store->selectionGeometry().startResizing({}, gesture);
    // Only the width is dragged, to a factor of 2, yet Control applies it to both axes and to the
    // stroke: 4 becomes 8 and the height becomes 200.
    store->selectionGeometry().handleResize({ 100, 0 }, gesture);
    EXPECT_DOUBLE_EQ(item(rectangle).thickness, 8);
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 0, 200, 200));
    gesture.setIsControlKeyPressed(false);
    // The same displacement without Control gives the plain result, because each step starts from
    // the items as they were when the drag began. Working on from the previous step would keep the
    // thickness of 8 and the height of 200.
    store->selectionGeometry().handleResize({ 100, 0 }, gesture);
    EXPECT_DOUBLE_EQ(item(rectangle).thickness, 4);
    EXPECT_EQ(item(rectangle).bounds, QRectF(0, 0, 200, 100));
    store->selectionGeometry().endResizing(gesture);
}

TEST_F(ResizeTest, LineEndsMoveAloneWithShiftStepsAndControlWidths)
{
    const Annotation line = makeLine({ 0, 0 }, { 100, 0 });
    place({ line });
    gesture.setIsControlKeyPressed(true);
    // Only the end moves. The length grows from 100 to 150, and with Control that ratio scales the
    // width.
    resize(ResizeHandle::bottomRight, { 50, 0 });
    EXPECT_EQ(item(line).points, (std::vector<QPointF> { { 0, 0 }, { 150, 0 } }));
    EXPECT_DOUBLE_EQ(item(line).thickness, 6); // 1.5 times 4

    store->undo();
    gesture.setIsControlKeyPressed(false);
    gesture.setIsShiftKeyPressed(true);
    // Shift turns the direction but keeps the dragged length, about 80.6, so the end lands
    // straight below the start.
    resize(ResizeHandle::bottomRight, { -90, 80 }); // towards (10, 80), 83 degrees: turned to 90
    // The turned end comes from floating-point trigonometry, where the cosine of 90 degrees need
    // not be exactly 0, hence the small tolerance.
    EXPECT_NEAR(item(line).points[1].x(), 0, 1e-9);
    EXPECT_NEAR(item(line).points[1].y(), std::hypot(10, 80), 1e-9);
    EXPECT_DOUBLE_EQ(item(line).rotation, 90);
    EXPECT_DOUBLE_EQ(item(line).thickness, 4);

    store->undo();
    gesture.setIsShiftKeyPressed(false);
    // This handle moves the start and leaves the end at (100, 0). The y axis points down, so a
    // line running upwards has the angle -90.
    resize(ResizeHandle::topLeft, { 100, 50 }); // the start now lies below the end
    EXPECT_EQ(item(line).points, (std::vector<QPointF> { { 100, 50 }, { 100, 0 } }));
    EXPECT_DOUBLE_EQ(item(line).rotation, -90);
}

TEST_F(ResizeTest, AControlDragOfALineWithoutLengthKeepsItsWidth)
{
    // The new length is 50 and the old one 0, so the ratio that Control would apply to the width
    // does not exist. The width has to stay 4 instead of becoming infinite or NaN.
    const Annotation line = makeLine({ 10, 10 }, { 10, 10 });
    place({ line });
    gesture.setIsControlKeyPressed(true);
    resize(ResizeHandle::bottomRight, { 30, 40 });
    EXPECT_DOUBLE_EQ(item(line).thickness, 4);
    EXPECT_TRUE(hasOnlyFiniteNumbers(item(line)));
}

// A flat selection has no height to scale: that axis stays as it is and nothing that is not a
// number reaches the items or what is saved of them.
TEST_F(ResizeTest, AFlatSelectionKeepsItsFlatAxisUnscaled)
{
    const Annotation pen
        = makeAnnotation(AnnotationType::pen, { { 0, 20 }, { 50, 20 }, { 100, 20 } });
    // Two lines at the same height make a flat selection of several items. A lone line would not
    // do here, because its handles move its end points instead of scaling a box.
    const Annotation lineA = makeLine({ 0, 60 }, { 40, 60 });
    const Annotation lineB = makeLine({ 60, 60 }, { 100, 60 });
    const std::vector<std::vector<Annotation>> selections = { { pen }, { lineA, lineB } };
    // Left and right are left out because they do not move a horizontal edge. These six do, and
    // would divide by a height of 0.
    const ResizeHandle handles[] = { ResizeHandle::top, ResizeHandle::bottom, ResizeHandle::topLeft,
        ResizeHandle::topRight, ResizeHandle::bottomLeft, ResizeHandle::bottomRight };
    for (const std::vector<Annotation>& selection : selections) {
        for (ResizeHandle handle : handles) {
            // Shift matters here because it gives both axes one common factor, so an undefined
            // vertical factor could spread to the horizontal one.
            for (bool proportional : { false, true }) {
                // Placing the items again restores the originals, so no combination builds on the
                // result of the one before.
                place(selection);
                gesture.setIsShiftKeyPressed(proportional);
                resize(handle, { 30, 30 });
                const std::string context = caseName(handle).toStdString()
                    + (proportional ? " with Shift" : "") + ", " + std::to_string(selection.size())
                    + " items";
                for (const Annotation& original : selection) {
                    const Annotation& resized = item(original);
                    EXPECT_TRUE(hasOnlyFiniteNumbers(resized)) << context;
                    for (size_t i = 0; i < resized.points.size(); ++i)
                        EXPECT_DOUBLE_EQ(resized.points[i].y(), original.points[i].y()) << context;
                    // JSON has no notation for NaN or infinity. The search for null catches such a
                    // number if it was written as null, even in a field that the check above does
                    // not look at.
                    const QByteArray saved = encodeJson(toSerializable(resized)).value();
                    EXPECT_FALSE(saved.contains("null")) << context << ": " << saved.constData();
                }
            }
        }
    }
}

TEST_F(ResizeTest, ATextBoxIsResizedAndGetsASetWidth)
{
    const Annotation text = makeText(store->textMeasurer(), { 0, 0 }, QStringLiteral("Hello"), 20);
    const QRectF before = text.bounds;
    place({ text });
    // Moving the right edge by the full width doubles the box. Without Control only the wrapping
    // width is set; the font size stays at 20.
    resize(ResizeHandle::right, { before.width(), 0 });
    const Annotation& resized = item(text);
    EXPECT_DOUBLE_EQ(resized.bounds.width(), 2 * before.width());
    ASSERT_TRUE(resized.textProperties->width.has_value());
    EXPECT_DOUBLE_EQ(*resized.textProperties->width, 2 * before.width());
    EXPECT_DOUBLE_EQ(resized.textProperties->fontSize, 20);

    store->undo();
    store->setSelectedAnnotations({ text.id });
    // With Control the text itself is scaled, from 20 to 40, and a width that was not set stays
    // unset.
    gesture.setIsControlKeyPressed(true);
    resize(ResizeHandle::right, { before.width(), 0 });
    EXPECT_DOUBLE_EQ(item(text).textProperties->fontSize, 40);
    EXPECT_FALSE(item(text).textProperties->width.has_value()); // it had none to scale
}

// Every way of changing a text's width leaves a text of automatic height as high as its text
// wrapped at the new width, through undo and redo.
TEST_F(ResizeTest, AnAutomaticHeightFollowsTheWrapOnEveryWidthChange)
{
    using Change = std::function<void(const Annotation&)>;
    const auto handle = [this](ResizeHandle which, QPointF by, bool control) -> Change {
        // The arguments are captured by value, because the change runs later, in the loop over the
        // cases, when the call that made it has long returned.
        return [this, which, by, control](const Annotation&) {
            gesture.setIsControlKeyPressed(control);
            resize(which, by);
            // The gesture is shared by all cases, so Control has to be released or it would affect
            // the next one.
            gesture.setIsControlKeyPressed(false);
        };
    };
    const struct {
        const char* name;
        double rotation;
        bool withRectangle;
        bool wraps; // narrower at the same font size: onto more lines
        Change change;
    } cases[] = {
        { "the right handle", 0, false, true, handle(ResizeHandle::right, { -90, 0 }, false) },
        { "the bottom-right corner across", 0, false, true,
            handle(ResizeHandle::bottomRight, { -90, 0 }, false) },
        { "the left handle of a mirrored drag", 0, false, true,
            handle(ResizeHandle::left, { 250, 0 }, false) },
        { "Control on the right handle", 0, false, false,
            handle(ResizeHandle::right, { -60, 0 }, true) },
        { "the right handle of two items", 0, true, true,
            handle(ResizeHandle::right, { -90, 0 }, false) },
        { "a turned text's own side handle", 30, false, true,
            [this](const Annotation& text) {
                // A turned text is resized by its own handle, which is passed along with its id
                // and not taken from the selection's box. The drag still ends through the same
                // endResizing().
                store->selectionGeometry().startAnnotationResize(
                    { text.id, ResizeHandle::right }, { 0, 0 }, gesture);
                // This is 90 backwards along the text's own direction, turned by 30 degrees: about
                // (-77.9, -45).
                store->selectionGeometry().handleAnnotationResize(
                    { -90 * std::cos(M_PI / 6), -90 * std::sin(M_PI / 6) }, gesture);
                store->selectionGeometry().endResizing(gesture);
                endEvent();
            } },
        { "the width field", 0, false, true,
            [this](const Annotation&) {
                store->selectionValueSetters().setSelectionWidth(84, std::nullopt, false);
                endEvent();
            } },
        { "scaling down", 0, false, false,
            [this](const Annotation&) {
                // Scaling shrinks the font size and the set width together, so narrowing alone is
                // no reason for more lines, and only the match of height and wrapped text is
                // checked.
                store->selectionGeometry().scaleSelectedAnnotations(0.5);
                endEvent();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        undoManager.removeAllActions(store.get());
        Annotation text
            = makeText(store->textMeasurer(), { 100, 100 }, QStringLiteral("Alpha beta gamma"), 20);
        // Without a set width, scaling would leave it unset and the checks below could not read
        // it. The height stays unset, which is what makes it follow the wrapping.
        text.textProperties->width = text.bounds.width(); // one line, automatic height
        text.rotation = c.rotation;
        // The corner points are worked out from the item, so they have to come after the rotation
        // is set.
        text.obbPoints = calculateOBBPoints(text);
        normalizeTextAnchorPoint(text);
        std::vector<Annotation> items { text };
        if (c.withRectangle)
            items.push_back(makeRectangle(100, 200, text.bounds.width(), 40));
        // The second item has the text's width, so the drag runs through the handling of several
        // items.
        place(items);
        const double oneLine = text.bounds.height();

        c.change(text);
        // This has to be a copy: undo changes the stored item, and redo is then compared with this
        // state.
        const Annotation after = item(text);
        ASSERT_TRUE(after.textProperties->width.has_value());
        EXPECT_FALSE(after.textProperties->height.has_value());
        // The expected height is measured afresh from the resulting text properties, independently
        // of the drag. Only the height is used, so measuring at the origin does no harm.
        const double wrapped = calculateTextBounds(
            store->textMeasurer(), QPointF(), *after.textProperties, false, false)
                                   .height();
        if (c.wraps)
            EXPECT_GT(wrapped, oneLine);
        EXPECT_DOUBLE_EQ(after.bounds.height(), wrapped);
        // The sign of the box's width is ignored, but the set width itself must not be negative.
        EXPECT_DOUBLE_EQ(std::abs(after.bounds.width()), *after.textProperties->width);

        store->undo();
        EXPECT_EQ(item(text).bounds, text.bounds);
        store->redo();
        EXPECT_EQ(item(text), after);
    }
}

TEST_F(ResizeTest, PressAndReleaseOnAHandleIsOneResizeStep)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 40);
    place({ rectangle });
    const std::vector<Annotation> before = store->annotations();
    // The log has to exist before the drag so that it can collect its messages.
    StoreLog log;
    // Without any movement the items stay equal, but the press and release still leave exactly one
    // undo step.
    resize(ResizeHandle::right, { 0, 0 });
    EXPECT_TRUE(log.contains(QStringLiteral("Starting resize operation with handle: right")));
    EXPECT_TRUE(log.contains(QStringLiteral("resize")));
    // Once the drag is over nothing of it may remain: neither the handle, nor the starting box,
    // nor the copies of the original items.
    EXPECT_FALSE(gesture.isResizing());
    EXPECT_EQ(gesture.currentResizeHandle(), ResizeHandle::none);
    EXPECT_FALSE(store->selectionGeometry().initialResizeRect().has_value());
    EXPECT_TRUE(store->interaction().originalAnnotations().empty());
    ASSERT_TRUE(undoManager.canUndo());
    store->undo();
    EXPECT_EQ(store->annotations(), before);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(ResizeTest, AWholeDragUndoesAndRedoesAsOneStep)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 40);
    place({ rectangle });
    gesture.setCurrentResizeHandle(ResizeHandle::bottomRight);
    store->selectionGeometry().startResizing({}, gesture);
    for (int step = 1; step <= 5; ++step) {
        // The displacements run from (10, 5) to (50, 25) and do not add up: the box ends at 100 +
        // 50 by 40 + 25. The events end between the steps, yet one undo takes back the whole drag.
        store->selectionGeometry().handleResize({ 10.0 * step, 5.0 * step }, gesture);
        endEvent();
    }
    store->selectionGeometry().endResizing(gesture);
    endEvent();
    const Annotation after = item(rectangle);
    EXPECT_EQ(after.bounds, QRectF(0, 0, 150, 65));
    store->undo();
    EXPECT_EQ(item(rectangle).bounds, rectangle.bounds);
    EXPECT_FALSE(undoManager.canUndo());
    store->redo();
    EXPECT_EQ(item(rectangle), after);
}

TEST_F(ResizeTest, StepsOutsideADragAndEndsWithoutOneChangeNothing)
{
    const Annotation rectangle = makeRectangle(0, 0, 100, 40);
    place({ rectangle });
    const int shapes = store->shapeNeedsUpdateCounter();
    // No drag was started, so the step is dropped before it can even ask for a redraw.
    store->selectionGeometry().handleResize({ 50, 50 }, gesture);
    EXPECT_EQ(store->shapeNeedsUpdateCounter(), shapes);
    // Ending without a start still raises the update counter once, but leaves the items and the
    // history alone.
    store->selectionGeometry().endResizing(gesture);
    EXPECT_EQ(store->shapeNeedsUpdateCounter(), shapes + 1);
    EXPECT_EQ(item(rectangle), rectangle);
    EXPECT_FALSE(undoManager.canUndo());

    gesture.setCurrentResizeHandle(ResizeHandle::right);
    store->selectionGeometry().startResizing({}, gesture);
    // Displacements that are not finite are ignored in the middle of a drag as well; the item
    // keeps its last state.
    store->selectionGeometry().handleResize({ std::nan(""), 0 }, gesture);
    store->selectionGeometry().handleResize({ INFINITY, 0 }, gesture);
    EXPECT_EQ(item(rectangle), rectangle);
    store->selectionGeometry().endResizing(gesture);
}

// ---- Snapping of the moved edges ----

class ResizeSnapTest : public ResizeTest {
protected:
    // A selected 100 × 100 box at the origin and unselected items around it.
    void placeWithOthers(const std::vector<Annotation>& others)
    {
        // The box has to be the first item, because the selection below takes its id from the
        // front of the list.
        std::vector<Annotation> items { makeRectangle(0, 0, 100, 100) };
        items.insert(items.end(), others.begin(), others.end());
        store->setAnnotations(items);
        store->setSelectedAnnotations({ items.front().id });
    }
};

TEST_F(ResizeSnapTest, EachEdgeSnapsToTheNearestCandidate)
{
    // The right edge at 110 lies 2 from the first item's left edge and 1 from the second's
    // right edge.
    placeWithOthers({ makeRectangle(112, 300, 10, 10), makeRectangle(99, 400, 10, 10) });
    const SnapPosition snapped = store->selectionGeometry().findSnapPositionForResize(
        ResizeHandle::right, { 10, 0 }, gesture);
    // The point is the corrected displacement, not a position: 10 becomes 9, so that the right
    // edge lands on 109.
    EXPECT_EQ(snapped.point, QPointF(9, 0));
    ASSERT_EQ(snapped.guides.size(), 1u);
    EXPECT_FALSE(snapped.guides[0].isHorizontal);
    EXPECT_DOUBLE_EQ(snapped.guides[0].position, 109);
    // It spans the resized box, not the far item.
    EXPECT_DOUBLE_EQ(snapped.guides[0].startPoint, -20);
    // The guide reaches 20 beyond the box at either end, whose height runs from 0 to 100.
    EXPECT_DOUBLE_EQ(snapped.guides[0].endPoint, 120);
}

TEST_F(ResizeSnapTest, OnEqualDistanceTheFirstCandidateStays)
{
    // The centre of this item is at -7, exactly where the first check puts the left edge, yet the
    // edge snaps to -10. So the centres of other items are not candidates.
    placeWithOthers({ makeRectangle(-10, 300, 6, 10) }); // edges -10 and -4
    // The left edge moved to -7 lies 3 from both: the item's left edge, tested first, stays.
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::left, { -7, 0 }, gesture)
                  .point,
        QPointF(-10, 0));
    // Moved to -9 it lies 1 from -10 and 5 from -4; to -3.5 it lies 0.5 from -4.
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::left, { -9, 0 }, gesture)
                  .point,
        QPointF(-10, 0));
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::left, { -3.5, 0 }, gesture)
                  .point,
        QPointF(-4, 0));
    // Exactly 5 away is not within reach.
    placeWithOthers({ makeRectangle(-20, 300, 15, 10) }); // right edge -5
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::left, { 0, 0 }, gesture)
                  .point,
        QPointF(0, 0));
}

TEST_F(ResizeSnapTest, ACornerSnapsItsTwoEdgesApartWithTheVerticalGuideFirst)
{
    // The left edge at 0 is 3 from the item's right edge and the top edge is 2 from its bottom
    // edge. Each axis is corrected by its own distance, and each gets its own guide.
    placeWithOthers({ makeRectangle(-203, -202, 200, 200) }); // right -3, bottom -2
    const SnapPosition snapped = store->selectionGeometry().findSnapPositionForResize(
        ResizeHandle::topLeft, { 0, 0 }, gesture);
    EXPECT_EQ(snapped.point, QPointF(-3, -2));
    ASSERT_EQ(snapped.guides.size(), 2u);
    EXPECT_FALSE(snapped.guides[0].isHorizontal);
    EXPECT_TRUE(snapped.guides[1].isHorizontal);
}

TEST_F(ResizeSnapTest, TheWindowCentreWinsOnlyWhenStrictlyNearer)
{
    QWindow window;
    window.resize(206, 800); // its centre x is 103, 3 right of the box's right edge
    store->setScreenCapture(nullptr, &window);
    // This item is far out of reach, so the window's centre is the only candidate left.
    placeWithOthers({ makeRectangle(300, 300, 10, 10) });
    const SnapPosition toCentre = store->selectionGeometry().findSnapPositionForResize(
        ResizeHandle::right, { 0, 0 }, gesture);
    EXPECT_EQ(toCentre.point, QPointF(3, 0));
    ASSERT_EQ(toCentre.guides.size(), 1u);
    EXPECT_DOUBLE_EQ(toCentre.guides[0].position, 103);

    // Now both lie 3 away, the centre at 103 and the item's edge at 97. On a tie the item's edge
    // wins.
    placeWithOthers({ makeRectangle(97, 300, 10, 10) }); // its left edge 3 left of the box's
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::right, { 0, 0 }, gesture)
                  .point,
        QPointF(-3, 0));
    // The window is local to the test and is destroyed before the fixture's store, so the store
    // must let go of it here.
    store->setScreenCapture(nullptr, nullptr);
}

TEST_F(ResizeSnapTest, CommandOrDisabledGuidesSuspendIt)
{
    placeWithOthers({ makeRectangle(102, 300, 10, 10) });
    EXPECT_EQ(store->selectionGeometry()
                  .findSnapPositionForResize(ResizeHandle::right, { 0, 0 }, gesture)
                  .point,
        QPointF(2, 0));
    // The item is still 2 away and would attract the edge, but with Command the displacement comes
    // back as given and without guides.
    gesture.setIsCommandKeyPressed(true);
    const SnapPosition suspended = store->selectionGeometry().findSnapPositionForResize(
        ResizeHandle::right, { 0, 0 }, gesture);
    EXPECT_EQ(suspended.point, QPointF(0, 0));
    EXPECT_TRUE(suspended.guides.empty());
    // Command is released first, so that the missing guides below can only come from the setting.
    gesture.setIsCommandKeyPressed(false);
    store->setAreSnapGuidesEnabled(false);
    EXPECT_TRUE(store->selectionGeometry()
                    .findSnapPositionForResize(ResizeHandle::right, { 0, 0 }, gesture)
                    .guides.empty());
}

TEST_F(ResizeSnapTest, ADragSnapsAndShowsItsGuidesUntilItEnds)
{
    placeWithOthers({ makeRectangle(152, 300, 10, 10) });
    const QUuid selected = store->annotations().front().id;
    gesture.setCurrentResizeHandle(ResizeHandle::right);
    store->selectionGeometry().startResizing({}, gesture);
    // The edge is dragged to 150, 2 short of the item's left edge at 152. The step applies the
    // snapped displacement to the box, so the width becomes 152.
    store->selectionGeometry().handleResize({ 50, 0 }, gesture);
    EXPECT_EQ(store->getAnnotationById(selected)->bounds, QRectF(0, 0, 152, 100));
    EXPECT_EQ(store->activeSnapGuides().size(), 1u);
    store->selectionGeometry().endResizing(gesture);
    EXPECT_TRUE(store->activeSnapGuides().empty());
}

} // namespace
