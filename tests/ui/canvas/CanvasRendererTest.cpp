#include "ui/canvas/CanvasRenderer.h"

#include "CanvasTestSupport.h"
#include "ui/canvas/CanvasBackground.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

using namespace StandardColors;

const QSizeF kView(200, 120);

std::vector<Annotation> smallBoard()
{
    Annotation filledBox
        = boxItem(AnnotationType::rectangle, { 20, 20, 60, 40 }, 0, solid(blue), 4);
    filledBox.filled = true;
    filledBox.fillStyle = solid(yellow);
    return { filledBox,
        strokeItem(AnnotationType::pen, { { 90, 30 }, { 120, 70 }, { 150, 30 } }, solid(red), 8),
        strokeItem(AnnotationType::line, { { 30, 90 }, { 170, 90 } }, solid(green), 6) };
}

// The small board with a text and a gradient arrow across the view.
std::vector<Annotation> boardWithTextAndArrow()
{
    std::vector<Annotation> items = smallBoard();
    items.push_back(textItem(QStringLiteral("Note"), { 120, 95 }, 18, solid(Color::white())));
    items.push_back(
        strokeItem(AnnotationType::arrow, { { 5, 110 }, { 195, 5 } }, gradient(red, blue), 5));
    return items;
}

// A window that keeps what was painted: the renderer repaints only what it reports.
class Window {
public:
    explicit Window(QSizeF size, double ratio = 1)
        : image_((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        image_.setDevicePixelRatio(ratio);
        image_.fill(Qt::transparent);
    }

    QRegion show(CanvasRenderer& renderer, const CanvasScene& scene)
    {
        const QRegion region = renderer.update(scene);
        // As a window's paint event does: clipped to the region, whose edges may cut device
        // pixels at a fractional pixel ratio. Nothing is cleared: the renderer replaces.
        QPainter painter(&image_);
        painter.setClipRegion(region);
        renderer.paint(painter, region);
        return region;
    }

    // Shows frames until the sharp picture painted on the renderer's worker thread is shown.
    QRegion settle(CanvasRenderer& renderer, const CanvasScene& scene)
    {
        QRegion shown = show(renderer, scene);
        QDeadlineTimer deadline(10'000);
        while (renderer.isSharpPicturePending() && !deadline.hasExpired()) {
            QThread::yieldCurrentThread();
            shown += show(renderer, scene);
        }
        EXPECT_FALSE(renderer.isSharpPicturePending()) << "the sharp picture never came";
        return shown;
    }

    const QImage& image() const { return image_; }

private:
    QImage image_;
};

QImage freshRender(const CanvasScene& scene)
{
    CanvasRenderer renderer;
    return renderer.render(scene);
}

} // namespace

TEST(CanvasRendererTest, BlackboardLiesUnderTheAnnotations)
{
    const std::vector<Annotation> items = smallBoard();
    CanvasScene scene = sceneOf(items, kView);
    scene.blackboardColor = Color { 0.1, 0.3, 0.2, 1 };
    const QImage picture = freshRender(scene);
    EXPECT_LE(channelDistance(pixelAt(picture, { 50, 40 }), yellow.toQColor()), 1)
        << "the filled box shows";
    EXPECT_LE(channelDistance(pixelAt(picture, { 30, 90 }), green.toQColor()), 1)
        << "the line shows";
    EXPECT_LE(channelDistance(pixelAt(picture, { 5, 5 }), scene.blackboardColor->toQColor()), 1);
}

TEST(CanvasRendererTest, BackgroundLayersByZoomBoardColourAndBlackboard)
{
    const std::vector<Annotation> none;
    CanvasScene scene = sceneOf(none, kView);
    EXPECT_EQ(pixelAt(freshRender(scene), { 5, 5 }).alpha(), 0) << "unzoomed: see-through";
    scene.viewport.zoomOffset = QSizeF(3, 0);
    EXPECT_EQ(pixelAt(freshRender(scene), { 5, 5 }), kZoomBackdropColor) << "panned";
    scene.viewport.zoomOffset = QSizeF(0, 0);
    scene.viewport.zoomScale = 1.5;
    EXPECT_EQ(pixelAt(freshRender(scene), { 5, 5 }), kZoomBackdropColor) << "zoomed";

    scene.isBackgroundEnabled = true;
    scene.backgroundColor = ColorStyle::gradient({}, {}, { 0, 0 }, { 1, 1 });
    EXPECT_EQ(pixelAt(freshRender(scene), { 5, 5 }), QColor(Qt::black))
        << "a gradient without stops is black";
    scene.backgroundColor = gradient(purple, green);
    EXPECT_EQ(pixelAt(freshRender(scene), { 5, 5 }), purple.toQColor()) << "its first colour";
}

TEST(CanvasRendererTest, ZoomBackgroundShowsTheCapturedScreenUnlessCovered)
{
    auto screen = std::make_shared<QImage>(200, 120, QImage::Format_ARGB32_Premultiplied);
    screen->fill(QColor(10, 200, 30));
    const std::vector<Annotation> none;
    CanvasScene scene = sceneOf(none, kView);
    scene.viewport.zoomScale = 2;
    scene.viewport.zoomOffset = QSizeF(-100, -60);
    scene.surroundings.capturedBackgroundImage = screen;
    // The picture moves with the zoom: centred on the canvas middle, at twice its size.
    EXPECT_EQ(pixelAt(freshRender(scene), { 100, 60 }), QColor(10, 200, 30));
    EXPECT_EQ(pixelAt(freshRender(scene), { 2, 2 }), QColor(10, 200, 30));

    scene.isBackgroundEnabled = true;
    scene.backgroundColor = solid(orange);
    EXPECT_EQ(pixelAt(freshRender(scene), { 100, 60 }), orange.toQColor())
        << "the board colour covers it";
    scene.isBackgroundEnabled = false;
    scene.blackboardColor = Color::white();
    EXPECT_EQ(pixelAt(freshRender(scene), { 100, 60 }), QColor(Qt::white))
        << "a blackboard hides it";
    scene.blackboardColor.reset();
    scene.surroundings.isPassthroughMode = true;
    EXPECT_EQ(pixelAt(freshRender(scene), { 100, 60 }), kZoomBackdropColor)
        << "passthrough hides it";
}

TEST(CanvasRendererTest, EmptyBoardPaintsNothing)
{
    const std::vector<Annotation> none;
    EXPECT_TRUE(isBlank(freshRender(sceneOf(none, kView))));
    const std::vector<Annotation> placeholder { Annotation::empty() };
    EXPECT_TRUE(isBlank(freshRender(sceneOf(placeholder, kView))));
}

TEST(CanvasRendererTest, NothingChangedRepaintsNothingAndBuildsNothing)
{
    const std::vector<Annotation> items = smallBoard();
    CanvasRenderer renderer;
    const CanvasScene scene = sceneOf(items, kView);
    EXPECT_EQ(renderer.update(scene), QRegion(0, 0, 200, 120));
    const auto built = renderer.shapesBuilt();
    EXPECT_TRUE(renderer.update(scene).isEmpty());
    CanvasScene again = sceneOf(items, kView, 2); // republished, but equal
    EXPECT_TRUE(renderer.update(again).isEmpty());
    EXPECT_EQ(renderer.shapesBuilt(), built);
}

TEST(CanvasRendererTest, OneMovedItemRepaintsItsOldAndNewPlaceOnly)
{
    std::vector<Annotation> items = smallBoard();
    CanvasRenderer renderer;
    renderer.update(sceneOf(items, kView));
    const auto built = renderer.shapesBuilt();
    const QRectF before = items[2].bounds;
    for (QPointF& point : items[2].points.edit())
        point += QPointF(0, 10);
    items[2] = placed(items[2]);
    const QRegion region = renderer.update(sceneOf(items, kView, 2));
    EXPECT_EQ(renderer.shapesBuilt(), built + 1) << "only the moved item is built again";
    EXPECT_TRUE(region.contains(before.center().toPoint()));
    EXPECT_TRUE(region.contains(items[2].bounds.center().toPoint()));
    EXPECT_FALSE(region.contains(QPoint(50, 40))) << "the box did not change";
    EXPECT_LT(region.boundingRect().height(), 40);
}

// Painting only what update() reports gives the same picture as painting everything anew,
// through moves, recolouring, removal, reordering, selection, hover and editing.
TEST(CanvasRendererTest, IncrementalFramesMatchAFreshPicture)
{
    std::vector<Annotation> items = smallBoard();
    items.push_back(textItem(QStringLiteral("Note"), { 120, 95 }, 18, solid(Color::white())));
    CanvasRenderer renderer;
    Window window(kView, 1.5);
    std::uint64_t revision = 1;
    CanvasScene scene = sceneOf(items, kView, revision);
    scene.viewport.devicePixelRatio = 1.5;
    window.show(renderer, scene);

    const auto step = [&](const char* name, auto change) {
        change(scene);
        scene.annotations = items;
        scene.annotationsRevision = ++revision;
        window.show(renderer, scene);
        CanvasScene fresh = scene;
        const QImage expected = freshRender(fresh);
        EXPECT_EQ(differingPixels(window.image(), expected, 2), 0) << "after " << name;
    };
    step("moving the pen", [&](CanvasScene&) {
        for (QPointF& point : items[1].points.edit())
            point += QPointF(-30, 15);
        items[1] = placed(items[1]);
    });
    step("recolouring the box", [&](CanvasScene&) { items[0].fillStyle = solid(pink); });
    step("raising the box above the pen", [&](CanvasScene&) { std::swap(items[0], items[1]); });
    step("selecting the line", [&](CanvasScene& s) {
        s.selectedAnnotations = { items[2].id };
        s.singleLineOrArrow = items[2];
        s.currentTool = AnnotationType::move;
        s.areDimensionLabelsEnabled = true;
    });
    step(
        "hovering the box", [&](CanvasScene& s) { s.interaction.hoveredAnnotation = items[1].id; });
    step("editing the text",
        [&](CanvasScene& s) { s.currentlyEditingTextAnnotation = items[3].id; });
    step("drawing a stroke", [&](CanvasScene& s) {
        s.currentAnnotation
            = strokeItem(AnnotationType::pen, { { 10, 10 }, { 40, 30 } }, solid(orange), 5);
    });
    step("extending it", [&](CanvasScene& s) {
        s.currentAnnotation->points.push_back({ 70, 15 });
        s.currentAnnotation->points.push_back({ 90, 50 });
    });
    step("dragging a marquee", [&](CanvasScene& s) {
        s.currentAnnotation.reset();
        s.interaction.isDrawingSelectionRect = true;
        s.interaction.selectionRect = QRectF(150, 10, -40, 30);
    });
    step("showing guides", [&](CanvasScene& s) {
        s.activeSnapGuides = { SnapGuide::alignmentGuide(false, 100, 0, 120),
            SnapGuide::equidistantGuide(true, 60, 10, 90, 12.5) };
    });
    step("removing the line", [&](CanvasScene& s) {
        items.erase(items.begin() + 2);
        s.selectedAnnotations.clear();
        s.singleLineOrArrow.reset();
    });
    step("moving the selection", [&](CanvasScene& s) {
        s.selectedAnnotations = { items[0].id };
        s.selectedAnnotationsBounds = items[0].bounds;
        s.interaction.isMoving = true;
    });
    step("presentation mode", [&](CanvasScene& s) {
        s.interaction.isMoving = false;
        s.isPresentationModeEnabled = true;
    });
}

// A pan by whole device pixels shifts the cached picture and paints only what came into view;
// any other pan, or a zoom, paints everything. Either way the picture is that of a fresh render.
TEST(CanvasRendererTest, PanningShiftsThePictureAndPaintsOnlyWhatCameIntoView)
{
    struct Case {
        const char* name;
        double ratio;
        QSizeF offset; // from (0, 0), the view of the first frame
        double scale;
        double paintedShare; // of the view's device pixels
    };
    const Case cases[] = {
        { "right by 40", 1, { 40, 0 }, 1, 40.0 / 200 },
        { "up by 30", 1, { 0, -30 }, 1, 30.0 / 120 },
        { "diagonally", 1, { -20, 12 }, 1, 1 - (180.0 * 108) / (200 * 120) },
        { "whole pixels at 1.5", 1.5, { 2, 0 }, 1, 3.0 / 300 },
        { "half a pixel at 1.5", 1.5, { 1, 0 }, 1, 1 },
        { "a fraction of a pixel", 1, { 0.5, 0 }, 1, 1 },
        { "further than the view", 1, { 500, 0 }, 1, 1 },
        { "zoomed at 2, by 10", 1, { 10, 10 }, 2, 1 },
    };
    std::vector<Annotation> items = boardWithTextAndArrow();
    for (const Case& c : cases) {
        CanvasRenderer renderer;
        Window window(kView, c.ratio);
        CanvasScene scene = sceneOf(items, kView);
        scene.viewport.devicePixelRatio = c.ratio;
        scene.viewport.zoomOffset = QSizeF(-10, 5);
        window.show(renderer, scene);
        const std::uint64_t before = renderer.layerPixelsPainted();
        const double viewPixels = kView.width() * kView.height() * c.ratio * c.ratio;
        EXPECT_EQ(double(before), viewPixels) << c.name;
        scene.viewport.zoomScale = c.scale;
        scene.viewport.zoomOffset += c.offset;
        window.settle(renderer, scene);
        EXPECT_NEAR(double(renderer.layerPixelsPainted() - before), c.paintedShare * viewPixels, 1)
            << c.name;
        EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 2), 0) << c.name;
    }
}

