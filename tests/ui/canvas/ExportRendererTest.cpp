/*
 * Builds annotations by hand, wraps them in snapshots with their selection box and text outlines,
 * and renders these to check size, margin, background and pixels. Other tests call the geometry
 * helpers directly: corner radii, gradients, line spacing and smoothed paths. Pixel tests compare
 * with stored reference pictures, with the same export painted in other numbers of bands, or with
 * the canvas renderer. Several tests replace the snapshot's box after building it, so that box and
 * margin together start at (0, 0) and canvas coordinates can be read as pixel coordinates.
 */
#include "CanvasTestSupport.h"

#include "store/ExportRenderer.h"
#include "support/CategoryLog.h"
#include "ui/canvas/CanvasRenderer.h"
#include "utils/AnnotationPaths.h"
#include "utils/FixedMetricsTextMeasurer.h"
#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"
#include "utils/TextOutline.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

// Pictures of the selection: their size and margin, the shared geometry they are painted with,
// and reference pictures in tests/fixtures/export (LUMIVO_UPDATE_GOLDEN=1 writes new ones after
// looking at them).

namespace {

// Unites the items' boxes, taking the turned corners where an item has at least four of them and
// its plain bounds otherwise. An empty list gives a null rectangle.
QRectF selectionBoxOf(const std::vector<Annotation>& items)
{
    QRectF box;
    for (const Annotation& item : items) {
        const QRectF itemBox
            = item.obbPoints.size() >= 4 ? calculateBoundingBox(item.obbPoints) : item.bounds;
        box = box.isNull() ? itemBox : box.united(itemBox);
    }
    return box;
}

// The snapshot the store takes of these items as its selection.
ExportSnapshot snapshotOf(const std::vector<Annotation>& items)
{
    ExportSnapshot snapshot;
    const QtTextMeasurer measurer;
    for (const Annotation& item : items) {
        snapshot.annotations.push_back(item);
        // One entry is pushed for each item, empty unless it is text, so that an index means the
        // same item in both lists.
        std::optional<ExportText> text;
        if (item.type == AnnotationType::text && item.textProperties)
            text = ExportText { textOutline(item),
                measurer.lineMetrics(createFont(*item.textProperties)).descender };
        snapshot.texts.push_back(text);
    }
    snapshot.selectionBounds = selectionBoxOf(items);
    return snapshot;
}

// Turns a failed render into a null image, so that a test can ask for isNull() or size() in a
// single expression.
QImage rendered(const ExportSnapshot& snapshot, ExportOptions options)
{
    const std::optional<QImage> image = ExportRenderer::render(snapshot, options);
    return image ? *image : QImage();
}

ExportOptions withPadding(
    double padding, double scale = 1, ExportBackground background = ExportBackground::clear)
{
    // The fields are filled by position, and here the background comes before the scale, unlike in
    // this function's own parameters.
    return ExportOptions { padding, background, scale };
}

// Lays the picture over mid grey, so that comparisons see opaque pixels and both white and dark
// items stand out from what is behind them.
QImage flattened(const QImage& picture)
{
    QImage result(picture.size(), QImage::Format_ARGB32);
    result.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), picture);
    return result;
}

// Compares the flattened picture with the stored one, or writes it and returns without comparing
// when the update variable is 1. The ASSERT macros end only this helper, not the test that calls
// it.
void expectMatchesReference(const QImage& rendered, const QString& name)
{
    const QImage picture = flattened(rendered);
    const QString path = QStringLiteral(LUMIVO_FIXTURES "/export/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIntValue("LUMIVO_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(picture.save(path));
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "missing reference picture " << path.toStdString();
    const qsizetype differing = differingPixels(picture, reference, 24);
    // Up to 0.2 % of the pixels may differ: 240 in a picture of 400 by 300. Beyond that the
    // picture is saved to the working directory, to be held against the reference.
    if (differing > qsizetype(0.002 * picture.width() * picture.height()))
        picture.save(name + QStringLiteral(".actual.png"));
    EXPECT_LE(differing, qsizetype(0.002 * picture.width() * picture.height()))
        << name.toStdString();
}

QImage halvesPicture(QSize size, QColor left, QColor right)
{
    // The image starts with undefined contents, so the two rectangles have to cover it whole. The
    // right one takes what the halving leaves over: a width of 5 splits into 2 and 3.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    painter.fillRect(
        QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
    return image;
}

// A picture item in the box, turned about its centre.
Annotation pictureItem(const QRectF& box, double rotation, QImage image)
{
    Annotation item = boxItem(AnnotationType::snip, box, rotation, solid(Color::black()), 0);
    // Copies of the annotation share this one image through the pointer, and as it is const none
    // of them can change it for the others.
    item.backgroundImage = std::make_shared<const QImage>(std::move(image));
    item.filled = true;
    item.fillStyle = solid(Color::white());
    return item;
}

} // namespace

