/*
 * Checks how an annotation is painted on the canvas, partly from what AnnotationView reports and
 * partly from the pixels it leaves on a transparent image. Items come from the canvas test
 * helpers, are turned into shapes by AnnotationShapes::build and go to a view with a state, a zoom
 * and a presentation flag. Much of it concerns which sizes grow with the zoom and which hold
 * steady on screen, so several tests repeat a case at different zooms.
 */
#include "ui/canvas/AnnotationView.h"

#include "CanvasTestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

AnnotationViewState selected()
{
    AnnotationViewState state;
    state.isSelected = true;
    return state;
}

// The item painted alone at a zoom, on transparency.
QImage paintedAlone(const Annotation& annotation, AnnotationViewState state, double zoomScale,
    QSize size, bool presentation = false)
{
    const AnnotationShapes shapes = AnnotationShapes::build(annotation, 0.05);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter carries the zoom, so the view paints in canvas units. The view is given the zoom
    // as well, because its outline and handle sizes depend on it.
    painter.scale(zoomScale, zoomScale);
    AnnotationView(annotation, shapes, state, zoomScale, presentation).paint(painter);
    return image;
}

// How many pixels across an opaque run of the column is, on screen.
int runAcross(const QImage& image, int x, int fromY, int toY)
{
    // Counts every pixel from fromY up to but not including toY that is more than half opaque,
    // without checking that they adjoin. The range must therefore hold only one painted band.
    int run = 0;
    for (int y = fromY; y < toY; ++y)
        run += image.pixelColor(x, y).alpha() > 127 ? 1 : 0;
    return run;
}

} // namespace

TEST(AnnotationViewTest, OverlayNeedsAFlagAndNoPresentationMode)
{
    const Annotation box
        = boxItem(AnnotationType::rectangle, { 0, 0, 10, 10 }, 0, solid(StandardColors::red), 1);
    const AnnotationShapes shapes = AnnotationShapes::build(box, 0.1);
    AnnotationViewState hovered;
    hovered.isHovered = true;
    AnnotationViewState editing;
    editing.isEditing = true;
    EXPECT_FALSE(AnnotationView(box, shapes, {}, 1, false).hasOverlay());
    EXPECT_TRUE(AnnotationView(box, shapes, selected(), 1, false).hasOverlay());
    EXPECT_TRUE(AnnotationView(box, shapes, hovered, 1, false).hasOverlay());
    EXPECT_TRUE(AnnotationView(box, shapes, editing, 1, false).hasOverlay());
    // The same selected state that had an overlay above, so the presentation flag alone takes it
    // away.
    EXPECT_FALSE(AnnotationView(box, shapes, selected(), 1, true).hasOverlay());
}

TEST(AnnotationViewTest, OutlineWidthIsInScreenPointsWithACanvasFloor)
{
    const Annotation box
        = boxItem(AnnotationType::rectangle, { 0, 0, 10, 10 }, 0, solid(StandardColors::red), 1);
    const AnnotationShapes shapes = AnnotationShapes::build(box, 0.1);
    AnnotationViewState hovered;
    hovered.isHovered = true;
    struct Case {
        double zoom;
        AnnotationViewState state;
        double width;
    };
    // The widths follow max(points / zoom, 0.2), with 2 points for a hovered item and 1 for a
    // selected one. At zoom 0.5 that gives 4 and 2. At zoom 20 it would give 0.1 and 0.05, so both
    // rise to the floor of 0.2.
    for (const Case& c :
        { Case { 1, hovered, 2 }, Case { 1, selected(), 1 }, Case { 20, hovered, 0.2 },
            Case { 20, selected(), 0.2 }, Case { 0.5, hovered, 4 }, Case { 0.5, selected(), 2 } })
        EXPECT_DOUBLE_EQ(
            AnnotationView(box, shapes, c.state, c.zoom, false).outlineWidth(), c.width)
            << "zoom " << c.zoom;
}

