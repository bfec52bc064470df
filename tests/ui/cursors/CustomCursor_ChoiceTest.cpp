/*
 * Checks which cursor createAndSetCursor picks for the current tool, gesture, hovered panel and
 * item under the mouse. The tests arrange the store, gesture, panels and zoom, call choose, and
 * compare the recorded cursor with one built directly through CustomCursor, or check its size.
 * Cursors are compared as objects, so the tests rely on getting the same object again for the same
 * request. They also fix an order of precedence: a resize freezes the record, a hovered panel
 * empties it, and otherwise the tool decides.
 */
#include "platform/ManualClock.h"
#include "platform/UtcDateTime.h"
#include "store/AnnotationManagerTestSupport.h"
#include "store/InteractionState.h"
#include "store/SelectionGeometry.h"
#include "store/ZoomManager.h"
#include "support/CanvasPanelState.h"
#include "support/FakeZoomWindow.h"
#include "ui/cursors/CustomCursor.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kMove = QStringLiteral("arrow.up.and.down.and.arrow.left.and.right");
const QString kRotate = QStringLiteral("beziercurve");

class CustomCursorChoiceTest : public AnnotationManagerTest {
protected:
    CustomCursorChoiceTest() { window.frame = QSizeF(1000, 800); }
    void SetUp() override
    {
        CustomCursor::reset();
        // One pixel per point, so the pictures do not depend on the screen the tests run on.
        CustomCursor::setDevicePixelRatio(1);
    }
    void TearDown() override { CustomCursor::reset(); }

    // The default position lies outside the items drawn here, so a cursor chosen there comes from
    // the tool, a handle or a hovered control and not from an item under the mouse. The choice is
    // read back from the record, so the result is empty when the choice emptied it.
    CanvasCursor::Pointer choose(std::optional<QPointF> position = QPointF(500, 500),
        const Color& underCursor = Color::clear())
    {
        CustomCursor::createAndSetCursor(
            panels, *store, gesture, zoom, position, underCursor, hovered);
        return CustomCursor::current();
    }
    void useTool(AnnotationType tool, bool filled = false)
    {
        store->setCurrentTool(tool, filled);
        endEvent();
    }
    // The gradient control the canvas's editing finds hovered.
    std::optional<GradientHitTestResult> hovered;
    static CanvasCursor::Pointer standard(Qt::CursorShape shape)
    {
        return CanvasCursor::standard(shape);
    }
    // The 1 stays fixed even where a test zooms: the eraser case runs at zoom level 2 and still
    // expects this entry, so its symbol does not grow with the zoom.
    static CanvasCursor::Pointer symbol(const QString& name)
    {
        return CustomCursor::createSFSymbolCursor(name, 1);
    }
    static CanvasCursor::Pointer turned(const QString& name, double angle)
    {
        return CustomCursor::rotateCursor(symbol(name), angle);
    }
    // A rectangle turned by 30 degrees and flipped horizontally only.
    Annotation turnedFlippedItem()
    {
        Annotation item = makeRectangle(100, 100, 50, 50);
        item.rotation = 30;
        item.isFlippedHorizontally = true;
        return draw(item);
    }

    // The zoom manager takes the window and the clock in its initialiser, so both must stay
    // declared before it: members are built in this order and destroyed in reverse.
    FakeZoomWindow window;
    ManualClock clock { utcDateTime(QDate(2025, 1, 1), QTime(0, 0)), 0 };
    ZoomManager zoom { window, clock };
    CanvasPanelState panels;
};

TEST_F(CustomCursorChoiceTest, DuringAResizeNothingChangesEvenOverThePanels)
{
    useTool(AnnotationType::hand);
    const CanvasCursor::Pointer before = choose();
    // The tool changes after the resize began, so a fresh choice would give the cross, and a
    // hovered panel an empty record. Keeping the earlier cursor shows that the resize is checked
    // before both.
    gesture.setIsResizing(true);
    useTool(AnnotationType::snip);
    EXPECT_EQ(choose(), before);
    panels.setIsUIHovered(true);
    EXPECT_EQ(choose(), before);
}