TEST(ExportRendererTest, MarginIsTheRequestedPaddingOrWhatTheStrokesNeed)
{
    using namespace StandardColors;
    const Annotation box = boxItem(AnnotationType::rectangle, { 0, 0, 100, 50 }, 0, solid(red), 6);
    const Annotation arrow
        = strokeItem(AnnotationType::arrow, { { 0, 0 }, { 100, 50 } }, solid(red), 10);
    const Annotation text = textItem(QStringLiteral("Hi"), { 0, 0 }, 20, solid(red));
    Annotation rounded = boxItem(AnnotationType::rectangle, { 0, 0, 100, 50 }, 0, solid(red), 4);
    rounded.cornerRadius = 12;

    // The margin is at least 2, even without items. A rectangle needs half its thickness (6 gives
    // 3), this arrow twice its thickness (10 gives 20), and a corner radius of 12 outweighs the 2
    // that a thickness of 4 needs.
    EXPECT_EQ(ExportRenderer::calculateMinimumVisualPadding({}), 2);
    EXPECT_EQ(ExportRenderer::calculateMinimumVisualPadding({ box }), 3);
    EXPECT_EQ(ExportRenderer::calculateMinimumVisualPadding({ arrow }), 20);
    EXPECT_EQ(ExportRenderer::calculateMinimumVisualPadding({ text }), 2);
    EXPECT_EQ(ExportRenderer::calculateMinimumVisualPadding({ rounded }), 12);

    // 40 requested over a minimum of 3; 0 requested for an arrow of thickness 10.
    EXPECT_EQ(rendered(snapshotOf({ box }), withPadding(40)).size(), QSize(180, 130));
    const ExportSnapshot arrowSnapshot = snapshotOf({ arrow });
    const QSizeF arrowBox = arrowSnapshot.selectionBounds.size();
    // The minimum of 20 replaces the requested 0, which adds 40 to each dimension before rounding
    // up.
    EXPECT_EQ(rendered(arrowSnapshot, withPadding(0)).size(),
        QSize(int(std::ceil(arrowBox.width() + 40)), int(std::ceil(arrowBox.height() + 40))));
}

TEST(ExportRendererTest, SizeIsRoundedUpAndBadSizesGiveNoPicture)
{
    ExportSnapshot snapshot = snapshotOf(
        { boxItem(AnnotationType::rectangle, { 0, 0, 10, 10 }, 0, solid(Color::black()), 2) });
    snapshot.selectionBounds = QRectF(0, 0, 96.5, 46); // 100.5 × 50 with the margin of 2
    // 100.5 × 1.2 = 120.6 is rounded up to 121, while 50 × 1.2 is exactly 60.
    EXPECT_EQ(rendered(snapshot, withPadding(0, 1.2)).size(), QSize(121, 60));

    // The log has to exist before the failing renders, because each kind of failure is told apart
    // by its message and has to be reported exactly once.
    CategoryLog log("app.lumivo.AnnotationManager");
    EXPECT_TRUE(rendered(snapshot, withPadding(0, 0)).isNull());
    EXPECT_TRUE(rendered(snapshot, withPadding(0, -1)).isNull());
    EXPECT_EQ(log.count(QStringLiteral("❌ Export failed: Invalid target size (0, 0)")), 1);
    EXPECT_EQ(log.count(QStringLiteral("❌ Export failed: Invalid target size (-100.5, -50)")), 1);
    // The scaled width would be 100.5 × 1000 = 100,500 pixels.
    EXPECT_TRUE(rendered(snapshot, withPadding(0, 1000)).isNull()); // beyond 32,768 pixels a side
    EXPECT_EQ(log.count(QStringLiteral("❌ Failed to acquire graphics context")), 1);
    EXPECT_TRUE(rendered(ExportSnapshot {}, withPadding(40)).isNull());
    EXPECT_EQ(log.count(QStringLiteral("❌ Export failed: No selected annotations found")), 1);
}

