/*
 * Checks how an annotation is shrunk into a 12-point layer icon. The first tests look at the
 * geometry alone: scaled points, boxes, thinned pen strokes, arrow heads, rounded shapes and
 * ellipses. The later ones paint whole icons into a small image and examine its pixels, since what
 * gets drawn also depends on thickness, fill, pictures and rotation. Expected coordinates are in
 * icon points, with y growing downwards.
 */
#include "ui/layers/LayerIcon.h"
#include "ui/layers/LayerIconShapes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Sets just the type, points and thickness. Bounds, fill, styles and rotation keep their defaults,
// so a test that depends on one of them sets it afterwards.
Annotation item(AnnotationType type, std::vector<QPointF> points, double thickness = 2)
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.thickness = thickness;
    return annotation;
}

void expectPoint(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

// The corner points a path passes through, in order.
std::vector<QPointF> vertices(const QPainterPath& path)
{
    std::vector<QPointF> points;
    // Each path element becomes one point. A curve would add its control points as well, so this
    // suits paths made of moves and straight lines.
    for (int index = 0; index < path.elementCount(); ++index)
        points.emplace_back(path.elementAt(index));
    return points;
}

// How many pixels of a 12-point icon painted at twice the size are not transparent.
int paintedPixels(const Annotation& annotation)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the count would include leftovers.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    paintLayerIcon(painter, annotation);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(LayerIconTest, ScaledPointsSpanEightPointsFromTwoTwoKeepingProportions)
{
    // The longer side, 100, becomes 8 points, a factor of 0.08. The height of 50 therefore becomes
    // 4, and y runs from 2 to 6.
    const std::vector<QPointF> scaled
        = LayerIcon::scaledPoints({ { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } });
    ASSERT_EQ(scaled.size(), 4u);
    expectPoint(scaled[0], { 2, 2 });
    expectPoint(scaled[1], { 10, 2 });
    expectPoint(scaled[2], { 10, 6 });
    expectPoint(scaled[3], { 2, 6 });
}

TEST(LayerIconTest, PointsWithoutWidthOrHeightAreNotScaled)
{
    // All four points share y = 40. With no height the input comes back untouched, not even moved
    // to (2, 2).
    const std::vector<QPointF> flat { { 10, 40 }, { 300, 40 }, { 300, 40 }, { 10, 40 } };
    EXPECT_EQ(LayerIcon::scaledPoints(flat), flat);
}

TEST(LayerIconTest, LinePointsKeepDirectionAndCentreOnTheBox)
{
    struct Case {
        QPointF from, to, start, end;
    };
    // Each result is centred on (6, 6). A length of 5 shrinks to 3, half of it on either side of
    // 6, which gives 4.5 to 7.5. For a length of 100 the same 0.6 would give 60, far beyond the 8
    // points allowed.
    const Case cases[] = {
        { { 0, 0 }, { 100, 0 }, { 2, 6 }, { 10, 6 } }, // longer lines span 8 points
        { { 0, 0 }, { 5, 0 }, { 4.5, 6 }, { 7.5, 6 } }, // short ones keep 0.6 of their length
        { { 0, 0 }, { 0, -100 }, { 6, 10 }, { 6, 2 } }, // upwards stays upwards
        { { 3, 3 }, { 3, 3 }, { 6, 6 }, { 6, 6 } }, // coinciding points: nothing to see
    };
    for (const Case& c : cases) {
        const Annotation line = item(AnnotationType::line, { c.from, c.to });
        const auto [start, end] = LayerIcon(line).getScaledLinePoints(2);
        expectPoint(start, c.start);
        expectPoint(end, c.end);
    }
    // Without any points the icon falls back to a full-width horizontal line instead of an empty
    // one.
    const auto [start, end] = LayerIcon(item(AnnotationType::line, {})).getScaledLinePoints(2);
    expectPoint(start, { 2, 6 });
    expectPoint(end, { 10, 6 });
}

TEST(LayerIconTest, BoxOfFewerThanFourPointsFollowsTheAspectRuleNeverThinnerThanFour)
{
    struct Case {
        QRectF bounds;
        std::vector<QPointF> points;
        double width, height;
    };
    // The longer side is always 10 and the other follows the ratio, with 4 as its lower limit: 300
    // by 100 would give 3.33 and 10 by 100 would give 1, and both are raised to 4. The points
    // matter when the bounds are empty. With equal y values no ratio can be formed, hence the
    // square.
    const Case cases[] = {
        { { 0, 0, 300, 100 }, {}, 10, 4 },
        { { 0, 0, 100, 50 }, {}, 10, 5 },
        { { 0, 0, 50, 100 }, {}, 5, 10 },
        { { 0, 0, 10, 100 }, {}, 4, 10 },
        { {}, { { 0, 0 }, { 10, 20 } }, 5, 10 }, // proportions from the first two points
        { {}, { { 0, 0 }, { 10, 0 } }, 10, 10 }, // equal y values: square
        { {}, {}, 10, 10 },
    };
    for (const Case& c : cases) {
        Annotation rectangle = item(AnnotationType::rectangle, c.points);
        rectangle.bounds = c.bounds;
        const LayerIcon::RectDimensions box = LayerIcon(rectangle).getRectDimensions();
        EXPECT_DOUBLE_EQ(box.width, c.width);
        EXPECT_DOUBLE_EQ(box.height, c.height);
    }
}

TEST(LayerIconTest, CornerRadiusScalesWithTheBoxAndIsNeverNegative)
{
    Annotation rectangle = item(AnnotationType::rectangle, {});
    // A width of 200 shrinks to 10, a factor of 0.05, so the radius of 20 becomes 1.
    rectangle.bounds = QRectF(0, 0, 200, 100);
    rectangle.cornerRadius = 20;
    EXPECT_DOUBLE_EQ(LayerIcon(rectangle).getRectDimensions().cornerRadius, 1.0);
    // A negative radius is cut to zero and not scaled to -0.25.
    rectangle.cornerRadius = -5;
    EXPECT_DOUBLE_EQ(LayerIcon(rectangle).getRectDimensions().cornerRadius, 0.0);
}

TEST(LayerIconTest, PenStrokesOfTwentyPointsAreDrawnThroughAllOfThemLongerOnesThinned)
{
    // A straight diagonal run: no turns, so a thinned stroke keeps its ends and every fifth point.
    const auto diagonal = [](int count) {
        std::vector<QPointF> points;
        for (int index = 0; index < count; ++index)
            points.emplace_back(index, index);
        return item(AnnotationType::pen, points);
    };
    // Twenty is the last count at which every point is kept; one more point starts the thinning.
    const Annotation twenty = diagonal(20);
    EXPECT_EQ(EnhancedPenPathIcon { twenty }.path({ 0, 0, 10, 10 }).elementCount(), 20);
    const Annotation twentyOne = diagonal(21);
    const std::vector<QPointF> kept
        = vertices(EnhancedPenPathIcon { twentyOne }.path({ 0, 0, 10, 10 }));
    ASSERT_EQ(kept.size(), 5u); // 0, 5, 10, 15 and 20
    // The target square of 10 keeps a margin of one point on each side, so coordinates 0 to 20
    // land on 1 to 9.
    expectPoint(kept.front(), { 1, 1 });
    expectPoint(kept.back(), { 9, 9 });
}

TEST(LayerIconTest, PenStrokeThatTurnsKeepsItsTurningPoints)
{
    std::vector<QPointF> points;
    // Eight points along x and fourteen along y make 22, which is over the limit of twenty, so
    // this stroke is thinned.
    for (int index = 0; index <= 7; ++index)
        points.emplace_back(index, 0);
    for (int index = 1; index <= 14; ++index)
        points.emplace_back(7, index); // the turn is at point 7
    const Annotation pen = item(AnnotationType::pen, points);
    const std::vector<QPointF> kept = vertices(EnhancedPenPathIcon { pen }.path({ 0, 0, 10, 10 }));
    // Points 0, 5, 7 (the turn), 10, 15, 20 and the last, 21.
    ASSERT_EQ(kept.size(), 7u);
    // Entries 1 and 2 are points 5 and 7, two units apart on x. The longer side, 14 units high,
    // fills 8 points, so the gap is 2 * 8 / 14, about 1.14.
    EXPECT_EQ(kept[2], kept[1] + QPointF(2 * 8.0 / 14, 0));
}

TEST(LayerIconTest, PenStrokesWithoutExtentAreEmpty)
{
    // A stroke needs both a width and a height to be drawn, so even three distinct points on one
    // horizontal line give an empty path.
    const std::vector<std::vector<QPointF>> strokes {
        { { 0, 5 }, { 10, 5 }, { 40, 5 } }, // collinear horizontal
        { { 5, 0 }, { 5, 30 } }, // collinear vertical
        { { 5, 5 } },
    };
    for (const auto& points : strokes) {
        const Annotation pen = item(AnnotationType::pen, points);
        EXPECT_TRUE(EnhancedPenPathIcon { pen }.path({ 0, 0, 10, 10 }).isEmpty());
        // Painting is checked as well as the path, so that no dot or fallback line appears in its
        // place.
        EXPECT_EQ(paintedPixels(pen), 0);
    }
}

TEST(LayerIconTest, ArrowHeadHasTwoBarbsAtThirtyDegrees)
{
    const std::vector<QPointF> points = vertices(ArrowShape { { 2, 6 }, { 10, 6 }, 3 }.path());
    // The shaft and the two barbs take two elements each.
    ASSERT_EQ(points.size(), 6u);
    // The barbs run back from the tip at (10, 6). With a length of 3 they reach 2.6 to the left
    // and 1.5 up or down, ending near (7.4, 4.5) and (7.4, 7.5).
    expectPoint(points[3], { 10 - 3 * std::cos(M_PI / 6), 6 - 3 * std::sin(M_PI / 6) });
    expectPoint(points[5], { 10 - 3 * std::cos(M_PI / 6), 6 + 3 * std::sin(M_PI / 6) });
}

TEST(LayerIconTest, RoundedQuadrilateralStaysOnItsCornersAndClosesWhereItStarted)
{
    FourPointShapeIcon shape;
    shape.points = { { 2, 2 }, { 10, 2 }, { 10, 10 }, { 2, 10 } };
    shape.cornerRadius = 100; // limited to half the shortest side
    QPainterPath path;
    shape.createShapePath(path);
    EXPECT_EQ(path.boundingRect(), QRectF(2, 2, 8, 8));
    // The sides are 8 long, so the radius of 100 is held at 4. The outline then starts 4 to the
    // right of the corner (2, 2), in the middle of the top edge.
    expectPoint(path.elementAt(0), { 6, 2 });
    expectPoint(path.currentPosition(), { 6, 2 });

    // With three corners nothing is added to the path.
    shape.points.resize(3);
    QPainterPath none;
    shape.createShapePath(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(LayerIconTest, EllipseIsFittedToTheFourPoints)
{
    const QPainterPath path = EllipsePath { { { 2, 2 }, { 10, 2 }, { 10, 6 }, { 2, 6 } } }.path();
    const QRectF bounds = path.boundingRect();
    // The bounds are computed from Bezier curves, so a small tolerance is allowed.
    EXPECT_NEAR(bounds.left(), 2, 1e-6);
    EXPECT_NEAR(bounds.right(), 10, 1e-6);
    EXPECT_NEAR(bounds.top(), 2, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 6, 1e-6);
    // Fewer than four points give an empty path here too.
    const EllipsePath three { { { 0, 0 }, { 1, 1 }, { 2, 2 } } };
    EXPECT_TRUE(three.path().isEmpty());
}

TEST(LayerIconTest, ColourOfAStyleIsItsFirstColourAndBlackForAnEmptyGradient)
{
    const Color red { 1, 0, 0, 1 };
    const Color blue { 0, 0, 1, 1 };
    EXPECT_EQ(layerIconColor(ColorStyle(red)), red.toQColor());
    // The order of the list decides: blue stands first, so red has no influence.
    EXPECT_EQ(layerIconColor(ColorStyle::gradient({ blue, red }, {}, { 1, 1 })), blue.toQColor());
    EXPECT_EQ(layerIconColor(ColorStyle(Gradient {})), QColor(Qt::black));
    // A fifth of 2 is 0.4. A fifth of 30 would be 6, but the width stops at 1.
    EXPECT_DOUBLE_EQ(layerIconOutlineWidth(2), 0.4);
    EXPECT_DOUBLE_EQ(layerIconOutlineWidth(30), 1.0);
}

TEST(LayerIconTest, WhatEachKindPaints)
{
    struct Case {
        const char* what;
        Annotation annotation;
        bool paints;
    };
    // A thickness of 0 separates stroke from fill: the hollow rectangle then disappears, while its
    // filled twin, which differs in that one flag, still paints.
    Annotation hollowRectangle = item(AnnotationType::rectangle, {}, 0);
    hollowRectangle.bounds = QRectF(0, 0, 100, 100);
    Annotation filledRectangle = hollowRectangle;
    filledRectangle.filled = true;
    Annotation snip = item(AnnotationType::snip, {}, 0);
    snip.backgroundImage = std::make_shared<const QImage>([] {
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return picture;
    }());
    const Case cases[] = {
        { "pen", item(AnnotationType::pen, { { 0, 0 }, { 10, 10 } }), true },
        { "pen without width", item(AnnotationType::pen, { { 0, 0 }, { 10, 10 } }, 0), false },
        { "line", item(AnnotationType::line, { { 0, 0 }, { 10, 10 } }), true },
        { "arrow without width", item(AnnotationType::arrow, { { 0, 0 }, { 10, 10 } }, 0), false },
        { "hollow rectangle without width", hollowRectangle, false },
        { "filled rectangle without width", filledRectangle, true },
        { "four-point circle",
            item(AnnotationType::circle, { { 0, 0 }, { 9, 0 }, { 9, 9 }, { 0, 9 } }), true },
        { "text without width", item(AnnotationType::text, {}, 0), true },
        { "snip picture without outline", snip, true },
        { "move tool", item(AnnotationType::move, {}, 0), true },
    };
    // The label is printed on failure, because the loop would otherwise not tell which kind went
    // wrong.
    for (const Case& c : cases)
        EXPECT_EQ(paintedPixels(c.annotation) > 0, c.paints) << c.what;
}

TEST(LayerIconTest, RotatedSnipPictureTurnsInsideAnUprightOutline)
{
    Annotation snip = item(AnnotationType::snip, {}, 5);
    // Outline and picture get different pure colours, so the pixel checks below can tell one from
    // the other.
    snip.borderStyle = ColorStyle(Color { 0, 1, 0, 1 });
    snip.backgroundImage = std::make_shared<const QImage>([] {
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return picture;
    }());
    // The rotation must reach the picture but not the outline.
    snip.rotation = 45;
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    paintLayerIcon(painter, snip);
    painter.end();
    // The outline's top edge at y = 1 point stays straight and green across the box.
    EXPECT_GT(qGreen(image.pixel(12, 2)), 100);
    // This pixel is at x = 2 points, near the left end of the top edge. An edge turned by 45
    // degrees about the centre would miss it, so green here shows that the outline stayed upright.
    EXPECT_GT(qGreen(image.pixel(4, 2)), 100);
    // The turned picture reaches past the square's corners only along its diagonals.
    EXPECT_GT(qRed(image.pixel(12, 12)), 200);
}

} // namespace
