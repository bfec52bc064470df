/*
 * Drags the resize handles of items that are turned, and checks that the change runs along the
 * item's own axes instead of the screen's. A test builds an item with matching points, rotation
 * and turned corners, places it as the only selected one, and runs a start, handle and end
 * sequence that shares one gesture state. Results are read from the store and measured as
 * distances and projections, since turned coordinates are awkward to state directly. Pointer hits
 * on handles, mirroring past the opposite side, texts, strokes, flat boxes and extreme rotations
 * are covered as well.
 */
#include "AnnotationManagerTestSupport.h"

#include "store/SelectionGeometry.h"
#include "utils/GeometryMath.h"

#include <cmath>

namespace {

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// With a unit vector as `b` this is how far `a` reaches along that axis, which is how the stroke
// test splits a point into its width and height parts.
double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// A rectangle of the size turned by the angle about its centre, its points its turned corners.
Annotation turnedRectangle(double width, double height, double degrees)
{
    // The points are turned first and the rotation set next, because the bounds and the turned
    // corners are then calculated from the whole annotation. Changing the rotation alone
    // afterwards leaves points and corners at the old angle.
    Annotation rectangle = makeRectangle(0, 0, width, height);
    const QPointF center(width / 2, height / 2);
    for (QPointF& point : rectangle.points.edit())
        point = rotatedPoint(point, center, degrees);
    rectangle.rotation = degrees;
    rectangle.bounds = calculateRectangleBounds(rectangle);
    rectangle.obbPoints = calculateOBBPoints(rectangle);
    return rectangle;
}

// The displacement of the given length along the width axis of an item turned by the angle.
QPointF alongWidth(double degrees, double length)
{
    // For 30° and a length of 20 this gives about (17.3, 10). A negative length points back
    // towards the item's left side.
    const double radians = degrees * M_PI / 180;
    return { std::cos(radians) * length, std::sin(radians) * length };
}

class AxisResizeTest : public AnnotationManagerTest {
protected:
    AxisResizeTest() { store->assignCurrentTool(AnnotationType::move); }

    void place(const Annotation& annotation)
    {
        // Replaces the whole board, so a test can place one item after another. The history is
        // emptied last, so that a later undo takes back the resize and not the set-up.
        store->setAnnotations({ annotation });
        store->setSelectedAnnotations({ annotation.id });
        undoManager.removeAllActions(store.get());
    }

    void resize(const Annotation& annotation, ResizeHandle handle, QPointF translation)
    {
        // The gesture starts at the origin, so the point handed on afterwards is also the distance
        // dragged. Ending the gesture and then the event closes the step, which lets a test undo
        // the whole drag at once.
        store->selectionGeometry().startAnnotationResize(
            { annotation.id, handle }, { 0, 0 }, gesture);
        store->selectionGeometry().handleAnnotationResize(translation, gesture);
        store->selectionGeometry().endResizing(gesture);
        endEvent();
    }

