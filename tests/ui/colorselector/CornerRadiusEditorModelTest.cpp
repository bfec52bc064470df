/*
 * Checks the corner radius model without any widget: the four texts it derives from the selected
 * items, and its delayed focus and undo. The editor shares store, palette and clock with the
 * fixture, so a test changes the store and then reads the editor or counts the palette's hides.
 * Delayed steps run only through advance().
 */
#include "ColorSelectorTestSupport.h"

#include "ui/colorselector/CornerRadiusEditorModel.h"

namespace {

class CornerRadiusEditorTest : public ColorSelectorTest {
protected:
    CornerRadiusEditorModel editor { *store, &pages, clock };

    Annotation placeShape(AnnotationType type, double cornerRadius,
        std::optional<double> topLeft = std::nullopt, double x = 0)
    {
        Annotation shape = makeRectangle(x, 0, 100, 100);
        shape.type = type;
        shape.cornerRadius = cornerRadius;
        // Without a radius of its own the top left corner follows cornerRadius, as the 12.25 shape
        // below shows.
        shape.topLeftRadius = topLeft;
        store->appendAnnotation(shape);
        return shape;
    }

    void advance(double seconds)
    {
        clock.advance(seconds);
        editor.delayedSteps().runDueSteps();
    }

    QStringList texts() const
    {
        QStringList all;
        for (const auto corner : { CornerRadiusContext::topLeft, CornerRadiusContext::topRight,
                 CornerRadiusContext::bottomLeft, CornerRadiusContext::bottomRight })
            all << editor.getCornerRadiusText(corner);
        return all;
    }
};

TEST_F(CornerRadiusEditorTest, TextsOfTheSelectedRectanglesAndSnips)
{
    const Annotation circle = placeShape(AnnotationType::circle, 12);
    store->setSelectedAnnotations({ circle.id });
    // A circle has no corners to edit, so its stored 12 is ignored and the texts fall back to 0.
    EXPECT_EQ(texts(), QStringList({ "0", "0", "0", "0" }));

    const Annotation rectangle = placeShape(AnnotationType::rectangle, 12, 8, 200);
    const Annotation snip = placeShape(AnnotationType::snip, 12, 12, 400);
    store->setSelectedAnnotations({ circle.id, rectangle.id, snip.id });
    // Top left is 8 on the rectangle and 12 on the snip, hence Mixed; the other corners are 12 on
    // both. The circle adds nothing, or its 0 would make every corner Mixed.
    EXPECT_EQ(texts(), QStringList({ "Mixed", "12", "12", "12" }));

    const Annotation fraction = placeShape(AnnotationType::rectangle, 12.25, std::nullopt, 600);
    store->setSelectedAnnotations({ fraction.id });
    EXPECT_EQ(texts(), QStringList({ "12.25", "12.25", "12.25", "12.25" }));
    EXPECT_EQ(editor.previousSelection(), QSet<QUuid>({ fraction.id }));
}

TEST_F(CornerRadiusEditorTest, AnUndoRequestUnfocusesThenUndoesAndClosesWhenNothingIsSelected)
{
    editor.appear();
    EXPECT_FALSE(editor.isFocused(CornerRadiusContext::topLeft));
    advance(0.1);
    EXPECT_TRUE(editor.isFocused(CornerRadiusContext::topLeft));

    const Annotation shape = draw(makeRectangle(0, 0, 100, 100));
    // The request is the change of this counter, so each one raises it by one. Focus goes at once,
    // the undo follows later.
    store->setUnfinalizeCornerRadiusChange(store->unfinalizeCornerRadiusChange() + 1);
    EXPECT_FALSE(editor.isFocused(CornerRadiusContext::topLeft));
    advance(0.05);
    EXPECT_TRUE(store->containsAnnotation(shape.id)); // not yet
    // 0.05 and 0.06 add up to 0.11 seconds, past the delay of the undo. It removes the only
    // selected shape, and the empty selection hides the page.
    advance(0.06);
    EXPECT_FALSE(store->containsAnnotation(shape.id));
    EXPECT_EQ(pages.hides, 1);

    // Two shapes are drawn and the first is selected, so the undo leaves a selection and the page
    // stays.
    const Annotation kept = draw(makeRectangle(0, 0, 100, 100));
    draw(makeRectangle(200, 0, 100, 100));
    store->setSelectedAnnotations({ kept.id });
    store->setUnfinalizeCornerRadiusChange(store->unfinalizeCornerRadiusChange() + 1);
    advance(0.1);
    EXPECT_EQ(pages.hides, 1); // something is still selected
}

} // namespace
