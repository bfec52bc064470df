/*
 * Checks the stroke width and corner radius the shape section shows, when its corner row appears,
 * and what its two resets write. The text checks place items and call static functions directly;
 * the others build a section and look at its widgets or the stored items. Items that can't have
 * the value are skipped, and differing values read "Mixed".
 */
#include "ui/inspector/UnifiedShapeSection.h"

#include "ui/inspector/DraggableField.h"
#include "ui/inspector/SectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class UnifiedShapeSectionTest : public SectionTest {
protected:
    QString strokeWidthOf(const std::vector<Annotation>& selected)
    {
        // The unselected rectangle is there to be ignored; its thickness must not affect the
        // answer.
        placeSelected(selected, { makeRectangle(500, 500) });
        return UnifiedShapeSection::currentStrokeWidth(*store, subject());
    }
    QString cornerRadiusOf(const std::vector<Annotation>& selected)
    {
        placeSelected(selected);
        return UnifiedShapeSection::cornerRadiusText(subject());
    }
    static Annotation withThickness(Annotation item, double thickness)
    {
        item.thickness = thickness;
        return item;
    }
    // Sets the common radius and, if given, the top-left corner's own; leaving topLeft out clears
    // that override.
    static Annotation withRadius(Annotation item, double radius, std::optional<double> topLeft = {})
    {
        item.cornerRadius = radius;
        item.topLeftRadius = topLeft;
        return item;
    }

    Annotation text = makeText(store->textMeasurer(), { 200, 0 }, "Hi", 20);
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 0, 100 }, { 10, 110 } });
};

TEST_F(UnifiedShapeSectionTest, TheStrokeWidthIsThatOfTheSelectedStrokes)
{
    store->setCurrentStrokeThickness(8);
    // With nothing selected the current stroke thickness is shown. A selection without strokes, as
    // in the next check, gives an empty text and doesn't fall back to 8.
    EXPECT_EQ(strokeWidthOf({}), "8");
    EXPECT_EQ(strokeWidthOf({ text }), "");
    EXPECT_EQ(strokeWidthOf({ text, withThickness(pen, 3) }), "3");
    EXPECT_EQ(
        strokeWidthOf({ withThickness(pen, 2.5), withThickness(makeRectangle(0, 0), 2.5) }), "2.5");
    EXPECT_EQ(
        strokeWidthOf({ withThickness(pen, 2), withThickness(makeRectangle(0, 0), 2.5) }), "Mixed");
}

TEST_F(UnifiedShapeSectionTest, TheCornerRadiusCountsEveryCornerOnceOneHasItsOwn)
{
    const Annotation a = makeRectangle(0, 0);
    const Annotation b = makeRectangle(50, 0);
    EXPECT_EQ(cornerRadiusOf({ withRadius(a, 4), withRadius(b, 4) }), "4");
    // The first rectangle has one corner of 8 and three of 4, so its corners already differ. In
    // the next check the override equals the common 6, so the result is a single value again.
    EXPECT_EQ(cornerRadiusOf({ withRadius(a, 4, 8), withRadius(b, 4) }), "Mixed");
    EXPECT_EQ(cornerRadiusOf({ withRadius(a, 6, 6) }), "6");
    EXPECT_EQ(cornerRadiusOf({ pen, withRadius(a, 3) }), "3");
    EXPECT_EQ(cornerRadiusOf({ pen }), "");
}

TEST_F(UnifiedShapeSectionTest, TheCornerRowShowsOnlyForRectanglesAndSnips)
{
    store->setCurrentStrokeThickness(8);
    placeSelected({});
    UnifiedShapeSection section(peers(), subject());
    EXPECT_EQ(section.strokeWidthField()->controller().localText(), "8");
    EXPECT_TRUE(section.cornerRow()->isHidden());
    EXPECT_EQ(section.editorButton(), nullptr); // the editor command is not registered

    // One rectangle is enough to bring the row back, although the pen beside it has no corners.
    placeSelected({ pen, makeRectangle(0, 0) });
    section.refresh(subject());
    EXPECT_FALSE(section.cornerRow()->isHidden());
}

TEST_F(UnifiedShapeSectionTest, TheStrokeResetIsOneUndoStep)
{
    const Annotation circle = withThickness(
        makeAnnotation(AnnotationType::circle, { { 0, 0 }, { 20, 20 } }), 2);
    const Annotation arrow
        = withThickness(makeAnnotation(AnnotationType::arrow, { { 0, 50 }, { 40, 60 } }), 5);
    placeSelected({ circle, arrow });
    UnifiedShapeSection section(peers(), subject());
    // Both strokes go to 9 from 2 and 5; the different starting values show that the undo restores
    // each item's own thickness.
    section.resetStrokeWidth();
    endEvent();
    EXPECT_EQ(stored(circle).thickness, 9);
    EXPECT_EQ(stored(arrow).thickness, 9);
    store->undo();
    EXPECT_EQ(stored(circle).thickness, 2);
    EXPECT_EQ(stored(arrow).thickness, 5);
    // History was cleared by placeSelected, so this would fail if the circle and the arrow had
    // been recorded as separate steps.
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(UnifiedShapeSectionTest, TheCornerResetSetsFive)
{
    const Annotation rectangle = withRadius(makeRectangle(0, 0), 12);
    placeSelected({ rectangle });
    UnifiedShapeSection section(peers(), subject());
    section.resetCornerRadius();
    // Closes the change as an undo step, so the undo below takes the radius from 5 back to 12.
    endEvent();
    EXPECT_EQ(stored(rectangle).cornerRadius, 5);
    store->undo();
    EXPECT_EQ(stored(rectangle).cornerRadius, 12);
}

} // namespace