    // Gives a reference into the store, not a copy, so it has to be fetched anew after the board
    // changes. The item must exist, as the index is dereferenced unchecked.
    const Annotation& item(const Annotation& original) const
    {
        return store->annotations()[size_t(*store->indexOfAnnotation(original.id))];
    }
};

TEST_F(AxisResizeTest, TurnedItemsOfferHandlesOnTheirOwnBox)
{
    const Annotation rectangle = turnedRectangle(100, 40, 30);
    place(rectangle);
    // The corners run top left, top right, bottom right, bottom left in the item's own frame.
    // Index 2 is therefore the bottom right handle, and the middle between 1 and 2 is the right
    // one.
    const std::vector<QPointF>& box = rectangle.obbPoints;
    const std::optional<ResizeHandleInfo> corner
        = store->selectionGeometry().getAnnotationResizeHandleAtPoint(box[2] + QPointF(4, 4));
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(*corner, (ResizeHandleInfo { rectangle.id, ResizeHandle::bottomRight }));
    EXPECT_EQ(
        store->selectionGeometry().getAnnotationResizeHandleAtPoint((box[1] + box[2]) / 2)->handle,
        ResizeHandle::right);
    // The reach is 4 along each axis of the board, limit included. (4, 4) still hits although it
    // is 5.66 away, while 4.01 along x alone misses, so it is neither a circle nor a square turned
    // with the item.
    EXPECT_FALSE(
        store->selectionGeometry().getAnnotationResizeHandleAtPoint(box[2] + QPointF(4.01, 0)));
    // The rotation handle lies in a ring around the corner: 12 away grabs it, 8 away is too close.
    const auto ring
        = store->selectionGeometry().getAnnotationRotationHandleAtPoint(box[0] + QPointF(-12, 0));
    ASSERT_TRUE(ring.has_value());
    EXPECT_EQ(ring->second, RotationHandle::topLeft);
    EXPECT_FALSE(
        store->selectionGeometry().getAnnotationRotationHandleAtPoint(box[0] + QPointF(-8, 0)));

    // At whole quarter turns, negative ones and a full turn included, this lookup must find
    // nothing even right on a corner.
    for (double degrees : { 0.0, 90.0, 180.0, 270.0, -90.0, 360.0 }) {
        const Annotation square = turnedRectangle(100, 40, degrees);
        place(square);
        EXPECT_FALSE(
            store->selectionGeometry().getAnnotationResizeHandleAtPoint(square.obbPoints[0]))
            << degrees;
    }
    place(rectangle);
    store->setSelectedAnnotations({});
    EXPECT_FALSE(store->selectionGeometry().getAnnotationResizeHandleAtPoint(box[0]));
}

TEST_F(AxisResizeTest, HoverValuesAreAnnouncedOnlyWhenTheyChange)
{
    // The two setters compare differently. An equal resize handle is not announced again. For
    // rotation the same item counts as no change even with another corner, so the second call is
    // dropped and the first corner stays stored.
    const QUuid id = QUuid::createUuid();
    SignalCount resizeChanges(gesture, &GestureState::currentAnnotationResizeHandleChanged);
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { id, ResizeHandle::left });
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { id, ResizeHandle::left });
    EXPECT_EQ(resizeChanges(), 1);
    SignalCount rotationChanges(gesture, &GestureState::currentAnnotationRotationHandleChanged);
    gesture.setCurrentAnnotationRotationHandle(std::pair { id, RotationHandle::topLeft });
    gesture.setCurrentAnnotationRotationHandle(std::pair { id, RotationHandle::bottomRight });
    EXPECT_EQ(rotationChanges(), 1);
    EXPECT_EQ(gesture.currentAnnotationRotationHandle()->second, RotationHandle::topLeft);
}

TEST_F(AxisResizeTest, ASideHandleResizesAlongTheItemsAxisAndMirrorsPastTheOtherSide)
{
    const Annotation rectangle = turnedRectangle(100, 40, 30);
    place(rectangle);
    // The middle of the left side, which must stay in place while the right side is dragged.
    const QPointF fixedSide = (rectangle.obbPoints[0] + rectangle.obbPoints[3]) / 2;
    resize(rectangle, ResizeHandle::right, alongWidth(30, 20));
    const std::vector<QPointF>& grown = item(rectangle).points;
    EXPECT_NEAR(distance(grown[0], grown[1]), 120, 1e-9);
    EXPECT_NEAR(distance(grown[0], grown[3]), 40, 1e-9);
    EXPECT_NEAR(distance((grown[0] + grown[3]) / 2, fixedSide), 0, 1e-9);
    EXPECT_DOUBLE_EQ(item(rectangle).rotation, 30);

    store->undo();
    // The undo before this brings the width back to 100. Dragging by −150 takes the right side 50
    // past the left one, so the width becomes 50, the item is flagged as flipped, and the rotation
    // goes from 30 to 30 + 180 = 210.
    resize(rectangle, ResizeHandle::right, alongWidth(30, -150));
    const Annotation& mirrored = item(rectangle);
    EXPECT_NEAR(distance(mirrored.points[0], mirrored.points[1]), 50, 1e-9);
    EXPECT_TRUE(mirrored.isFlippedHorizontally);
    EXPECT_DOUBLE_EQ(mirrored.rotation, 210);
}

