/*
 * Moves the pointer over the canvas and checks which item counts as hovered, highlighted and
 * selected, and which colour the picker reads. A move turns the pointer's view position into a
 * canvas point, and the hit test looks for the topmost item near it. In colour pick mode the view
 * also asks for a picture of the screen, whose answer may come later, out of order or not at all.
 * The tests control those answers through a capture class of their own or through grabs that are
 * held back until the test hands out the pictures.
 */
#include "ui/canvas/ContentViewTestSupport.h"

#include "platform/ScreenCapture.h"
#include "store/InteractionState.h"
#include "store/UIManager.h"
#include "ui/canvas/MagnifiedColorPicker.h"
#include "ui/window/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class HoverTest : public ContentViewTest {
protected:
    // A pen stroke of thickness 2 along y = 100, from x = 0 to x = 200.
    Annotation drawPen()
    {
        Annotation pen
            = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 100, 100 }, { 200, 100 } });
        // The hit distance depends on the thickness, so it is fixed here instead of being left to
        // the default.
        pen.thickness = 2;
        return draw(pen);
    }
};

TEST_F(HoverTest, APenOfThicknessTwoIsHitWithinFourCanvasUnitsAtAnyZoom)
{
    const Annotation pen = drawPen();
    useTool(AnnotationType::move);
    // Distances are in canvas units from the stroke's middle line. They are chosen to fall on
    // whole view pixels: 3.9 at zoom 10 is 39 pixels, and 4 at zoom 0.5 is 2.
    struct Case {
        double zoomScale;
        double distance;
        bool hits;
    };
    for (const Case& c : { Case { 10, 3.9, true }, Case { 10, 4.1, false }, Case { 1, 4, true },
             Case { 1, 5, false }, Case { 0.5, 4, true } }) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoomScale << ", " << c.distance << " away");
        // The stroke's point (50, 100) lies at view (500, 400).
        zoom.setZoomLevel(c.zoomScale, QSizeF(500 - 50 * c.zoomScale, 400 - 100 * c.zoomScale));
        // For zoom 10 the offset is (0, -600), which puts the stroke at y = 400 and the pointer
        // for 3.9 at 439. Back on the canvas that is (439 + 600) / 10 = 103.9, within the reach of
        // 4, while 441 gives 104.1 and misses.
        const QPoint pointer(500, int(std::lround(400 + c.distance * c.zoomScale)));
        // Guards the test itself: if rounding had moved the pointer, the case would be testing
        // another distance than it says.
        ASSERT_NEAR(view->transformedPoint(pointer).y(), 100 + c.distance, 1e-9);
        moveTo(pointer);
        EXPECT_EQ(view->hoveredAnnotation().has_value(), c.hits);
        EXPECT_EQ(store->highlightedAnnotations().contains(pen.id), c.hits);

        // A click selects what the pointer hits, and clears the selection elsewhere.
        store->setSelectedAnnotations({});
        // A drag whose two points are the same is a plain click.
        drag({ pointer, pointer });
        EXPECT_EQ(store->selectedAnnotations().contains(pen.id), c.hits);
    }
}

TEST_F(HoverTest, TheTopmostItemIsTheOneUnderThePointer)
{
    draw(makeRectangle(100, 100, 200, 200));
    // Drawn later, hence on top. The two overlap from x = 150 to x = 300, and their top edges
    // share y = 100.
    const Annotation top = draw(makeRectangle(150, 100, 200, 200));
    useTool(AnnotationType::move);
    moveTo({ 200, 100 }); // on the top edges of both
    ASSERT_TRUE(view->hoveredAnnotation());
    EXPECT_EQ(view->hoveredAnnotation()->id, top.id);
    EXPECT_FALSE(view->annotationUnderCursor(QPointF(600, 600)));
}

TEST_F(HoverTest, AClickOnABoardOfAHundredThousandItemsFindsTheItemAtOnce)
{
    std::vector<Annotation> board;
    board.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        // The grid starts at x = 600, with 300 short lines to a row and rows 2 units apart, so it
        // ends at y = 716. None of it comes near the pointer at x = 200.
        const double x = 600 + (i % 300) * 1.0;
        const double y = 50 + (i / 300) * 2.0;
        board.push_back(makeAnnotation(AnnotationType::line, { { x, y }, { x + 0.5, y } }));
    }
    // The bottom-most item, alone where the pointer clicks.
    board.front() = makeAnnotation(AnnotationType::line, { { 100, 700 }, { 300, 700 } });
    store->setAnnotations(board);
    useTool(AnnotationType::move);
    // One unit below the long line, which is the first of the items and so the last that a search
    // from the top would reach.
    moveTo({ 200, 701 });
    drag({ { 200, 701 }, { 200, 701 } });
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { board.front().id });
}

