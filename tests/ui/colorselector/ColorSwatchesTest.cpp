/*
 * Checks which colours are gathered from items, how they are sorted, what their tooltips say and
 * which of them the model offers. The BoardColorsTest cases call free functions on plain values.
 * The ColorSelectorTest cases fill the store first and then call makeModel(), so the model is read
 * through its filtered and shown lists.
 */
#include "ColorSelectorTestSupport.h"

#include "ui/colorselector/ColorSwatches.h"

namespace {

Annotation itemOf(const ColorStyle& border, const ColorStyle& fill)
{
    Annotation item = makeRectangle(0, 0);
    item.borderStyle = border;
    item.fillStyle = fill;
    return item;
}

Color withAlpha(Color color, double alpha)
{
    color.opacity = alpha;
    return color;
}

TEST(BoardColorsTest, ATransparentBorderHidesTheItemsFillToo)
{
    const Color red { 1, 0, 0, 1 };
    const Color blue { 0, 0, 1, 1 };
    // The border's opacity decides for the whole item: at 0.005 even the opaque blue fill is left
    // out, at 0.02 both border and fill count.
    EXPECT_TRUE(calculateUniqueAnnotationColorStyles(
        { itemOf(ColorStyle(withAlpha(red, 0.005)), ColorStyle(blue)) })
                    .empty());
    EXPECT_EQ(calculateUniqueAnnotationColorStyles(
                  { itemOf(ColorStyle(withAlpha(red, 0.02)), ColorStyle(blue)) })
                  .size(),
        2u);
    // Six styles go in and two come out: equal colours merge, but the same red at opacity 0.5 and
    // at 1 stays two entries.
    const std::vector<ColorStyle> reds = calculateUniqueAnnotationColorStyles(
        { itemOf(ColorStyle(withAlpha(red, 0.5)), ColorStyle(withAlpha(red, 0.5))),
            itemOf(ColorStyle(red), ColorStyle(red)), itemOf(ColorStyle(red), ColorStyle(red)) });
    ASSERT_EQ(reds.size(), 2u);
    EXPECT_EQ(reds[0].solidColor().opacity, 1); // the more opaque first
}

TEST(BoardColorsTest, SolidsComeFirstThenGradientsByStopCount)
{
    const Color red { 1, 0, 0, 1 };
    const Color green { 0, 1, 0, 1 };
    const ColorStyle three = ColorStyle::gradient({ red, green, red }, { 0, 0.5, 1 }, {}, {});
    const ColorStyle two = ColorStyle::gradient({ green, red }, { 0, 1 }, {}, {});
    // Given in mixed order on purpose. Red (hue 0) comes before green (a third of the circle), and
    // both come before the gradient of two stops, then that of three.
    std::vector<ColorStyle> styles { three, ColorStyle(green), two, ColorStyle(red) };
    sortBoardColors(styles);
    EXPECT_EQ(styles, (std::vector<ColorStyle> { ColorStyle(red), ColorStyle(green), two, three }));
}

TEST(BoardColorsTest, HuesWithinTheToleranceGoByOpacityInInsertionOrder)
{
    const auto colour = [](double hue, double alpha) {
        return ColorStyle(rgbFromHsb({ hue, 1, 1 }, alpha));
    };
    // Not a strict weak order: 0 and 0.016 differ, each is within 0.01 of 0.008.
    std::vector<ColorStyle> styles { colour(0, 0.5), colour(0.008, 1), colour(0.016, 0.8) };
    // Such an order breaks the precondition of std::sort, so the result has to come from inserting
    // one by one. 0.008 goes before 0, being within the tolerance and more opaque; 0.016 stays
    // behind 0 by hue, and behind 0.008 because 0.8 is less than 1.
    sortBoardColors(styles);
    EXPECT_EQ(
        styles, (std::vector<ColorStyle> { colour(0.008, 1), colour(0, 0.5), colour(0.016, 0.8) }));
}

TEST(BoardColorsTest, TooltipTextsPerFormat)
{
    const ColorStyle orange(Color { 1, 0.5, 0, 0.5 });
    // Half of 255 is 127.5: the hex text rounds it up to 128, which is 80, while the RGB and CSS
    // texts cut it to 127.
    EXPECT_EQ(colorTooltipText(orange, ColorFormat::hex), "#FF8000\nOpacity: 50%");
    EXPECT_EQ(colorTooltipText(orange, ColorFormat::rgb), "RGB(255, 127, 0)\nOpacity: 50%");
    EXPECT_EQ(colorTooltipText(orange, ColorFormat::hsb), "HSB(30°, 100%, 100%)\nOpacity: 50%");
    EXPECT_EQ(colorTooltipText(orange, ColorFormat::css), "rgba(255, 127, 0, 0.50)");
    // The CSS opacity is rounded to two decimals, so 0.999 reads 1.00, whereas the percentage is
    // cut, so the same colour reads 99%.
    EXPECT_EQ(colorTooltipText(ColorStyle(Color { 1, 0, 0, 0.999 }), ColorFormat::css),
        "rgba(255, 0, 0, 1.00)");
    EXPECT_EQ(colorTooltipText(ColorStyle(Color { 1, 0, 0, 0.999 }), ColorFormat::rgb),
        "RGB(255, 0, 0)\nOpacity: 99%");
    // A gradient is named by its kind, whatever the format, and needs no stops for that.
    const ColorStyle gradient = ColorStyle::gradient({}, {}, {}, {});
    EXPECT_EQ(colorTooltipText(gradient, ColorFormat::rgb), "Linear Gradient");
}

TEST_F(ColorSelectorTest, TheRecentColoursShownAreTheFirst24)
{
    std::vector<ColorStyle> recents;
    // Thirty different reds, so that no two can merge and the count of 30 holds. Only the shown
    // list is cut, and it is cut at the end, keeping the first.
    for (int i = 0; i < 30; ++i)
        recents.emplace_back(Color { i / 30.0, 0, 0, 1 });
    store->setRecentColors(recents);
    makeModel();
    EXPECT_EQ(model->filteredRecentColors().size(), 30u);
    EXPECT_EQ(model->shownRecentColors().size(), 24u);
    EXPECT_EQ(model->shownRecentColors().front(), recents.front());
}

TEST_F(ColorSelectorTest, ABackdropEditOffersSolidColoursOnly)
{
    const ColorStyle gradient = gradientOf({ green, blue }, { 0, 1 });
    const ColorStyle empty = ColorStyle::gradient({}, {}, {}, {});
    store->setRecentColors({ gradient, empty, ColorStyle(red) });
    place(gradient);
    place(empty, 300);
    makeModel();
    // Before the context is opened, gradients are listed as they are, even the one without stops.
    EXPECT_EQ(model->filteredBoardColors().size(), 2u);
    openContext(ColorStyle(red), std::nullopt, 0, false, true);
    // The gradient is now offered as green, its first colour, and the gradient without stops has
    // no colour to offer and drops out.
    EXPECT_EQ(model->filteredRecentColors(),
        (std::vector<ColorStyle> { ColorStyle(green), ColorStyle(red) }));
    EXPECT_EQ(model->filteredBoardColors(), (std::vector<ColorStyle> { ColorStyle(green) }));
    // The chosen format reaches only the model's own tooltip. The board's tooltip is a static
    // function without access to that choice, and it gives hex.
    model->setSelectedColorFormat(ColorFormat::rgb);
    EXPECT_EQ(model->createTooltipText(ColorStyle(red)), "RGB(255, 0, 0)\nOpacity: 100%");
    EXPECT_EQ(
        ColorSelectorModel::createBoardTooltipText(ColorStyle(red)), "#FF0000\nOpacity: 100%");
}

} // namespace