TEST_F(AxisResizeTest, ControlScalesATextsFontAndHeightWithItsWidth)
{
    Annotation text;
    text.type = AnnotationType::text;
    text.points = { { 0, 0 } };
    text.rotation = 30;
    TextProperties properties;
    properties.text = QStringLiteral("Hello");
    properties.fontSize = 20;
    properties.width = 200;
    properties.height = 50;
    text.textProperties = properties;
    text.bounds = QRectF(0, 0, 200, 50);
    text.obbPoints = calculateOBBPoints(text);
    place(text);
    gesture.setIsControlKeyPressed(true);
    store->selectionGeometry().startAnnotationResize(
        { text.id, ResizeHandle::right }, { 0, 0 }, gesture);
    // Dragging by 100 takes the width from 200 to 300, a factor of 1.5, so the font goes from 20
    // to 30 and the height from 50 to 75.
    store->selectionGeometry().handleAnnotationResize(alongWidth(30, 100), gesture);
    EXPECT_DOUBLE_EQ(item(text).textProperties->fontSize, 30);
    EXPECT_DOUBLE_EQ(*item(text).textProperties->width, 300);
    EXPECT_DOUBLE_EQ(item(text).bounds.height(), 75);
    // Control is let go in the middle of the drag. The same displacement must now give the
    // original font and height, which works only if each call calculates from the item as it was
    // at the start, not from the previous call's result.
    gesture.setIsControlKeyPressed(false);
    store->selectionGeometry().handleAnnotationResize(alongWidth(30, 100), gesture);
    EXPECT_DOUBLE_EQ(item(text).textProperties->fontSize, 20);
    EXPECT_DOUBLE_EQ(item(text).bounds.height(), 50);
    store->selectionGeometry().endResizing(gesture);

    // A text keeps its own turn, even a negative one.
    text.rotation = -30;
    text.obbPoints = calculateOBBPoints(text);
    place(text);
    resize(text, ResizeHandle::left, alongWidth(-30, 10));
    EXPECT_DOUBLE_EQ(item(text).rotation, -30);
}

TEST_F(AxisResizeTest, ATurnedPenStrokeKeepsItsPointsWhichFollowTheBox)
{
    Annotation pen = makeAnnotation(AnnotationType::pen,
        { { 0, 0 }, { 30, 10 }, { 60, -5 }, { 100, 20 }, { 40, 30 }, { 10, 25 } });
    pen.rotation = 30;
    pen.obbPoints = calculateOBBPoints(pen);
    place(pen);
    const std::vector<QPointF>& box = pen.obbPoints;
    // Unit vectors along the item's width and height. Points are measured from corner 0, which a
    // drag of the right handle leaves in place.
    const QPointF widthAxis = (box[1] - box[0]) / distance(box[1], box[0]);
    const QPointF heightAxis = (box[3] - box[0]) / distance(box[3], box[0]);
    const double width = distance(box[0], box[1]);
    resize(pen, ResizeHandle::right, alongWidth(30, 20));
    const Annotation& resized = item(pen);
    ASSERT_EQ(resized.points.size(), pen.points.size());
    // A stroke's box gets 20 wider, so the part of every point along the width grows by this
    // factor while the part along the height stays the same.
    const double factor = (width + 20) / width;
    // The turned box is kept to hundredths, so its axes are square only to that precision.
    for (size_t i = 0; i < pen.points.size(); ++i) {
        const QPointF before = pen.points[i] - box[0];
        const QPointF after = resized.points[i] - box[0];
        EXPECT_NEAR(dot(after, widthAxis), factor * dot(before, widthAxis), 0.05) << i;
        EXPECT_NEAR(dot(after, heightAxis), dot(before, heightAxis), 0.05) << i;
    }
}

TEST_F(AxisResizeTest, HugeOrInfiniteTurnsResizeInConstantTimeWithinOneTurn)
{
    // Taking off 360 in a loop would never end here: at 1e300 the subtraction is lost in rounding
    // and the value stays the same. The result must still lie from 0 up to but not including 360.
    for (double rotation : { 1e300, -1e300, double(INFINITY) }) {
        Annotation rectangle = turnedRectangle(100, 40, 30);
        // Only the stored rotation is replaced; the points and turned corners remain those of 30°.
        rectangle.rotation = rotation;
        place(rectangle);
        gesture.setCurrentAnnotationRotationHandle(std::nullopt);
        resize(rectangle, ResizeHandle::bottom, { 0, -100 }); // past the top: mirrored
        const double result = item(rectangle).rotation;
        EXPECT_GE(result, 0) << rotation;
        EXPECT_LT(result, 360) << rotation;
        if (std::isinf(rotation)) {
            EXPECT_DOUBLE_EQ(result, 180); // 0, turned inside out
        }
    }
}