// Asks the hit test directly, with no pointer event between a change and the question. Anything it
// remembers about the items must therefore be renewed by the change to the store itself.
TEST_F(HoverTest, TheAnswerFollowsTheBoardAtOnce)
{
    const Annotation pen = drawPen();
    EXPECT_EQ(view->annotationUnderCursor(QPointF(50, 100))->id, pen.id);
    // The points are edited in place while the item keeps its id and the number of items stays the
    // same, so neither of these is enough to notice the change. The stroke goes from y = 100 to y
    // = 400.
    store->mutateAnnotations([](std::vector<Annotation>& items) {
        for (QPointF& point : items.front().points.edit())
            point.ry() += 300;
    });
    EXPECT_FALSE(view->annotationUnderCursor(QPointF(50, 100)));
    EXPECT_EQ(view->annotationUnderCursor(QPointF(50, 400))->id, pen.id);
    store->setAnnotations({});
    EXPECT_FALSE(view->annotationUnderCursor(QPointF(50, 400)));
}

TEST_F(HoverTest, OnlyTheMoveToolAndTheEraserTrackTheItemUnderThePointer)
{
    drawPen();
    for (const AnnotationType tool : { AnnotationType::pen, AnnotationType::rectangle,
             AnnotationType::move, AnnotationType::eraser }) {
        useTool(tool);
        moveTo({ 50, 100 });
        const bool tracks = tool == AnnotationType::move || tool == AnnotationType::eraser;
        EXPECT_EQ(view->hoveredAnnotation().has_value(), tracks) << rawValue(tool).toStdString();
        EXPECT_EQ(store->highlightedAnnotations().isEmpty(), !tracks);
        // Leaves the stroke before the next tool is chosen, so that each tool begins with the
        // pointer over nothing.
        moveTo({ 600, 600 });
    }
}

TEST_F(HoverTest, AMoveOnTheCanvasTracksItemsThoughAPanelMissedThePointersLeave)
{
    drawPen();
    useTool(AnnotationType::move);
    // A panel whose leave never came still counts as under the pointer, which is on the canvas.
    panels.setIsUIHovered(true);
    moveTo({ 50, 100 });
    // With no button down, a move that reaches the canvas proves that the pointer isn't over a
    // panel, so the move itself corrects the flag. During a drag the flag is honoured instead, and
    // the stroke stops growing.
    EXPECT_FALSE(panels.isUIHovered());
    EXPECT_TRUE(view->hoveredAnnotation());
}

TEST_F(HoverTest, InPassthroughModeAMoveChangesNothing)
{
    UIManager windowUi(clock);
    WindowManager windows(false, windowUi);
    // The window manager is among the peers a view is made with, so the fixture's view is dropped
    // and another built with it.
    view.reset();
    ContentViewPeers peers = viewPeers();
    peers.windowManager = &windows;
    view = std::make_unique<ContentView>(std::move(peers));
    view->resize(1000, 800);
    view->show();
    windows.setIsPassthroughMode(true);
    // A marker position that the move to (300, 300) would overwrite if it were handled.
    store->interaction().recordCursorPosition(QPointF(1, 2));
    moveTo({ 300, 300 });
    EXPECT_EQ(store->interaction().lastCursorPosition(), QPointF(1, 2));
}

// The desktop portal's way of seeing the screen: each look is a picture of the whole desktop.
class WholeDesktopCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return true; }
    // Notes the rectangle and answers at once, before returning, so the tests need no waiting. The
    // notes show how many pictures were asked for and of what area.
    void captureBelow(QWindow*, const QRect& rect, Completion done) override
    {
        rects.push_back(rect);
        done(result);
    }
    void captureWindow(QWindow*, const QRect&, Completion done) override { done(result); }

    std::vector<QRect> rects;
    // Either a picture or an error: a test changes it to decide how the next capture turns out.
    Expected<QImage> result = QImage();
};