// A zoom step, or a pan the picture cannot follow, shows the last picture moved at once, without
// painting items on this thread; the sharp picture painted on the worker then replaces it and
// equals a fresh one. A picture painted for a view or items that changed meanwhile is never shown.
TEST(CanvasRendererTest, ZoomStepsSettleToAFreshPicture)
{
    struct Step {
        const char* name;
        double scale;
        QSizeF offset;
        bool moveThePen = false; // before the step's picture is ready
        bool zoomAgain = false; // by 1.25 before the step's picture is ready
    };
    const Step steps[] = {
        { "zooming in about the middle", 1.5, { -50, -30 } },
        { "a finer detail", 2.5, { -150, -90 } },
        { "zooming out", 0.75, { 25, 15 } },
        { "panning by a third of a pixel", 0.75, { 25.33, 15 } },
        { "zooming again before the picture is ready", 1.2, { -20, -12 }, false, true },
        { "moving an item before the picture is ready", 1.0, { 0, 0 }, true },
    };
    std::vector<Annotation> items = boardWithTextAndArrow();
    for (const double ratio : { 1.0, 1.5 }) {
        CanvasRenderer renderer;
        std::atomic<int> ready { 0 };
        renderer.setOnSharpPictureReady([&ready] { ++ready; });
        Window window(kView, ratio);
        std::uint64_t revision = 1;
        CanvasScene scene = sceneOf(items, kView, revision);
        scene.viewport.devicePixelRatio = ratio;
        window.show(renderer, scene);
        for (const Step& step : steps) {
            const std::uint64_t painted = renderer.layerPixelsPainted();
            const int readyBefore = ready;
            scene.viewport.zoomScale = step.scale;
            scene.viewport.zoomOffset = step.offset;
            EXPECT_EQ(window.show(renderer, scene), QRegion(0, 0, 200, 120)) << step.name;
            EXPECT_TRUE(renderer.isSharpPicturePending()) << step.name;
            EXPECT_EQ(renderer.layerPixelsPainted(), painted)
                << step.name << ": no item painted on this thread";
            if (step.zoomAgain) {
                scene.viewport.zoomScale *= 1.25;
                window.show(renderer, scene);
            }
            if (step.moveThePen) {
                for (QPointF& point : items[1].points.edit())
                    point += QPointF(7, -5);
                items[1] = placed(items[1]);
                scene.annotations = items;
                scene.annotationsRevision = ++revision;
                window.show(renderer, scene);
                EXPECT_FALSE(renderer.isSharpPicturePending())
                    << step.name << ": painted here, the stale picture dropped";
            } else {
                window.settle(renderer, scene);
                EXPECT_GT(ready.load(), readyBefore) << step.name;
            }
            EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 2), 0)
                << step.name << " at ratio " << ratio;
            const std::uint64_t settled = renderer.layerPixelsPainted();
            EXPECT_TRUE(window.show(renderer, scene).isEmpty()) << step.name;
            EXPECT_EQ(renderer.layerPixelsPainted(), settled) << step.name << ": nothing left";
        }
    }
}