TEST_F(AxisResizeTest, AFlatBoxKeepsItsFlatAxisUnscaled)
{
    // A straight stroke along its own turn has no height in its own frame.
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 0 }, { 100, 100 } });
    pen.rotation = 45;
    pen.obbPoints = calculateOBBPoints(pen);
    place(pen);
    gesture.setIsControlKeyPressed(true);
    // The handles pull on the flat axis, on the long axis, and on both together.
    for (ResizeHandle handle : { ResizeHandle::top, ResizeHandle::right, ResizeHandle::topLeft }) {
        resize(pen, handle, { 10, 20 });
        const Annotation& resized = item(pen);
        for (QPointF point : resized.points) {
            EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
        }
        EXPECT_TRUE(std::isfinite(resized.thickness));
        EXPECT_TRUE(
            std::isfinite(resized.bounds.width()) && std::isfinite(resized.bounds.height()));
        // Lets the next handle start from the flat stroke again.
        store->undo();
    }
}

// Each way of mirroring leaves another stored turn for the same corners; a side dragged outward
// grows the item all the same.
TEST_F(AxisResizeTest, EveryMirroredItemsSidesFollowThePointer)
{
    // Mirrored by a plain handle dragged across, then turned: the corners reversed, the turn kept.
    Annotation byHandle = turnedRectangle(100, 40, 30);
    byHandle.points
        = { byHandle.points[1], byHandle.points[0], byHandle.points[3], byHandle.points[2] };
    byHandle.isFlippedHorizontally = true;
    byHandle.obbPoints = calculateOBBPoints(byHandle);
    Annotation text;
    text.type = AnnotationType::text;
    text.points = { { 0, 0 } };
    text.rotation = 30;
    TextProperties properties;
    properties.text = QStringLiteral("Hello");
    properties.fontSize = 20;
    properties.width = 100;
    properties.height = 40;
    text.textProperties = properties;
    text.bounds = QRectF(0, 0, 100, 40);
    Annotation textLeftToRight = text;
    textLeftToRight.isFlippedHorizontally = true;
    textLeftToRight.obbPoints = calculateOBBPoints(textLeftToRight);
    Annotation textTopToBottom = text;
    textTopToBottom.isFlippedVertically = true;
    textTopToBottom.obbPoints = calculateOBBPoints(textTopToBottom);

    for (const Annotation& mirrored : { byHandle, textLeftToRight, textTopToBottom }) {
        for (ResizeHandle handle : { ResizeHandle::right, ResizeHandle::top }) {
            // Placed again for each handle, so that both start from 100 × 40.
            place(mirrored);
            const std::vector<QPointF>& box = mirrored.obbPoints;
            const bool right = handle == ResizeHandle::right;
            const QPointF side = right ? (box[1] + box[2]) / 2 : (box[0] + box[1]) / 2;
            const QPointF opposite = right ? (box[0] + box[3]) / 2 : (box[2] + box[3]) / 2;
            // The direction is taken from the stored corners, not from the rotation, because
            // mirroring can make the two disagree. Pulled outward by 20, the right handle must
            // give 120 × 40 and the top handle 100 × 60.
            const QPointF outward = (side - opposite) / distance(side, opposite);
            resize(mirrored, handle, outward * 20);
            const std::vector<QPointF>& grown = item(mirrored).obbPoints;
            EXPECT_NEAR(distance(grown[0], grown[1]), right ? 120 : 100, 0.05)
                << int(mirrored.type) << " " << int(handle);
            EXPECT_NEAR(distance(grown[0], grown[3]), right ? 40 : 60, 0.05)
                << int(mirrored.type) << " " << int(handle);
        }
    }
}

} // namespace
