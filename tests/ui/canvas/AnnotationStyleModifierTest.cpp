#include "ui/canvas/AnnotationStyleModifier.h"

#include "CanvasTestSupport.h"
#include "ui/canvas/FillArea.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The area of the rectangle's own points, filled with the style on a transparent picture.
QImage filledWith(const ColorStyle& style, const Annotation& annotation, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const FillArea area(
        { QPolygonF(QList<QPointF>(annotation.points.begin(), annotation.points.end())) });
    AnnotationStyleModifier(style, annotation).fill(painter, area);
    return image;
}

} // namespace

TEST(AnnotationStyleModifierTest, SolidColourFillsTheArea)
{
    const Annotation box
        = boxItem(AnnotationType::rectangle, { 10, 10, 40, 20 }, 0, solid(StandardColors::red), 1);
    const QImage image = filledWith(solid(StandardColors::green), box, { 60, 40 });
    EXPECT_EQ(pixelAt(image, { 30, 20 }), StandardColors::green.toQColor());
    EXPECT_EQ(pixelAt(image, { 5, 5 }).alpha(), 0);
}

TEST(AnnotationStyleModifierTest, GradientRunsAlongTheTurnedBox)
{
    // A box turned by 90°: its first edge runs down the screen, so a gradient from its left to
    // its right middle goes from top to bottom.
    const Annotation turned
        = boxItem(AnnotationType::rectangle, { 20, 40, 80, 20 }, 90, solid(StandardColors::red), 1);
    const ColorStyle across = gradient(Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 });
    const QImage image = filledWith(across, turned, { 120, 120 });
    const QColor top = pixelAt(image, { 60, 12 });
    const QColor bottom = pixelAt(image, { 60, 88 });
    EXPECT_GT(top.red(), 220);
    EXPECT_LT(top.blue(), 35);
    EXPECT_GT(bottom.blue(), 220);
    EXPECT_LT(bottom.red(), 35);
    // Across the screen's x axis the colour does not change.
    EXPECT_LE(channelDistance(pixelAt(image, { 52, 50 }), pixelAt(image, { 68, 50 })), 2);
}

TEST(AnnotationStyleModifierTest, GradientShowsOnlyInsideTheRenderBounds)
{
    Annotation box
        = boxItem(AnnotationType::rectangle, { 20, 20, 40, 40 }, 0, solid(StandardColors::red), 2);
    // An area far larger than the item: the gradient stops at its box grown by 6.
    box.points = { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const QImage image
        = filledWith(gradient(StandardColors::red, StandardColors::blue), box, { 100, 100 });
    EXPECT_GT(pixelAt(image, { 40, 40 }).alpha(), 250);
    EXPECT_GT(pixelAt(image, { 15, 40 }).alpha(), 250);
    EXPECT_EQ(pixelAt(image, { 12, 40 }).alpha(), 0);
    EXPECT_EQ(pixelAt(image, { 70, 70 }).alpha(), 0);
}

TEST(AnnotationStyleModifierTest, GradientWithoutStopsPaintsNothing)
{
    const Annotation box
        = boxItem(AnnotationType::rectangle, { 10, 10, 40, 20 }, 0, solid(StandardColors::red), 1);
    const ColorStyle empty = ColorStyle::gradient({}, {}, { 0, 0 }, { 1, 1 });
    const QImage image = filledWith(empty, box, { 60, 40 });
    EXPECT_EQ(pixelAt(image, { 30, 20 }).alpha(), 0);
}
