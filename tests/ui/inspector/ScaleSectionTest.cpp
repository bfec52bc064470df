/*
 * Checks the width, height and scale fields through the text they show. Items are placed in the
 * store, the section is built or refreshed from a subject taken afresh, and the three texts are
 * compared together.
 */
#include "ui/inspector/ScaleSection.h"

#include "ui/inspector/DraggableField.h"
#include "ui/inspector/SectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class ScaleSectionTest : public SectionTest {
protected:
    ScaleSectionTest()
    {
        // The scale command is not among those SectionTest registers, so it is added here.
        registry.registerCommand(std::make_shared<SetRelativeScaleCommand>(*store));
    }
    QStringList shown(const ScaleSection& section) const
    {
        return { section.widthField()->controller().localText(),
            section.heightField()->controller().localText(),
            section.scaleField()->controller().localText() };
    }
};

TEST_F(ScaleSectionTest, TheFieldsShowTheSelectionsSizeAndScaleOne)
{
    placeSelected({ makeRectangle(10, 10, 250, 120.5) });
    ScaleSection section(peers(), subject());
    EXPECT_EQ(shown(section), QStringList({ "250", "120.5", "1.00" }));
}

TEST_F(ScaleSectionTest, WithNothingSelectedTheHighlightedUnionIsShown)
{
    const Annotation a = makeRectangle(0, 0, 10, 10);
    const Annotation b = makeRectangle(30, 20, 10, 10);
    placeSelected({}, { a, b });
    ScaleSection section(peers(), subject());
    EXPECT_EQ(shown(section), QStringList({ "0", "0", "1.00" }));
    store->setHighlightedAnnotations({ a.id, b.id });
    section.refresh(subject());
    // The union runs from (0, 0) to b's far corner (30 + 10, 20 + 10), hence 40 by 30.
    EXPECT_EQ(shown(section), QStringList({ "40", "30", "1.00" }));
}

TEST_F(ScaleSectionTest, ACommittedScaleShowsTheNewSizeAndOneAgain)
{
    placeSelected({ makeRectangle(0, 0, 100, 50) });
    ScaleSection section(peers(), subject());
    DraggableFieldController& scale = section.scaleField()->controller();
    // The factor 2 turns 100 × 50 into 200 × 100, and the scale field then returns to 1.00 because
    // it is relative to the present size.
    scale.menuItemChosen(2);
    endEvent();
    section.refresh(subject());
    EXPECT_EQ(shown(section), QStringList({ "200", "100", "1.00" }));
}

} // namespace