// A zoom back across a step of detail takes the geometry of the level it left instead of
// building it again; an item changed meanwhile is built anew. Every settled picture equals a
// fresh one.
TEST(CanvasRendererTest, ZoomingBackAcrossADetailStepReusesTheGeometryItLeft)
{
    struct Step {
        const char* name;
        double scale; // about the view's middle
        bool moveThePen = false; // first, at the last step's zoom
        int built = 0; // items whose geometry is built; -1 for all in view
    };
    const Step steps[] = {
        { "a finer detail", 1.5, false, -1 },
        { "back", 1.0 },
        { "the finer detail again", 1.5 },
        { "finer still", 3.0, false, -1 },
        { "back one level", 1.5 },
        { "two levels back, no longer kept", 1.0, false, -1 },
        { "back after the pen moved", 1.5, true, 1 },
    };
    std::vector<Annotation> items = boardWithTextAndArrow();
    for (const double ratio : { 1.0, 1.5 }) {
        CanvasRenderer renderer;
        Window window(kView, ratio);
        std::uint64_t revision = 1;
        CanvasScene scene = sceneOf(items, kView, revision);
        scene.viewport.devicePixelRatio = ratio;
        window.show(renderer, scene);
        for (const Step& step : steps) {
            if (step.moveThePen) {
                for (QPointF& point : items[1].points.edit())
                    point += QPointF(4, 3);
                items[1] = placed(items[1]);
                scene.annotations = items;
                scene.annotationsRevision = ++revision;
                window.show(renderer, scene);
            }
            const std::uint64_t before = renderer.shapesBuilt();
            scene.viewport.zoomScale = step.scale;
            scene.viewport.zoomOffset = QSizeF(
                kView.width() * (1 - step.scale) / 2, kView.height() * (1 - step.scale) / 2);
            window.settle(renderer, scene);
            const std::uint64_t built = renderer.shapesBuilt() - before;
            if (step.built < 0)
                EXPECT_GT(built, 0u) << step.name << " at ratio " << ratio;
            else
                EXPECT_EQ(built, std::uint64_t(step.built)) << step.name << " at ratio " << ratio;
            EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0)
                << step.name << " at ratio " << ratio;
        }
    }
}

