/*
 * Draws the whole page in two states, on a solid colour and on a gradient, and compares each
 * picture with its stored reference. The store is filled before the view is shown.
 */
#include "ColorSelectorViewTestSupport.h"
#include "ui/canvas/GoldenImage.h"

// Pictures of the colour page, compared with the references in tests/fixtures/colorselector.

namespace {

TEST_F(ColorSelectorViewTest, GoldenPageOnASolidColour)
{
    const ColorStyle orange(Color { 1, 0.55, 0.1, 1 });
    const Annotation item = place(orange);
    // Not selected, this item just adds a translucent colour to the board.
    place(ColorStyle(Color { 0.2, 0.4, 0.8, 0.5 }), 300);
    store->setSelectedAnnotations({ item.id });
    openContext(orange, std::vector<QUuid> { item.id });
    store->setRecentColors({ ColorStyle(red), ColorStyle(Color { 0, 0.6, 0.3, 0.4 }),
        gradientOf({ red, blue }, { 0, 1 }) });
    showView();
    expectMatchesGolden(grabbed(view.get()), QStringLiteral("colorselector/page_solid"));
}

TEST_F(ColorSelectorViewTest, GoldenPageOnAThreeStopGradient)
{
    const ColorStyle threeStops = gradientOf({ red, { 0, 0.8, 0, 0.5 }, blue }, { 0.1, 0.5, 0.9 });
    const Annotation item = place(threeStops);
    store->setSelectedAnnotations({ item.id });
    // Focuses the translucent middle stop, so the picture shows its ring over the checkerboard.
    openContext(threeStops, std::vector<QUuid> { item.id }, 1);
    showView();
    expectMatchesGolden(grabbed(view.get()), QStringLiteral("colorselector/page_gradient"));
}

} // namespace