TEST_F(CustomCursorChoiceTest, OverAPanelOrTheHoveredPaletteTheRecordIsEmptied)
{
    useTool(AnnotationType::hand);
    ASSERT_TRUE(choose());
    panels.setIsUIHovered(true);
    EXPECT_FALSE(choose());
    // Cleared so that the palette alone accounts for the next empty record.
    panels.setIsUIHovered(false);
    panels.setPalette(true, true, false);
    EXPECT_FALSE(choose());
    // A shown palette that is not hovered leaves the tool's cursor.
    panels.setPalette(true, false, false);
    EXPECT_EQ(choose(), standard(Qt::OpenHandCursor));
}

TEST_F(CustomCursorChoiceTest, EachToolHasItsCursor)
{
    // At zoom level 2 the text and drawing cursors take their size on screen: a font size of 24
    // gives a stick 48 high, and a stroke of 5 gives a circle of 10.
    zoom.setZoomLevel(2, QSizeF(0, 0));
    store->setCurrentStrokeThickness(5);
    store->interaction().setCurrentFontSize(24);
    struct Case {
        AnnotationType tool;
        bool colorPick;
        // A function and not a finished cursor, because the time at which the expected cursor is
        // built matters; see the comparison below.
        std::function<CanvasCursor::Pointer()> expected;
    };
    const ColorStyle style = store->currentStyle();
    const Color picked { 0, 1, 0, 1 };
    const std::vector<Case> cases {
        { AnnotationType::hand, false, [] { return standard(Qt::OpenHandCursor); } },
        { AnnotationType::snip, false, [] { return standard(Qt::CrossCursor); } },
        { AnnotationType::eraser, false, [] { return symbol(QStringLiteral("eraser")); } },
        { AnnotationType::text, false,
            [&] { return CustomCursor::createStickCursor(style, 48, 2); } },
        { AnnotationType::pen, false,
            [&] { return CustomCursor::createCircleCursor(style, 10, 2); } },
        { AnnotationType::arrow, false,
            [&] { return CustomCursor::createCircleCursor(style, 10, 2); } },
        // Colour picking shows the pipette with the drawing tools and the move tool only.
        { AnnotationType::rectangle, true,
            [&] { return CustomCursor::createColorPickCursor(picked, 2); } },
        { AnnotationType::move, true,
            [&] { return CustomCursor::createColorPickCursor(picked, 2); } },
        { AnnotationType::hand, true, [] { return standard(Qt::OpenHandCursor); } },
        { AnnotationType::snip, true, [] { return standard(Qt::CrossCursor); } },
    };
    for (const Case& c : cases) {
        useTool(c.tool);
        store->setIsInColorPickMode(c.colorPick);
        const CanvasCursor::Pointer chosen = choose(QPointF(500, 500), picked);
        // The expected cursor is built only now, straight after the choice. Sticks, circles and
        // pipettes are reused only when the last request had the same key, so cursors built up
        // front would be different objects and the comparison would fail.
        EXPECT_EQ(chosen, c.expected()) << rawValue(c.tool).toStdString() << " " << c.colorPick;
    }
}

TEST_F(CustomCursorChoiceTest, TheDrawingCircleIsAtLeastFourPoints)
{
    useTool(AnnotationType::pen);
    // A stroke of 1 is raised to the minimum of 4 points and the square adds 8, so the side is 4 +
    // 8 = 12.
    store->setCurrentStrokeThickness(1);
    EXPECT_EQ(choose()->size(), QSizeF(12, 12));
}

TEST_F(CustomCursorChoiceTest, TheTextToolShowsTheIBeamOverTheTextBeingEdited)
{
    useTool(AnnotationType::text);
    // The stick is recognised by its width of 1.5, since its height follows the font size and the
    // zoom.
    EXPECT_EQ(choose()->size().width(), 1.5) << "nothing edited: the stick";
    Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 }, { 200, 40 } });
    // These bounds run from -10 to 190 across and from -10 to 30 down, so (50, 10) and the origin
    // lie inside and (500, 500) lies outside.
    text.bounds = QRectF(-10, -10, 200, 40);
    store->appendAnnotation(text);
    store->setCurrentlyEditingTextAnnotation(text.id);
    EXPECT_EQ(choose(QPointF(50, 10)), standard(Qt::IBeamCursor));
    EXPECT_EQ(choose(QPointF(500, 500))->size().width(), 1.5);
    // Without a position the origin is taken.
    EXPECT_EQ(choose(std::nullopt), standard(Qt::IBeamCursor));
}