TEST(ExportRendererTest, BackgroundsUnderTheItems)
{
    ExportSnapshot snapshot = snapshotOf({ strokeItem(
        AnnotationType::line, { { 0, 0 }, { 50, 0 } }, solid(StandardColors::red), 2) });
    // Pixel (1, 1) lies in the margin of 10, clear of the stroke, so it shows the background
    // alone.
    EXPECT_EQ(rendered(snapshot, withPadding(10)).pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(rendered(snapshot, withPadding(10, 1, ExportBackground::window)).pixelColor(1, 1),
        QColor(Qt::white));
    // A blackboard colour in the snapshot takes the place of the white that the window background
    // has without one.
    snapshot.blackboardColor = Color { 0, 0, 0, 1 };
    EXPECT_EQ(rendered(snapshot, withPadding(10, 1, ExportBackground::window)).pixelColor(1, 1),
        QColor(Qt::black));
}

// A square of the given side with the radius asked for at each corner and the radius that should
// be drawn there, both in the same corner order.
struct OutlineCase {
    const char* name;
    double side;
    std::array<double, 4> requested;
    std::array<double, 4> drawn;
};

TEST(ExportRendererTest, CornerRadiiAreLimitedByTheirEdges)
{
    // In the first case 200 is held to 125. Then 50 + 125 = 175 does not fit an edge of 100, so
    // both are scaled by 100/175 to about 28.57 and 71.43, while 5 and 0 stay as they are. In the
    // second case 1125 is held to 625, and 625 + 100 = 725 fits an edge of 1000, so nothing is
    // scaled.
    const OutlineCase cases[] = {
        { "lone extreme corner, then fitted to its edge", 100, { 5, 50, 200, 0 },
            { 5, 100.0 * 50 / 175, 100.0 * 125 / 175, 0 } },
        { "two extreme corners keep their limit", 1000, { 1125, 100, 1125, 100 },
            { 625, 100, 625, 100 } },
        { "uniform", 100, { 10, 10, 10, 10 }, { 10, 10, 10, 10 } },
    };
    for (const OutlineCase& c : cases) {
        const std::vector<QPointF> square
            = { { 0, 0 }, { c.side, 0 }, { c.side, c.side }, { 0, c.side } };
        const RequestedCornerRadii requested
            = { c.requested[0], c.requested[1], c.requested[2], c.requested[3] };
        const auto radii = roundedCornerRadii(square, 0, requested);
        ASSERT_TRUE(radii) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((*radii)[i], c.drawn[i], 1e-9) << c.name << " corner " << i;
    }
}

TEST(ExportRendererTest, EveryCornerExtremeIsTheEllipseOverTheTurnedCorners)
{
    // A square turned by 45°: a diamond around (100, 100).
    const std::vector<QPointF> diamond = { { 100, 0 }, { 200, 100 }, { 100, 200 }, { 0, 100 } };
    // The sides are about 141 long, so a radius of 1000 is far too large at all four corners and
    // the outline turns into an ellipse.
    const QPainterPath outline = ExportPainter::roundedOutline(diamond, 1000, {});
    // It starts at the end of the width axis, between the first two corners' far side.
    EXPECT_NEAR(outline.elementAt(0).x, 150, 1e-9);
    EXPECT_NEAR(outline.elementAt(0).y, 150, 1e-9);
    // The same number of elements as the plain ellipse over these corners means that no straight
    // edges or separate corner arcs are left in the outline.
    EXPECT_EQ(outline.elementCount(), bezierEllipsePath(diamond).elementCount());
}

TEST(ExportRendererTest, GradientStopsSortedStablyAndFallBackWithoutColours)
{
    const Color a { 1, 0, 0, 1 }, b { 0, 1, 0, 1 }, c { 0, 0, 1, 1 };
    // Sorted by position, b at 0.2 comes first. Then a and c share 0.5 and have to keep the order
    // in which they were given, since swapping equal stops would flip a hard colour edge.
    const auto stops = ExportPainter::createGradient({ a, b, c }, { 0.5, 0.2, 0.5 });
    ASSERT_TRUE(stops);
    ASSERT_EQ(stops->size(), 3);
    EXPECT_EQ((*stops)[0].second, b.toQColor());
    EXPECT_EQ((*stops)[1].second, a.toQColor());
    EXPECT_EQ((*stops)[2].second, c.toQColor());
    EXPECT_FALSE(ExportPainter::createGradient({}, {}));
    EXPECT_EQ(ExportPainter::fallbackColor(Gradient {}), QColor(Qt::black));

    // Unit points follow the turned box; with fewer than four points its bounding box.
    const std::vector<QPointF> turned = { { 100, 0 }, { 200, 100 }, { 100, 200 }, { 0, 100 } };
    // In the turned box (0, 0) is the first corner and (1, 1) the third, so the gradient runs
    // along the box's own diagonal and not along that of its bounding box.
    const auto [start, end]
        = ExportPainter::calculateExportGradientPoints({ 0, 0 }, { 1, 1 }, turned);
    EXPECT_EQ(start, QPointF(100, 0));
    EXPECT_EQ(end, QPointF(100, 200));
    const auto [from, to] = ExportPainter::calculateExportGradientPoints(
        { 0, 0 }, { 1, 1 }, { { 10, 20 }, { 30, 60 } });
    EXPECT_EQ(from, QPointF(10, 20));
    EXPECT_EQ(to, QPointF(30, 60));
}

TEST(ExportRendererTest, TextLinesFollowTheParagraphRule)
{
    // Ascender 15, descender −4 and no leading at 20 points.
    const FixedMetricsTextMeasurer measurer({ 0.75, -0.2, 0 }, 0.5);
    QFont font;
    font.setPointSizeF(20);
    const double base = baseLineHeight(measurer, font);
    // Ascent and descent make 15 + 4 = 19, and 19 × 1.1 = 20.9.
    EXPECT_DOUBLE_EQ(base, 20.9);
    const struct {
        std::optional<double> lineHeight;
        double spacing;
    } cases[] = { { std::nullopt, 0 }, { 10, 5.82 }, { 2, -10.4 }, { 0, -20.8 }, { -3, -20.8 } };
    // No line height means no extra spacing. Heights of 0 and −3 both give −20.8, so a negative
    // height counts as 0 and 0.1 of the base height is left between lines.
    for (const auto& c : cases)
        EXPECT_NEAR(lineSpacing(c.lineHeight, base), c.spacing, 1e-9);
}

TEST(ExportRendererTest, PenOfTwoPointsIsAStraightStrokeWithRoundEnds)
{
    const QPainterPath path = smoothPath({ { 0, 0 }, { 60, 0 } });
    ASSERT_EQ(path.elementCount(), 17); // a move and 16 segments
    for (int i = 0; i < path.elementCount(); ++i)
        EXPECT_NEAR(path.elementAt(i).y, 0, 1e-12);

    const Annotation pen = strokeItem(
        AnnotationType::pen, { { 20, 20 }, { 80, 20 } }, solid(StandardColors::red), 10);
    ExportSnapshot snapshot = snapshotOf({ pen });
    // Box and margin together start at (0, 0), which makes the round end a circle of radius 5
    // about pixel position (80, 20).
    snapshot.selectionBounds = QRectF(5, 5, 90, 30); // with the margin of 5, canvas space
    const QImage image = rendered(snapshot, withPadding(0));
    EXPECT_GT(image.pixelColor(83, 20).alpha(), 200); // within the round end
    // This pixel's nearest corner is 4 to the right and 4 below the centre, about 5.7 away and
    // outside the radius of 5. A square end would reach to (85, 25) and cover it.
    EXPECT_EQ(image.pixelColor(84, 24).alpha(), 0); // beyond it, where a square end would paint
}

TEST(ExportRendererTest, PictureTurnedByAQuarterIsDrawnAtItsOwnSideLengths)
{
    const QImage picture = halvesPicture({ 200, 100 }, Qt::red, Qt::blue);
    for (const double rotation : { 90.0, -90.0 }) {
        // The box of a 200 × 100 picture turned a quarter stands 100 wide and 200 high.
        const Annotation item = pictureItem({ 0, 50, 200, 100 }, rotation, picture);
        // The side lengths are recovered from the turned points. Using the upright box of 100 by
        // 200 instead would stretch the picture.
        EXPECT_EQ(calculateOriginalDimensions(item.points, item.rotation), QSizeF(200, 100));
        ExportSnapshot snapshot = snapshotOf({ item });
        const QImage image = rendered(snapshot, withPadding(2));
        // The turned box starts at (50, 0), so with the margin of 2 the picture's origin is (48,
        // −2) and canvas point (100, 20) lands on pixel (52, 22).
        const QPointF origin = snapshot.selectionBounds.topLeft() - QPointF(2, 2);
        ASSERT_EQ(image.size(), QSize(104, 204));
        const QPoint top = (QPointF(100, 20) - origin).toPoint();
        const QPoint bottom = (QPointF(100, 180) - origin).toPoint();
        // Turned clockwise the picture's left half comes to the top; anticlockwise the bottom.
        EXPECT_EQ(image.pixelColor(top), QColor(rotation > 0 ? Qt::red : Qt::blue)) << rotation;
        EXPECT_EQ(image.pixelColor(bottom), QColor(rotation > 0 ? Qt::blue : Qt::red)) << rotation;
    }
}

// Every kind, solid and gradient, turned and flipped.
std::vector<Annotation> mixedSelection()
{
    using namespace StandardColors;
    // The reference pictures are painted from this list, so a change to any item calls for new
    // ones. The band test adds its own items to a copy.
    std::vector<Annotation> items;
    items.push_back(strokeItem(AnnotationType::pen,
        { { 30, 60 }, { 55, 30 }, { 80, 70 }, { 105, 35 }, { 130, 75 } }, solid(red), 6));
    items.push_back(strokeItem(
        AnnotationType::pen, { { 30, 120 }, { 70, 95 }, { 110, 130 } }, gradient(blue, green), 12));
    Annotation rounded
        = boxItem(AnnotationType::rectangle, { 170, 30, 120, 70 }, 20, solid(orange), 5);
    rounded.cornerRadius = 14;
    rounded.filled = true;
    rounded.fillStyle = gradient(yellow, pink, { 0, 0 }, { 1, 1 });
    items.push_back(rounded);
    Annotation ellipse
        = boxItem(AnnotationType::circle, { 30, 160, 120, 70 }, -15, gradient(red, blue), 6);
    ellipse.filled = true;
    ellipse.fillStyle = solid(Color { 0.2, 0.8, 0.4, 0.6 });
    ellipse.isFlippedHorizontally = true;
    items.push_back(ellipse);
    items.push_back(strokeItem(
        AnnotationType::arrow, { { 180, 230 }, { 300, 160 } }, gradient(orange, purple), 5));
    items.push_back(textItem(QStringLiteral("Lumivo 24"), { 30, 260 }, 24, solid(Color::white())));
    items.push_back(textItem(QStringLiteral("Turned"), { 190, 265 }, 30,
        gradient(yellow, red, { 0, 0 }, { 1, 0 }), -12));
    // Turned by -30° and mirrored by Shift+H: the mirror image turned by 30°.
    Annotation picture = mirroredLeftToRight(
        pictureItem({ 320, 40, 90, 60 }, -30, halvesPicture({ 90, 60 }, Qt::cyan, Qt::magenta)));
    picture.cornerRadius = 10;
    // Set only now because pictureItem makes its items with a thickness of 0 and a black border.
    picture.thickness = 3;
    picture.borderStyle = solid(green);
    items.push_back(picture);
    return items;
}

TEST(ExportRendererTest, MixedSelectionMatchesItsReferencePictures)
{
    const ExportSnapshot snapshot = snapshotOf(mixedSelection());
    expectMatchesReference(rendered(snapshot, withPadding(10)), QStringLiteral("mixed_scale1"));
    // The scale applies to the margin as well, so this picture has twice the width and height of
    // the first, save for rounding.
    expectMatchesReference(rendered(snapshot, withPadding(10, 2)), QStringLiteral("mixed_scale2"));
}

// However many bands of rows the picture is painted in at once, its bytes are those of painting
// it whole: items reaching across the bands' edges are painted in each band they reach, and
// nothing outside a band is touched by it. Pen curves swing past their points, thick and
// translucent strokes and miter corners reach past their outlines, turned text and a turned,
// clipped picture straddle many edges.
TEST(ExportRendererTest, BandsOfRowsPaintTheSamePictureAsOne)
{
    using namespace StandardColors;
    std::vector<Annotation> items = mixedSelection();
    // A zigzag whose smoothed curve overshoots its points' box by several points.
    items.push_back(strokeItem(AnnotationType::pen,
        { { 20, 300 }, { 45, 330 }, { 70, 300 }, { 95, 330 }, { 120, 300 } }, solid(purple), 18));
    items.push_back(strokeItem(AnnotationType::pen, { { 150, 290 }, { 200, 340 }, { 250, 290 } },
        solid(Color { 0.9, 0.1, 0.1, 0.5 }), 24));
    Annotation sharp
        = boxItem(AnnotationType::rectangle, { 280, 280, 90, 40 }, 40, solid(blue), 16);
    sharp.filled = true;
    sharp.fillStyle = gradient(green, yellow, { 0, 0 }, { 1, 1 });
    items.push_back(sharp);
    // Thickness 0 and a rise of only 2 over a length of 390: a thin, nearly level line that creeps
    // across rows, where a missing or doubled row at a band's edge would show.
    items.push_back(strokeItem(AnnotationType::line, { { 10, 350 }, { 400, 352 } }, solid(red), 0));
    items.push_back(textItem(QStringLiteral("Across"), { 60, 170 }, 48, solid(orange), 70));
    const ExportSnapshot snapshot = snapshotOf(items);

    struct Case {
        const char* name;
        ExportOptions options;
    };
    // At a scale of 1.37 the pixel rows do not line up with whole canvas units, so band edges fall
    // at fractional canvas positions.
    const Case cases[] = {
        { "scale 1, clear", withPadding(10) },
        { "scale 2, window colour", withPadding(10, 2, ExportBackground::window) },
        { "scale 1.37, desktop colour", withPadding(3, 1.37, ExportBackground::desktop) },
    };
    for (const Case& c : cases) {
        // A single band is the baseline for all the other counts.
        const std::optional<QImage> whole = ExportRenderer::render(snapshot, c.options, 1);
        ASSERT_TRUE(whole) << c.name;
        // A count of 0 has to give the same picture too. A third of the height makes bands of
        // about three rows, thinner than many of the strokes.
        for (const int bands : { 0, 2, 3, 7, 23, 100, whole->height() / 3 }) {
            const std::optional<QImage> banded = ExportRenderer::render(snapshot, c.options, bands);
            ASSERT_TRUE(banded) << c.name;
            ASSERT_EQ(banded->size(), whole->size()) << c.name;
            // The comparison is exact, without tolerance. The count of differing pixels is worked
            // out only when the check fails, for the message.
            EXPECT_TRUE(*banded == *whole)
                << c.name << " in " << bands << " bands: " << differingPixels(*banded, *whole, 0)
                << " pixels differ";
        }
    }
}

TEST(ExportRendererTest, UnturnedSolidItemsLookAsOnTheCanvas)
{
    using namespace StandardColors;
    // No item here may need a margin above 2. A stroke thicker than 4 would raise it, and the
    // export would then be larger than the canvas picture and shifted against it.
    std::vector<Annotation> items;
    items.push_back(strokeItem(
        AnnotationType::pen, { { 30, 60 }, { 55, 30 }, { 80, 70 }, { 105, 35 } }, solid(red), 4));
    Annotation box = boxItem(AnnotationType::rectangle, { 130, 30, 100, 60 }, 0, solid(blue), 4);
    box.filled = true;
    box.fillStyle = solid(yellow);
    items.push_back(box);
    items.push_back(boxItem(AnnotationType::circle, { 30, 110, 90, 50 }, 0, solid(green), 3));
    items.push_back(
        strokeItem(AnnotationType::line, { { 140, 120 }, { 230, 160 } }, solid(purple), 3));
    items.push_back(textItem(QStringLiteral("Same text"), { 30, 180 }, 22, solid(orange)));

    // The selection's box lies 2 points (the margin) inside the picture, so export space is
    // canvas space.
    ExportSnapshot snapshot = snapshotOf(items);
    const QSize size(260, 240);
    snapshot.selectionBounds = QRectF(2, 2, size.width() - 4, size.height() - 4);
    const QImage exported = rendered(snapshot, withPadding(0));
    ASSERT_EQ(exported.size(), size);

    CanvasRenderer renderer;
    CanvasScene scene = sceneOf(items, QSizeF(size));
    const QImage canvas = renderer.render(scene);
    // Both pictures are laid over the same grey, so a transparent background on either side does
    // not count as a difference. The limit of 1 % is 624 of the 62,400 pixels.
    const qsizetype differing = differingPixels(flattened(exported),
        flattened(canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied)), 48);
    EXPECT_LE(differing, qsizetype(0.01 * size.width() * size.height()));
}