TEST(AnnotationViewTest, TurnedSelectedBoxesShowEightTurnedHandles)
{
    const Annotation at45
        = boxItem(AnnotationType::rectangle, { 0, 0, 40, 20 }, 45, solid(StandardColors::red), 1);
    const AnnotationShapes shapes = AnnotationShapes::build(at45, 0.1);
    const AnnotationView view(at45, shapes, selected(), 2, false);
    ASSERT_TRUE(view.showsResizeHandles());
    const AllHandlesShape handles = view.resizeHandles();
    EXPECT_EQ(handles.cornerPoints.size(), 4u);
    EXPECT_EQ(handles.midPoints.size(), 4u);
    // 2 canvas units at zoom 2 are 4 pixels on screen. The same 4 pixels at zoom 8 would be half a
    // unit, which is where the floor of 1 checked below takes over.
    EXPECT_DOUBLE_EQ(handles.handleSize, 2);
    EXPECT_EQ(handles.rotation, 45);
    // One closed subpath for each handle: four corners and four edge middles.
    EXPECT_EQ(handles.path().toSubpathPolygons().size(), 8);
    EXPECT_DOUBLE_EQ(
        AnnotationView(at45, shapes, selected(), 8, false).resizeHandles().handleSize, 1)
        << "never below a canvas unit";

    // Quarter and half turns leave the sides level and upright, so the turned handles are not
    // shown. The -90 case covers a negative turn.
    for (const double turn : { 0.0, 90.0, -90.0, 180.0 }) {
        const Annotation square = boxItem(
            AnnotationType::rectangle, { 0, 0, 40, 20 }, turn, solid(StandardColors::red), 1);
        const AnnotationShapes squareShapes = AnnotationShapes::build(square, 0.1);
        EXPECT_FALSE(
            AnnotationView(square, squareShapes, selected(), 1, false).showsResizeHandles())
            << turn;
    }
    // A rotation of 45 is not enough by itself: the box above shows handles at that angle, a line
    // does not.
    Annotation line
        = strokeItem(AnnotationType::line, { { 0, 0 }, { 30, 30 } }, solid(StandardColors::red), 2);
    line.rotation = 45;
    const AnnotationShapes lineShapes = AnnotationShapes::build(line, 0.1);
    EXPECT_FALSE(AnnotationView(line, lineShapes, selected(), 1, false).showsResizeHandles());
}

TEST(AnnotationViewTest, StrokesScaleWithTheZoomButThePlaceholderOutlineDoesNot)
{
    const Annotation pen
        = strokeItem(AnnotationType::pen, { { 5, 20 }, { 60, 20 } }, solid(StandardColors::red), 8);
    // A stroke 8 wide covers 16 pixels at zoom 2. Column 60 is canvas x 30 there, the same spot as
    // column 30 at zoom 1, and well away from the line's ends at 5 and 60.
    EXPECT_NEAR(runAcross(paintedAlone(pen, {}, 2, { 140, 80 }), 60, 0, 80), 16, 1);
    EXPECT_NEAR(runAcross(paintedAlone(pen, {}, 1, { 140, 80 }), 30, 0, 80), 8, 1);

    // A snip without a background image is painted as a placeholder. The item is given blue, yet
    // its outline is expected to be red.
    const Annotation placeholder
        = boxItem(AnnotationType::snip, { 10, 10, 40, 30 }, 0, solid(StandardColors::blue), 4);
    for (const double zoom : { 1.0, 2.0 }) {
        const QImage image = paintedAlone(placeholder, {}, zoom, { 160, 120 });
        // The top edge is 4 pixels of red whatever the zoom; inside, a faint white.
        const int x = int(30 * zoom);
        // The scan stops at canvas y 25, short of the bottom edge at 40, so only the top edge is
        // counted. The faint inside stays below the half-opaque threshold of runAcross.
        EXPECT_NEAR(runAcross(image, x, 0, int(25 * zoom)), 4, 1) << zoom;
        const QColor red = pixelAt(image, { double(x), 10 * zoom });
        EXPECT_GT(red.red(), 200);
        const QColor inside = pixelAt(image, { 30 * zoom, 25 * zoom });
        // 26 of 255 is an opacity of about a tenth.
        EXPECT_NEAR(inside.alpha(), 26, 2);
    }
}

TEST(AnnotationViewTest, FillIsPaintedUnderTheStroke)
{
    Annotation circle
        = boxItem(AnnotationType::circle, { 10, 10, 60, 60 }, 0, solid(StandardColors::blue), 6);
    circle.filled = true;
    circle.fillStyle = solid(StandardColors::yellow);
    const QImage image = paintedAlone(circle, {}, 1, { 80, 80 });
    EXPECT_EQ(pixelAt(image, { 40, 40 }), StandardColors::yellow.toQColor());
    // The circle's top is at y 10, so this point lies just inside it, where both the fill and the
    // 6 wide stroke reach. Blue here means the stroke was painted after the fill.
    EXPECT_EQ(pixelAt(image, { 40, 11 }), StandardColors::blue.toQColor()) << "the stroke on top";
}

TEST(AnnotationViewTest, ToolsAndBareTextsDrawNothing)
{
    for (const AnnotationType tool :
        { AnnotationType::move, AnnotationType::eraser, AnnotationType::hand }) {
        // Built as a rectangle and only then given the tool's type, so it has points and a visible
        // colour: a blank picture can only come from the type.
        Annotation item = boxItem(
            AnnotationType::rectangle, { 0, 0, 30, 30 }, 0, solid(StandardColors::red), 4);
        item.type = tool;
        EXPECT_TRUE(isBlank(paintedAlone(item, {}, 1, { 40, 40 }))) << rawValue(tool).toStdString();
    }
    // A text with a place and bounds but no textProperties has nothing to draw, and painting it
    // must still work.
    Annotation bare;
    bare.type = AnnotationType::text;
    bare.points = { { 5, 5 } };
    bare.bounds = QRectF(5, 5, 20, 10);
    EXPECT_TRUE(isBlank(paintedAlone(bare, {}, 1, { 40, 40 })));
}

