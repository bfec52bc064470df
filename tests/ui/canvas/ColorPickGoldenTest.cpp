#include "CanvasTestSupport.h"
#include "GoldenImage.h"

#include "store/GradientHitTestResult.h"
#include "ui/canvas/GradientControlsLayer.h"
#include "ui/canvas/MagnifiedColorPicker.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// Pictures of the gradient controls over an item and of the colour-pick loupe, compared with
// the references in tests/fixtures/colorpick.

namespace {

// A turned rectangle whose border runs red, a translucent green and blue along its long side.
Annotation gradientItem()
{
    const ColorStyle border
        = ColorStyle::gradient({ { 1, 0, 0, 1 }, { 0, 0.8, 0, 0.35 }, { 0, 0, 1, 1 } },
            { 0, 0.45, 1 }, { 0, 0.5 }, { 1, 0.5 });
    return boxItem(AnnotationType::rectangle, { 40, 60, 160, 60 }, 15, border, 4);
}

// The controls painted on a white canvas of 240 × 180 points, zoomed about the origin.
QImage paintedControls(const GradientControlsLayer& layer, QPointF shift = {})
{
    QImage image(240, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(shift);
    painter.scale(layer.zoomScale, layer.zoomScale);
    layer.paint(painter);
    painter.end();
    return image;
}

TEST(ColorPickGoldenTest, GradientControlsAtZoomOneWithAHoveredFocusedAndTranslucentStop)
{
    GradientControlsLayer layer;
    layer.annotation = gradientItem();
    layer.zoomScale = 1;
    layer.focusedStopIndex = 0;
    layer.hovered = GradientHitTestResult::colorStop(layer.annotation->id, 2);
    expectMatchesGolden(paintedControls(layer), QStringLiteral("colorpick/controls_zoom1"));
}

TEST(ColorPickGoldenTest, GradientControlsAtZoomTenWithTheAxisPreview)
{
    GradientControlsLayer layer;
    layer.annotation = gradientItem();
    layer.zoomScale = 10;
    layer.focusedStopIndex = 1;
    layer.hovered = GradientHitTestResult::gradientLine(layer.annotation->id, 0.52);
    // The axis between the translucent stop at 0.45 and the preview at 0.52 fills the picture.
    const QPointF centre = QPointF(117.68, 89.38) * 10;
    expectMatchesGolden(paintedControls(layer, QPointF(120, 90) - centre),
        QStringLiteral("colorpick/controls_zoom10_preview"));
}

// A 21 × 21 pattern: a checker of dark and light cells, a red column and a blue row through
// the middle, and a middle cell of luma 0.5.
ColorGrid testPattern()
{
    ColorGrid grid(21, std::vector<Color>(21));
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 21; ++column) {
            const double level = (row + column) % 2 == 0 ? 0.25 : 0.75;
            Color cell { level, level, level, 1 };
            if (column == 10)
                cell = { 0.9, 0.1, 0.1, 1 };
            if (row == 10)
                cell = { 0.1, 0.2, 0.9, 1 };
            grid[std::size_t(row)][std::size_t(column)] = cell;
        }
    }
    grid[10][10] = { 0.5, 0.5, 0.5, 1 };
    return grid;
}

TEST(ColorPickGoldenTest, TheMagnifierOverATestPattern)
{
    MagnifiedColorPicker loupe;
    loupe.setColors(testPattern(), { 0.5, 0.5, 0.5, 1 });
    QImage image(MagnifiedColorPicker::side, MagnifiedColorPicker::side,
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    loupe.paint(painter);
    painter.end();
    // Luma 0.5 is not above a half: the outline is white, lighter than the grey cell it rings.
    EXPECT_GT(image.pixelColor(100, 105).red(), 170);
    // Cells are exact 10-point squares: the middle of cell (3, 4) is its colour.
    EXPECT_EQ(image.pixelColor(45, 35).rgb(), QColor::fromRgbF(0.75f, 0.75f, 0.75f).rgb());
    expectMatchesGolden(image, QStringLiteral("colorpick/magnifier"));
}

TEST(MagnifiedColorPickerTest, CellsTheSampleLacksAreClear)
{
    MagnifiedColorPicker loupe;
    loupe.setColors({ { Color { 1, 0, 0, 1 } } }, { 1, 0, 0, 1 });
    EXPECT_EQ(loupe.cells().size(), QSize(21, 21));
    EXPECT_EQ(loupe.cells().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(qAlpha(loupe.cells().pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(loupe.cells().pixel(0, 1)), 0);
    EXPECT_EQ(loupe.sizeHint(), QSize(210, 210));
}

} // namespace