TEST_F(CustomCursorChoiceTest, TheMoveToolWithoutAPositionShowsTheArrow)
{
    useTool(AnnotationType::move);
    const Annotation item = draw(makeRectangle(0, 0, 100, 100));
    // A gradient control is hovered and a resize handle is set as well, so the arrow shows that a
    // missing position outranks both. Unlike the text tool, the move tool does not fall back to
    // the origin.
    hovered = GradientHitTestResult::startHandle(item.id);
    gesture.setCurrentResizeHandle(ResizeHandle::top);
    EXPECT_EQ(choose(std::nullopt), CanvasCursor::arrow());
}

TEST_F(CustomCursorChoiceTest, GradientControlsOfTheMoveTool)
{
    useTool(AnnotationType::move);
    Annotation item = makeRectangle(0, 0, 100, 100);
    // The axis runs level from the left edge to the right edge, an angle of 0, which leads to the
    // key addStop_0.0 at the end of the test.
    item.borderStyle = ColorStyle::gradient(
        { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 } }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 });
    draw(item);
    hovered = GradientHitTestResult::endHandle(item.id);
    EXPECT_EQ(choose(), symbol(kMove));
    gesture.setIsDragging(true);
    EXPECT_EQ(choose(), standard(Qt::ClosedHandCursor));
    gesture.setIsDragging(false);
    hovered = GradientHitTestResult::colorStop(item.id, 0);
    EXPECT_EQ(choose(), standard(Qt::OpenHandCursor));
    hovered = GradientHitTestResult::gradientLine(item.id, 0.5);
    EXPECT_EQ(choose(), CustomCursor::createAddStopCursor(item.id, *store));
    EXPECT_TRUE(CustomCursor::isCached(QStringLiteral("addStop_0.0")));
}

TEST_F(CustomCursorChoiceTest, AnItemsOwnHandlesTurnWithItsRotationAndFlip)
{
    useTool(AnnotationType::move);
    const Annotation item = turnedFlippedItem();
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { item.id, ResizeHandle::top });
    // Taking the item's own 30 degrees off the expected angles leaves 180 for the top handle, 90
    // for topLeft and 270 for the topLeft rotation handle. That remainder is the share of the
    // handle and the flip together.
    EXPECT_EQ(choose(), turned(QStringLiteral("arrow.up.and.down"), 210));
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { item.id, ResizeHandle::topLeft });
    EXPECT_EQ(choose(), turned(QStringLiteral("arrow.up.left.and.arrow.down.right"), 120));
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { item.id, ResizeHandle::none });
    EXPECT_EQ(choose(), CanvasCursor::arrow());

    // Removed so that the rotation handle alone decides the next choice.
    gesture.setCurrentAnnotationResizeHandle(std::nullopt);
    gesture.setCurrentAnnotationRotationHandle(std::pair(item.id, RotationHandle::topLeft));
    EXPECT_EQ(choose(), turned(kRotate, 300));
    // While rotating, the item's resize handle gives way to its rotation handle.
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { item.id, ResizeHandle::top });
    gesture.setIsRotating(true);
    EXPECT_EQ(choose(), turned(kRotate, 300));
}

TEST_F(CustomCursorChoiceTest, ALoneLineOrArrowShowsTheMoveSymbolOnItsHandles)
{
    useTool(AnnotationType::move);
    const Annotation line = draw(makeAnnotation(AnnotationType::line, { { 0, 0 }, { 100, 0 } }));
    store->setSelectedAnnotations({ line.id });
    gesture.setCurrentAnnotationResizeHandle(ResizeHandleInfo { line.id, ResizeHandle::topLeft });
    // Turned by 0 and not the plain symbol: a rotated copy is an object of its own even at angle
    // 0. The line's own handle therefore gives a different cursor object from the selection box
    // handle below.
    EXPECT_EQ(choose(), turned(kMove, 0));
    gesture.setCurrentAnnotationResizeHandle(std::nullopt);
    gesture.setCurrentResizeHandle(ResizeHandle::bottomRight);
    EXPECT_EQ(choose(), symbol(kMove));
}