TEST_F(HoverTest, ThroughWholeDesktopPicturesColourPickingTakesOnePictureEachTimeItIsOn)
{
    WholeDesktopCapture capture;
    // The screens' rectangles joined into one. The picture has to cover this whole area for the
    // pointer's place to fall inside it.
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    QImage picture(desktop.size(), QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    capture.result = picture;
    ContentViewPeers peers = viewPeers();
    peers.colorPickCapture = &capture;
    view = std::make_unique<ContentView>(std::move(peers));
    view->resize(1000, 800);
    view->show();
    QStringList told;
    QObject::connect(view.get(), &ContentView::userWarning,
        [&told](const QString& message) { told.append(message); });

    useTool(AnnotationType::move);
    store->setIsInColorPickMode(true);
    moveTo({ 200, 200 });
    moveTo({ 300, 300 });
    ASSERT_EQ(capture.rects.size(), 1u) << "one picture while colour picking is on";
    EXPECT_EQ(capture.rects.front(), desktop);
    // The whole picture is magenta, so the check doesn't depend on where the window was placed on
    // the screen.
    EXPECT_EQ(view->colorUnderCursor(), Color::fromQColor(Qt::magenta));

    store->setIsInColorPickMode(false);
    // The picture from the first time is still the right size, but it mustn't be used again: after
    // the failed capture the colour is clear, not magenta.
    capture.result = ScreenCaptureError::make(
        ScreenCaptureError::refused, QStringLiteral("The desktop did not allow it"));
    store->setIsInColorPickMode(true);
    moveTo({ 250, 250 });
    EXPECT_EQ(capture.rects.size(), 2u) << "a new picture each time it is turned on";
    EXPECT_EQ(view->colorUnderCursor(), Color::clear());
    // The list holds this one message, so the first, successful round told nothing. The reason
    // given by the error follows the picker's own sentence.
    EXPECT_EQ(told,
        QStringList { QStringLiteral(
            "The color picker has no picture of the screen. The desktop did not allow it.") });
    view.reset(); // before the capture it was given
}

// Holds back the answers to the screen grabs, so a test can give them in whatever order it likes,
// or give an empty picture.
class ColorSamplingTest : public HoverTest {
protected:
    void SetUp() override
    {
        // Grabs wait until the test hands out their pictures.
        grabScreen = [this](const QRect& rect, std::function<void(QImage)> done) {
            grabbed.push_back(rect);
            pending.push_back(std::move(done));
        };
        HoverTest::SetUp();
    }

    // 21 by 21 pixels with (10, 10) as the exact middle. Two colours let a test tell the picked
    // pixel from its surroundings.
    static QImage picture(QColor color, QColor centre)
    {
        QImage image(21, 21, QImage::Format_RGB32);
        image.fill(color);
        image.setPixelColor(10, 10, centre);
        return image;
    }

    std::vector<QRect> grabbed;
    std::vector<std::function<void(QImage)>> pending;
};

TEST_F(ColorSamplingTest, AnOlderSampleArrivingLateIsDropped)
{
    useTool(AnnotationType::move);
    store->setIsInColorPickMode(true);
    moveTo({ 100, 100 });
    moveTo({ 300, 300 });
    ASSERT_GE(pending.size(), 2u);
    const QPoint last = view->mapToGlobal(QPoint(300, 300));
    // Starting 10 pixels left of and above the pointer, a square of 21 has the pointer's pixel in
    // its middle.
    EXPECT_EQ(grabbed.back(), QRect(last - QPoint(10, 10), QSize(21, 21)));

    pending.back()(picture(Qt::blue, Qt::yellow));
    EXPECT_EQ(view->colorUnderCursor(), Color::fromQColor(Qt::yellow));
    EXPECT_EQ(view->surroundingColors()[0][0], Color::fromQColor(Qt::blue));
    // The pointer has moved on since this grab was asked for. Taking its answer would show the
    // colour of a place the pointer has left.
    pending.front()(picture(Qt::red, Qt::red)); // the first position, answered last
    EXPECT_EQ(view->colorUnderCursor(), Color::fromQColor(Qt::yellow));
    EXPECT_EQ(view->magnifier()->centerColor(), Color::fromQColor(Qt::yellow));
    EXPECT_TRUE(view->magnifier()->isVisible());
}

TEST_F(ColorSamplingTest, OverASolidLineTheLinesOwnColourIsPicked)
{
    Annotation line = makeAnnotation(AnnotationType::line, { { 0, 100 }, { 400, 100 } });
    line.borderStyle = ColorStyle(Color { 1, 0, 0, 1 });
    draw(line);
    useTool(AnnotationType::move);
    store->setIsInColorPickMode(true);
    moveTo({ 200, 100 });
    // The picture holds just blue and green, so the red can only come from the line's own style.
    pending.back()(picture(Qt::blue, Qt::green));
    EXPECT_EQ(view->colorUnderCursor(), (Color { 1, 0, 0, 1 }));
}

TEST_F(ColorSamplingTest, WithoutAPictureTheLoupeIsTransparent)
{
    store->setIsInColorPickMode(true);
    moveTo({ 200, 200 });
    // A null picture stands for a grab that failed. The middle of the surrounding colours is
    // checked too, since the loupe must not go on showing an earlier sample.
    pending.back()(QImage());
    EXPECT_EQ(view->colorUnderCursor(), Color::clear());
    EXPECT_EQ(view->surroundingColors()[10][10], Color::clear());
}

TEST_F(ColorSamplingTest, AClickInColourPickModeKeepsTheColourAndLeavesTheMode)
{
    useTool(AnnotationType::move);
    store->setIsInColorPickMode(true);
    moveTo({ 200, 200 });
    // The sample has to arrive before the click, for the click keeps the colour the view holds at
    // that moment.
    pending.back()(picture(Qt::blue, Qt::green));
    drag({ { 200, 200 }, { 200, 200 } });
    EXPECT_FALSE(store->isInColorPickMode());
    ASSERT_FALSE(store->recentColors().empty());
    EXPECT_EQ(store->recentColors().front(), ColorStyle(Color::fromQColor(Qt::green)));
    EXPECT_FALSE(view->magnifier()->isVisible());
}

} // namespace