// While the view settles after a pan, a pan the picture can follow is shown as it is, not as the
// last picture moved and faded.
TEST(CanvasRendererTest, APanWhileSettlingShowsThePicturePanned)
{
    const std::vector<Annotation> items = smallBoard();
    CanvasRenderer renderer;
    Window window(kView);
    CanvasScene scene = sceneOf(items, kView);
    window.show(renderer, scene);
    scene.surroundings.isPerformanceModeActive = true;
    scene.viewport.zoomOffset = QSizeF(-25, 10);
    window.show(renderer, scene);
    scene.viewport.zoomOffset = QSizeF(-31, 14);
    window.show(renderer, scene);
    scene.surroundings.isPerformanceModeActive = false;
    const QImage settled = freshRender(scene);
    EXPECT_EQ(differingPixels(window.image(), settled, 2), 0);
    const std::uint64_t painted = renderer.layerPixelsPainted();
    window.show(renderer, scene);
    EXPECT_EQ(renderer.layerPixelsPainted(), painted) << "nothing left to paint once settled";
}

TEST(CanvasRendererTest, AStrokeBeingDrawnRepaintsOnlyItsGrowingEnd)
{
    const std::vector<Annotation> items = smallBoard();
    CanvasRenderer renderer;
    CanvasScene scene = sceneOf(items, kView);
    Annotation stroke = strokeItem(AnnotationType::pen, { { 10, 10 } }, solid(red), 4);
    for (int i = 1; i < 40; ++i)
        stroke.points.push_back({ 10.0 + 4 * i, 10.0 + (i % 2) * 3 });
    scene.currentAnnotation = stroke;
    renderer.update(scene);
    scene.currentAnnotation->points.push_back({ 170, 12 });
    const QRegion region = renderer.update(scene);
    EXPECT_FALSE(region.isEmpty());
    EXPECT_LT(region.boundingRect().width(), 30) << "not the whole stroke";
    EXPECT_TRUE(region.contains(QPoint(168, 11)));
}