TEST_F(CustomCursorChoiceTest, TheSelectionBoxHandlesShowUntiltedSymbols)
{
    useTool(AnnotationType::move);
    // The item is turned and flipped, yet the plain symbols are expected below. The selection box
    // does not take over the item's rotation, and its diagonal handles have symbols of their own
    // instead of turned copies.
    const Annotation item = turnedFlippedItem();
    store->setSelectedAnnotations({ item.id });
    const struct {
        ResizeHandle handle;
        const char* symbol;
    } cases[] = {
        { ResizeHandle::top, "arrow.up.and.down" },
        { ResizeHandle::right, "arrow.left.and.right" },
        { ResizeHandle::topRight, "arrow.down.left.and.arrow.up.right" },
        { ResizeHandle::bottomRight, "arrow.up.left.and.arrow.down.right" },
    };
    for (const auto& c : cases) {
        gesture.setCurrentResizeHandle(c.handle);
        EXPECT_EQ(choose(), symbol(QString::fromLatin1(c.symbol))) << c.symbol;
    }
}

TEST_F(CustomCursorChoiceTest, TheSelectionsRotationHandleFollowsTheTurnInProgress)
{
    useTool(AnnotationType::move);
    Annotation item = makeRectangle(0, 0, 50, 50);
    item.rotation = 10;
    draw(item);
    store->setSelectedAnnotations({ item.id });
    store->selectionGeometry().setRotationHandle(RotationHandle::bottomRight);
    // The item's standing rotation of 10 degrees is not added: the bottomRight handle alone
    // accounts for the 180.
    EXPECT_EQ(choose(), turned(kRotate, 180));

    // The snapshot must be taken before the update, because the turn in progress is measured from
    // it: 40 - 10 = 30, and 180 + 30 = 210. Taken afterwards, the difference would be 0.
    store->interaction().UpdateOriginalAnnotations(); // the item as it is
    store->updateAnnotation(item.id, [](Annotation& turnedItem) { turnedItem.rotation = 40; });
    gesture.setIsRotating(true);
    EXPECT_EQ(choose(), turned(kRotate, 210));
    // Without a snapshot of the item nothing is added.
    store->interaction().clearOriginalAnnotations();
    EXPECT_EQ(choose(), turned(kRotate, 180));
}

TEST_F(CustomCursorChoiceTest, TheHandOverTheSelectionClosesWhileDragging)
{
    useTool(AnnotationType::move);
    const Annotation item = draw(makeRectangle(0, 0, 100, 100));
    // The hand is tied to the selection: the item covers 0 to 100 both ways, so (50, 50) is over
    // it and (300, 300) is beside it.
    store->setSelectedAnnotations({ item.id });
    EXPECT_EQ(choose(QPointF(50, 50)), standard(Qt::OpenHandCursor));
    EXPECT_EQ(choose(QPointF(300, 300)), CanvasCursor::arrow());
    gesture.setIsDragging(true);
    EXPECT_EQ(choose(QPointF(50, 50)), standard(Qt::ClosedHandCursor));
    gesture.setIsDragging(false);
    EXPECT_EQ(choose(QPointF(50, 50)), standard(Qt::OpenHandCursor));
}

TEST_F(CustomCursorChoiceTest, TheChoiceIsShownOnEverySurface)
{
    QWidget canvas;
    CustomCursor::addSurface(canvas);
    EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor) << "nothing chosen yet";
    useTool(AnnotationType::snip);
    choose();
    EXPECT_EQ(canvas.cursor().shape(), Qt::CrossCursor);
    useTool(AnnotationType::pen);
    choose();
    EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
    // Emptied over a panel: the surface keeps what it shows until the next choice.
    panels.setIsUIHovered(true);
    choose();
    EXPECT_EQ(canvas.cursor().shape(), Qt::BitmapCursor);
    // reapply shows the record as it stands, and an empty record appears as the arrow.
    CustomCursor::reapply();
    EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);
    // The widget is local and is destroyed at the end of the test body, before TearDown resets
    // CustomCursor, so it is taken off the surfaces while it still exists.
    CustomCursor::removeSurface(canvas);
}

} // namespace
