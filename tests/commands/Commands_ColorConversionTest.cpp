/*
 * Tests turning a solid colour into a gradient and a gradient into a solid colour. What is
 * converted depends on the store: a colour edit in progress comes first with its own items, then
 * the selected items, and with neither the current style. For a selection the bottom-most item
 * decides the colour, and each other item takes it at its own opacity. The tests set up one of
 * these situations, run the conversion as one event, and compare border, fill, current style,
 * recent colours and undo with what they expect.
 */
#include "commands/Commands_ColorConversion.h"

#include "commands/CommandRunner.h"
#include "extensions/ColorExtensions.h"
#include "models/StandardColors.h"
#include "store/ColorTestSupport.h"
#include "store/InteractionState.h"

#include <QColor>

namespace {

class ColorConversionTest : public ColorStoreTest {
protected:
    void toGradient()
    {
        CommandRunner(store.get()).run(gradientCommand);
        endEvent();
    }
    void toSolid()
    {
        CommandRunner(store.get()).run(solidCommand);
        endEvent();
    }
    // Begins a colour edit the way the conversions will find it: the items it covers, the stop in
    // focus, and whether the current style changes along with the items.
    void editItems(std::optional<std::vector<QUuid>> ids, int focusedStopIndex, bool follows,
        const ColorStyle& style)
    {
        store->interaction().startColorChange(std::make_shared<ChangeColorContext>(*store,
            registry.get(), style, std::move(ids), std::nullopt, false, focusedStopIndex, follows));
    }