TEST(CanvasRendererTest, EditedTextIsPaintedAboveLaterItems)
{
    std::vector<Annotation> items;
    items.push_back(textItem(QStringLiteral("MMMM"), { 20, 20 }, 40, solid(red)));
    Annotation cover = boxItem(AnnotationType::rectangle, { 0, 0, 200, 120 }, 0, solid(blue), 1);
    cover.filled = true;
    cover.fillStyle = solid(blue);
    items.push_back(cover);
    CanvasScene scene = sceneOf(items, kView);
    const QRectF glyphs = items[0].bounds;
    const auto redPixels = [&](const QImage& picture) {
        int count = 0;
        for (int y = int(glyphs.top()); y < int(glyphs.bottom()); ++y)
            for (int x = int(glyphs.left()); x < int(glyphs.right()); ++x)
                count += picture.pixelColor(x, y) == red.toQColor() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(redPixels(freshRender(scene)), 0) << "covered";
    scene.currentlyEditingTextAnnotation = items[0].id;
    EXPECT_GT(redPixels(freshRender(scene)), 100) << "above the cover while edited";
}

TEST(CanvasRendererTest, ZoomAnimationScalesTheLastPictureWithoutPaintingItems)
{
    const std::vector<Annotation> items = smallBoard();
    CanvasRenderer renderer;
    CanvasScene scene = sceneOf(items, kView);
    renderer.update(scene);
    const auto built = renderer.shapesBuilt();
    scene.surroundings.isPerformanceModeActive = true;
    scene.viewport.zoomScale = 2;
    const QImage scaled = renderer.render(scene);
    EXPECT_EQ(renderer.shapesBuilt(), built);
    // The box's fill, scaled from its unzoomed picture, faded to 0.95.
    const QColor fill = pixelAt(scaled, { 100, 80 });
    EXPECT_NEAR(fill.red(), 255 * 0.95 + 0x1e * 0.05, 3);
    scene.surroundings.isPerformanceModeActive = false;
    EXPECT_EQ(differingPixels(renderer.render(scene), freshRender(scene), 2), 0)
        << "painted anew once the animation ends";
}

TEST(CanvasRendererTest, PresentationModeAndCommandHideTheDecorations)
{
    std::vector<Annotation> items = smallBoard();
    CanvasScene scene = sceneOf(items, kView);
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = true;
    scene.selectedAnnotations = { items[0].id };
    scene.selectedAnnotationsBounds = items[0].bounds;
    scene.activeSnapGuides = { SnapGuide::alignmentGuide(true, 110, 0, 200) };
    const QImage decorated = freshRender(scene);
    const QImage plain = freshRender(sceneOf(items, kView));
    EXPECT_GT(differingPixels(decorated, plain, 0), 0);

    scene.isPresentationModeEnabled = true;
    EXPECT_EQ(differingPixels(freshRender(scene), plain, 0), 0);

    scene.isPresentationModeEnabled = false;
    scene.selectedAnnotations.clear();
    const QImage withGuide = freshRender(scene);
    EXPECT_GT(differingPixels(withGuide, plain, 0), 0);
    scene.interaction.isCommandKeyPressed = true;
    EXPECT_EQ(differingPixels(freshRender(scene), plain, 0), 0) << "Command hides the guides";
}

namespace {

// A board of many long pen strokes in three colours wandering across the view, whose geometry
// takes more memory than the renderer keeps.
std::vector<Annotation> boardOfManyStrokes(QSizeF view)
{
    const std::vector<ColorStyle> colors { solid(red), solid(blue), solid(green) };
    std::vector<Annotation> items;
    unsigned seed = 7;
    const auto next = [&seed](double range) {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000 * range;
    };
    for (int n = 0; n < 5000; ++n) {
        std::vector<QPointF> points { { next(view.width()), next(view.height()) } };
        for (int i = 1; i < 60; ++i)
            points.push_back(points.back() + QPointF(next(16) - 8, next(16) - 8));
        items.push_back(strokeItem(AnnotationType::pen, std::move(points), colors[n % 3], 5));
    }
    return items;
}

// The items painted one after the other in one pass, each with all its geometry; adds the
// memory that geometry takes to `geometryBytes`.
QImage paintedInOnePass(
    const std::vector<Annotation>& items, QSizeF view, double tolerance, std::size_t& geometryBytes)
{
    QImage image(view.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Annotation& item : items) {
        const AnnotationShapes shapes = AnnotationShapes::build(item, tolerance);
        geometryBytes += shapes.memoryBytes;
        AnnotationView(item, shapes, {}, 1, false).paint(painter);
    }
    return image;
}

// A view of 400 by 300 showing a board of many strokes, painted once.
class CanvasRendererManyStrokesTest : public ::testing::Test {
protected:
    CanvasRendererManyStrokesTest() { window.show(renderer, scene); }

    const QSizeF view { 400, 300 };
    const std::vector<Annotation> items = boardOfManyStrokes(view);
    CanvasRenderer renderer;
    Window window { view };
    CanvasScene scene = sceneOf(items, view);
};

} // namespace

// A board whose geometry outgrows the renderer's cap is painted whole, in paint order, while
// it keeps at most the cap of geometry; after a change of every item's flags and a zoom it is
// still painted right.
TEST_F(CanvasRendererManyStrokesTest, ABoardOfMoreGeometryThanKeptIsPaintedWholeWithinTheCap)
{
    const std::size_t cap
        = CanvasRenderer::mostShownDetailBytes + CanvasRenderer::mostKeptDetailBytes;
    std::size_t whole = 0;
    constexpr double tolerance = 0.3; // the detail at a zoom of 1
    const QImage onePass = paintedInOnePass(items, view, tolerance, whole);
    ASSERT_GT(whole, cap) << "the board needs more geometry than is kept";

    EXPECT_LE(renderer.geometryBytes(), cap);
    EXPECT_EQ(differingPixels(window.image(), onePass, 2), 0) << "opened";

    // Every item selected is painted with its outline: all of it again.
    for (const Annotation& item : items)
        scene.selectedAnnotations.insert(item.id);
    window.show(renderer, scene);
    EXPECT_LE(renderer.geometryBytes(), cap);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "all selected";

    // A zoom step: the sharp picture is painted on the worker, which builds again the geometry
    // that was dropped.
    scene.viewport.zoomScale = 0.75;
    window.settle(renderer, scene);
    EXPECT_LE(renderer.geometryBytes(), cap);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "zoomed out";
}

// A zoom step that builds the geometry of many items again holds no more of the level it left,
// while the worker paints, than the levels kept may take: the rest would only go once the
// picture is taken, and would be held beside every batch the worker builds meanwhile.
TEST_F(CanvasRendererManyStrokesTest, AZoomThatRebuildsManyItemsKeepsLittleOfTheLevelItLeft)
{
    ASSERT_GT(renderer.geometryBytes(), CanvasRenderer::mostKeptDetailBytes)
        << "the board shows more geometry than is kept";

    // Half the scale: another level of detail.
    scene.viewport.zoomScale = 0.45;
    window.show(renderer, scene);
    ASSERT_TRUE(renderer.isSharpPicturePending());
    EXPECT_LE(renderer.geometryBytes(), CanvasRenderer::mostKeptDetailBytes);

    window.settle(renderer, scene);
    EXPECT_LE(renderer.geometryBytes(),
        CanvasRenderer::mostShownDetailBytes + CanvasRenderer::mostKeptDetailBytes);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "zoomed out";

    // Back to the level left: what was kept of it is taken again, and the picture is right.
    const std::uint64_t built = renderer.shapesBuilt();
    scene.viewport.zoomScale = 1;
    window.settle(renderer, scene);
    EXPECT_LT(renderer.shapesBuilt() - built, items.size()) << "the kept level is taken again";
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "zoomed back";
}

// Many new items at once (a board opened), when the renderer is asked to, are built, placed and
// painted on the worker thread: the frame that takes them in builds nothing here, and once the
// worker ends the picture is the one painted here frame by frame, within the cap of geometry
// kept. Whatever changes meanwhile (items added, removed, changed, raised, flags, the view) is
// in the picture shown once it settles.
TEST(CanvasRendererTest, ABoardOpenedIsPaintedOnTheWorkerAndMendedWhereItChangedMeanwhile)
{
    const QSizeF view(400, 300);
    const std::vector<Annotation> board = boardOfManyStrokes(view);
    const std::size_t cap
        = CanvasRenderer::mostShownDetailBytes + CanvasRenderer::mostKeptDetailBytes;
    struct Change {
        const char* name;
        std::function<void(std::vector<Annotation>&, CanvasScene&)> make;
    };
    const Change changes[] = {
        { "nothing", [](std::vector<Annotation>&, CanvasScene&) {} },
        { "a stroke added",
            [](std::vector<Annotation>& items, CanvasScene&) {
                items.push_back(strokeItem(AnnotationType::pen,
                    { { 40, 40 }, { 200, 120 }, { 360, 60 } }, solid(orange), 12));
            } },
        { "one removed",
            [](std::vector<Annotation>& items, CanvasScene&) {
                items.erase(items.begin() + 2500);
            } },
        { "all removed", [](std::vector<Annotation>& items, CanvasScene&) { items.clear(); } },
        { "one recoloured",
            [](std::vector<Annotation>& items, CanvasScene&) {
                items[2900].borderStyle = solid(pink);
            } },
        { "one raised to the top",
            [](std::vector<Annotation>& items, CanvasScene&) {
                std::rotate(items.begin() + 10, items.begin() + 11, items.end());
            } },
        { "one hovered",
            [](std::vector<Annotation>& items, CanvasScene& scene) {
                scene.currentTool = AnnotationType::move;
                scene.interaction.hoveredAnnotation = items[2990].id;
            } },
        { "all selected",
            [](std::vector<Annotation>& items, CanvasScene& scene) {
                for (const Annotation& item : items)
                    scene.selectedAnnotations.insert(item.id);
            } },
        { "zoomed out",
            [](std::vector<Annotation>&, CanvasScene& scene) { scene.viewport.zoomScale = 0.75; } },
    };
    for (const Change& change : changes) {
        std::vector<Annotation> items = board;
        CanvasScene scene = sceneOf(items, view);
        CanvasRenderer here;
        Window painted(view);
        painted.show(here, scene);
        CanvasRenderer renderer;
        renderer.setPlacesManyInBackground(true);
        Window window(view);
        window.show(renderer, scene);
        EXPECT_EQ(renderer.shapesBuilt(), 0u) << change.name << ": nothing built on this thread";
        EXPECT_TRUE(renderer.isSharpPicturePending()) << change.name;

        change.make(items, scene);
        scene.annotations = items;
        ++scene.annotationsRevision;
        painted.show(here, scene);
        window.show(renderer, scene);
        window.settle(renderer, scene);
        EXPECT_LE(renderer.geometryBytes(), cap) << change.name;
        EXPECT_EQ(differingPixels(window.image(), painted.image(), 0), 0) << change.name;
    }
}

// Once the view is still the renderer keeps little geometry and one picture, and what it shows
// after a change or a zoom is painted as before.
TEST_F(CanvasRendererManyStrokesTest, AStillViewKeepsLittleGeometryAndRepaintsRight)
{
    const QImage opened = window.image();
    // A zoom and back leaves a level of detail kept besides the one shown.
    scene.viewport.zoomScale = 2.5;
    window.settle(renderer, scene);
    scene.viewport.zoomScale = 1;
    window.settle(renderer, scene);
    ASSERT_GT(renderer.geometryBytes(), CanvasRenderer::mostStillDetailBytes);
    // The picture shown, and the one it replaced, kept for the worker's next.
    const std::size_t twoPictures = renderer.pictureBytes();

    renderer.releaseStillMemory();
    EXPECT_LE(renderer.geometryBytes(), CanvasRenderer::mostStillDetailBytes);
    EXPECT_EQ(renderer.pictureBytes() * 2, twoPictures) << "the spare picture is dropped";
    EXPECT_TRUE(window.show(renderer, scene).isEmpty()) << "nothing to repaint";
    EXPECT_EQ(differingPixels(window.image(), opened, 0), 0) << "still";

    // One item selected in the middle of the others: its area is painted again.
    scene.selectedAnnotations.insert(items[items.size() / 2].id);
    window.show(renderer, scene);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "one selected";

    renderer.releaseStillMemory();
    scene.viewport.zoomScale = 1.5;
    window.settle(renderer, scene);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "zoomed in";
}

// The items whose geometry a still view dropped keep what places them: selecting them all where
// none is in view builds no geometry, and back in view they are painted right.
TEST_F(CanvasRendererManyStrokesTest, ItemsWhoseGeometryWasDroppedArePlacedWithoutBuildingIt)
{
    scene.viewport.zoomOffset = QSizeF(5000, 5000);
    window.settle(renderer, scene);
    renderer.releaseStillMemory();
    ASSERT_LE(renderer.geometryBytes(), CanvasRenderer::mostStillDetailBytes);
    const std::uint64_t built = renderer.shapesBuilt();

    for (const Annotation& item : items)
        scene.selectedAnnotations.insert(item.id);
    window.show(renderer, scene);
    EXPECT_EQ(renderer.shapesBuilt(), built) << "all selected out of view";

    scene.viewport.zoomOffset = QSizeF(0, 0);
    window.settle(renderer, scene);
    EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 0), 0) << "back in view";
}