TEST(AnnotationViewTest, PaintBoundsHoldEverythingPainted)
{
    Annotation at30 = boxItem(
        AnnotationType::rectangle, { 30, 30, 50, 30 }, 30, solid(StandardColors::red), 10);
    at30.filled = true;
    // Items whose paint reaches past their own points: a turned box with a thick stroke, an arrow
    // with its head and a turned text. All are painted selected, so the overlay has to fit in the
    // bounds too.
    const std::vector<Annotation> items { at30,
        strokeItem(
            AnnotationType::arrow, { { 20, 20 }, { 90, 70 } }, solid(StandardColors::green), 9),
        textItem(QStringLiteral("Bounds"), { 20, 40 }, 30, solid(StandardColors::blue), 20) };
    for (const Annotation& item : items) {
        for (const double zoom : { 0.5, 1.0, 3.0 }) {
            const AnnotationShapes shapes = AnnotationShapes::build(item, 0.05);
            // This view is only asked for its bounds; paintedAlone makes another one to paint.
            // Item, shapes, state and zoom must be the same for both, or the comparison means
            // nothing.
            const AnnotationView view(item, shapes, selected(), zoom, false);
            const QImage image = paintedAlone(item, selected(), zoom, { 400, 400 });
            const QRectF bounds = view.paintBounds();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y).alpha() == 0)
                        continue;
                    // The pixel's centre taken back to canvas units: column 10 at zoom 0.5 is 10.5
                    // / 0.5 = 21.
                    const QPointF canvas((x + 0.5) / zoom, (y + 0.5) / zoom);
                    // One screen pixel of slack on each side for antialiasing, which is 2 canvas
                    // units at zoom 0.5 and a third of one at zoom 3. ASSERT ends the test at the
                    // first stray pixel, where EXPECT could report thousands.
                    ASSERT_TRUE(
                        bounds.adjusted(-1 / zoom, -1 / zoom, 1 / zoom, 1 / zoom).contains(canvas))
                        << rawValue(item.type).toStdString() << " at zoom " << zoom << ": pixel ("
                        << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(AnnotationViewTest, SnipPictureTakesTheFillOpacityAndIsMirroredInItsBox)
{
    // Left half red, right half blue.
    auto picture = std::make_shared<QImage>(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture->fill(Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture->setPixelColor(x, y, Qt::red);
    // The box spans x 10 to 90 and shows the picture at twice its size. The halves meet at x 50,
    // so x 20 and x 80 sample one each.
    Annotation snip
        = boxItem(AnnotationType::snip, { 10, 10, 80, 40 }, 0, solid(StandardColors::green), 0);
    snip.backgroundImage = picture;
    // The first listed colour decides, whatever its position.
    snip.fillStyle = ColorStyle::gradient(
        { Color { 1, 1, 1, 0.5 }, Color::white() }, { 0.9, 0.1 }, { 0, 0 }, { 1, 1 });
    const QImage plain = paintedAlone(snip, {}, 1, { 100, 60 });
    // Half of 255 is about 128. The other colour is opaque white and would have given 255.
    EXPECT_NEAR(pixelAt(plain, { 20, 30 }).alpha(), 128, 2);
    EXPECT_GT(pixelAt(plain, { 20, 30 }).red(), 200) << "the picture's left half on the left";

    // Opaque from here on, so the colour checks below see the picture at full strength.
    snip.fillStyle = solid(Color::white());
    // Mirrored by Shift+H (turned half round, its corners from the top right), and by its left
    // handle dragged across the right edge (its turn kept, its corners mirrored as well).
    Annotation dragged = snip;
    // Mirrors about x 50, the middle of the box: a corner at 10 goes to 90 and one at 90 to 10.
    for (QPointF& corner : dragged.points.edit())
        corner.setX(100 - corner.x());
    dragged.isFlippedHorizontally = true;
    for (const Annotation& mirroredSnip : { mirroredLeftToRight(snip), placed(dragged) }) {
        const QImage mirrored = paintedAlone(mirroredSnip, {}, 1, { 100, 60 });
        EXPECT_GT(pixelAt(mirrored, { 20, 30 }).blue(), 200)
            << "mirrored: the right half on the left, turned " << mirroredSnip.rotation;
        EXPECT_GT(pixelAt(mirrored, { 80, 30 }).red(), 200) << mirroredSnip.rotation;
        // x 5 lies left of the box, which starts at 10, and the stroke has no width that could
        // reach it.
        EXPECT_EQ(pixelAt(mirrored, { 5, 30 }).alpha(), 0) << "cut off by the outline";
    }
}