    ConvertToGradientCommand gradientCommand { *store };
    ConvertToSolidCommand solidCommand { *store };
};

// Keeps the three colour parts and replaces the opacity, so expected values can be written from a
// named colour.
ColorStyle at(const Color& color, double opacity)
{
    return ColorStyle(Color { color.red, color.green, color.blue, opacity });
}

// Saturation and brightness of a colour, as hue, saturation and value.
std::pair<double, double> saturationAndBrightness(const Color& color)
{
    // The conversion to float matches what QColor takes; opacity is left out because it has no
    // bearing on saturation or value.
    const QColor q = QColor::fromRgbF(float(color.red), float(color.green), float(color.blue));
    return { q.hsvSaturationF(), q.valueF() };
}

TEST_F(ColorConversionTest, CurrentStyleBecomesTheDerivedGradientAndBack)
{
    const ColorStyle orange = at(StandardColors::orange, 0.6);
    store->setCurrentStyle(orange);
    toGradient();
    const Gradient& g = store->currentStyle().gradientValue();
    // The first stop is more saturated and darker than the source, the second less saturated and
    // lighter. Both come from the same colour, by 0.2 and 0.1 either way.
    EXPECT_EQ(g.colors[0], adjust(orange.solidColor(), 0.2, -0.1));
    EXPECT_EQ(g.colors[1], adjust(orange.solidColor(), -0.2, 0.1));
    EXPECT_EQ(g.positions, (std::vector<double> { 0, 1 }));
    EXPECT_EQ(g.startPoint, (UnitPoint { 0, 0.5 }));
    EXPECT_EQ(g.endPoint, (UnitPoint { 1, 0.5 }));
    EXPECT_EQ(store->recentColors().front(), store->currentStyle());
    // A copy taken before the undo, for comparing with what the redo brings back.
    const ColorStyle converted = store->currentStyle();
    store->undo();
    EXPECT_EQ(store->currentStyle(), orange);
    store->redo();
    EXPECT_EQ(store->currentStyle(), converted);
}

TEST_F(ColorConversionTest, DerivedStopsAreKeptWithinTheColourRange)
{
    // Saturation 0.9 and brightness 0.05.
    const QColor source = QColor::fromHsvF(0.3f, 0.9f, 0.05f);
    // For the first stop the sums leave the range: 0.9 + 0.2 = 1.1 in saturation and 0.05 - 0.1 =
    // -0.05 in brightness, so they are held at 1 and 0.
    store->setCurrentStyle(ColorStyle(Color::fromQColor(source)));
    toGradient();
    const Gradient& g = store->currentStyle().gradientValue();
    // Brightness 0 is black, whatever the saturation.
    EXPECT_EQ(hexString(g.colors[0]), QStringLiteral("#000000"));
    // The second stop stays within the range: 0.9 - 0.2 = 0.7 and 0.05 + 0.1 = 0.15.
    const auto [s1, b1] = saturationAndBrightness(g.colors[1]);
    EXPECT_NEAR(s1, 0.7, 0.01);
    EXPECT_NEAR(b1, 0.15, 0.01);
}

TEST_F(ColorConversionTest, SelectionFollowsTheBottomMostItemEachAtItsOpacity)
{
    // Drawn first, so it lies below the other item and its red is the colour that the gradient is
    // derived from.
    const Annotation bottom = drawStyled(ColorStyle(red));
    const Annotation other = drawStyled(at(blue, 0.3), 300);
    store->setSelectedAnnotations({ bottom.id, other.id });
    toGradient();
    const ColorStyle derived = ColorStyle::gradient(
        { adjust(red, 0.2, -0.1), adjust(red, -0.2, 0.1) }, { 0, 1 }, { 0, 0.5 }, { 1, 0.5 });
    EXPECT_EQ(item(bottom.id).borderStyle, derived);
    EXPECT_EQ(item(bottom.id).fillStyle, derived);
    // Blue plays no part in the result: the other item takes the red gradient and keeps only its
    // opacity of 0.3.
    EXPECT_EQ(item(other.id).fillStyle, derived.withOpacity(0.3));
    ASSERT_TRUE(store->interaction().changeColorContext());
    EXPECT_EQ(store->interaction().changeColorContext()->originalStyle(), derived);

    // Again, with the colour edit it left: nothing.
    StoreLog ignored;
    toGradient();
    EXPECT_EQ(item(other.id).fillStyle, derived.withOpacity(0.3));
    // One undo goes straight back to blue, so the second conversion cannot have added a step.
    store->undo();
    EXPECT_EQ(item(other.id).borderStyle, at(blue, 0.3));
}

TEST_F(ColorConversionTest, ABottomMostGradientLeavesTheSelectionAlone)
{
    const ColorStyle gradient = gradientOf({ red, blue }, { 0.1, 0.9 });
    const Annotation bottom = drawStyled(gradient);
    const Annotation other = drawStyled(ColorStyle(green), 300);
    store->setSelectedAnnotations({ bottom.id, other.id });
    // The bottom-most item already is a gradient, so there is nothing to derive, even though the
    // green item above it is solid.
    toGradient();
    EXPECT_EQ(item(other.id).borderStyle, ColorStyle(green));
    EXPECT_FALSE(store->interaction().changeColorContext());
}

TEST_F(ColorConversionTest, SolidFromTheCurrentGradientKeepsItsOpacity)
{
    const struct {
        ColorStyle current;
        ColorStyle expected;
    } cases[] = {
        { gradientOf({ Color { 1, 0, 0, 0.5 }, blue }, { 0.1, 0.9 }), at(red, 0.5) },
        { gradientOf({}, {}), ColorStyle(Color::black()) },
    };
    for (const auto& c : cases) {
        store->setCurrentStyle(c.current);
        toSolid();
        EXPECT_EQ(store->currentStyle(), c.expected);
        EXPECT_EQ(store->recentColors().front(), c.expected);
    }
    store->undo();
    EXPECT_EQ(store->currentStyle(), gradientOf({}, {}));
}

TEST_F(ColorConversionTest, SolidFromTheSelectionUsesTheFirstStopAtEachOpacity)
{
    const ColorStyle gradient = gradientOf({ green, blue }, { 0.1, 0.9 });
    Annotation bottom = makeRectangle(0, 0, 200, 100);
    // Border and fill differ on purpose: the expected green is the first stop of the border's
    // gradient, so the red fill does not count as the source.
    bottom.borderStyle = gradient;
    bottom.fillStyle = ColorStyle(red);
    draw(bottom);
    const Annotation b = drawStyled(at(blue, 0.3), 300);
    const Annotation c = drawStyled(at(red, 0.6), 600);
    store->setSelectedAnnotations({ bottom.id, b.id, c.id });
    toSolid();
    EXPECT_EQ(item(bottom.id).fillStyle, ColorStyle(green));
    EXPECT_EQ(item(b.id).borderStyle, at(green, 0.3));
    EXPECT_EQ(item(c.id).fillStyle, at(green, 0.6));
    // All three items return in one undo, with border and fill each restored to its own earlier
    // style.
    store->undo();
    EXPECT_EQ(item(bottom.id).borderStyle, gradient);
    EXPECT_EQ(item(bottom.id).fillStyle, ColorStyle(red));
    EXPECT_EQ(item(c.id).borderStyle, at(red, 0.6));
}

TEST_F(ColorConversionTest, SolidFromAColourEditUsesItsFocusedStop)
{
    const ColorStyle gradient = gradientOf({ red, green, blue }, { 0.1, 0.5, 0.9 });
    const struct {
        int focused;
        Color expected;
    } cases[] = { { 2, blue }, { 3, red }, { -1, red } };
    for (const auto& c : cases) {
        const Annotation a = drawStyled(gradient);
        editItems(std::vector<QUuid> { a.id }, c.focused, false, gradient);
        toSolid();
        EXPECT_EQ(item(a.id).borderStyle, ColorStyle(c.expected)) << c.focused;
    }
}

TEST_F(ColorConversionTest, ColourEditOverItemsAndTheStyleIsOneStepAndKeepsItsRecords)
{
    store->setCurrentStyle(ColorStyle(blue));
    const Annotation a = drawStyled(ColorStyle(red));
    const Annotation b = drawStyled(ColorStyle(red), 300);
    store->setSelectedAnnotations({ a.id, b.id });
    editItems(std::vector<QUuid> { a.id, b.id }, 0, true, ColorStyle(red));
    // Copied before the conversion. These are the styles the items had when the edit began, and
    // converting must not overwrite them, although the edit's starting style does become the
    // gradient.
    const auto recorded = store->interaction().changeColorContext()->originalAnnotationStyles;
    toGradient();
    EXPECT_TRUE(store->currentStyle().isGradient());
    EXPECT_TRUE(item(a.id).borderStyle.isGradient());
    EXPECT_TRUE(item(b.id).fillStyle.isGradient());
    EXPECT_EQ(store->interaction().changeColorContext()->originalAnnotationStyles, recorded);
    EXPECT_TRUE(store->interaction().changeColorContext()->originalStyle().isGradient());
    // A single undo must restore the current style and both items together.
    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(blue));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    EXPECT_EQ(item(b.id).fillStyle, ColorStyle(red));
}

} // namespace