// A long text (a pasted one can hold thousands of lines) is laid out only where it is seen, and
// laid out again where a pan or a zoom shows more of it: every view shows what a fresh picture
// of it shows, never a part left blank.
TEST(CanvasRendererTest, ALongTextIsLaidOutWhereItIsSeenAndEveryViewShowsIt)
{
    QStringList lines;
    for (int i = 0; i < 600; ++i)
        lines << QStringLiteral("Line %1 of a long text pasted from elsewhere").arg(i + 1);
    const std::vector<Annotation> items { textItem(
        lines.join(QLatin1Char('\n')), { 5, 5 }, 14, solid(Color::white())) };
    CanvasRenderer renderer;
    Window window(kView);
    CanvasScene scene = sceneOf(items, kView);
    window.show(renderer, scene);
    const std::size_t whole = AnnotationShapes::build(items[0], 0.3).memoryBytes;
    EXPECT_LT(renderer.geometryBytes() * 20, whole) << "only the lines in view";

    struct Step {
        const char* name;
        double scale;
        QSizeF offset;
    };
    const Step steps[] = {
        { "a small pan", 1, { -4, -20 } },
        { "far down", 1, { 0, -5000 } },
        { "zoomed out", 0.1, { 0, 0 } },
        { "zoomed in farther down", 3, { -50, -20000 } },
        { "back at the top", 1, { 0, 0 } },
    };
    for (const Step& step : steps) {
        scene.viewport.zoomScale = step.scale;
        scene.viewport.zoomOffset = step.offset;
        window.settle(renderer, scene);
        EXPECT_FALSE(isBlank(window.image())) << step.name;
        EXPECT_EQ(differingPixels(window.image(), freshRender(scene), 2), 0) << step.name;
    }
}