TEST(ExportRendererTest, TheUnderlineOfGradientTextIsPaintedInTheGradient)
{
    using namespace StandardColors;
    Annotation text = textItem(QStringLiteral("Underlined"), { 20, 20 }, 40, gradient(red, blue));
    text.textProperties->isUnderlined = true;
    const QSize size(300, 100);
    ExportSnapshot snapshot = snapshotOf({ text });
    // Text needs a margin of 2, so the export has its origin at (0, 0) like the canvas picture and
    // one canvas point can be read in both.
    snapshot.selectionBounds = QRectF(2, 2, size.width() - 4, size.height() - 4);
    CanvasRenderer renderer;
    const struct {
        const char* painter;
        QImage picture;
    } pictures[] = {
        { "export", rendered(snapshot, withPadding(0)) },
        { "canvas", renderer.render(sceneOf({ text }, QSizeF(size))) },
    };

    // Along the middle of the underline, from its left end to its right end.
    const TextLineGeometry line = textLineGeometry(text).front();
    const QTransform toCanvas = textFrame(text).frameToCanvas;
    const double middle = line.underlineTop + line.underlineThickness / 2;
    const double left = line.cursorX.front();
    const double right = line.cursorX.back();
    for (const auto& [painter, picture] : pictures) {
        ASSERT_EQ(picture.size(), size) << painter;
        std::vector<QColor> samples;
        for (int i = 0; i <= 4; ++i) {
            // The samples lie at 5, 27.5, 50, 72.5 and 95 % of the width, which keeps clear of the
            // soft edges at both ends.
            const double x = left + (right - left) * (0.05 + 0.9 * i / 4);
            samples.push_back(pixelAt(picture, toCanvas.map(QPointF(x, middle))));
        }
        EXPECT_GT(samples.front().red(), 160) << painter;
        EXPECT_GT(samples.back().blue(), 160) << painter;
        // Each sample is held against the one before it, so red has to fall and blue to rise at
        // every step. An underline in one flat colour would fail, and a gap would show in the
        // alpha.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].alpha(), 255) << painter << " sample " << i;
            EXPECT_LT(samples[i].red(), samples[i - 1].red()) << painter << " sample " << i;
            EXPECT_GT(samples[i].blue(), samples[i - 1].blue()) << painter << " sample " << i;
        }
    }
}
