/*
 * Checks what the text section shows for the selected texts and what its reset actions write back.
 * The static functions are called on a subject alone, without a widget; the later tests build a
 * section and look at its rows or the store. Values that differ between texts give a "Mixed"
 * wording, and shapes without text are left out of the comparison.
 */
#include "ui/inspector/TextSection.h"

#include "ui/inspector/DraggableField.h"
#include "ui/inspector/SectionTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class TextSectionTest : public SectionTest {
protected:
    Annotation text(double size, std::optional<double> lineHeight = {},
        const QString& family = QStringLiteral("System Font"))
    {
        // The counter moves each new text 40 further down, at y = 0, 40, 80 and so on, so they
        // don't lie on top of each other.
        Annotation made = makeText(store->textMeasurer(), { 0, 40.0 * serial++ }, "Hi", size);
        made.textProperties->lineHeight = lineHeight;
        made.textProperties->fontFamily = family;
        return made;
    }
    std::vector<QString> textsOf(const std::vector<Annotation>& selected)
    {
        // The unselected text of size 99 is a decoy: if it were counted, two texts of size 14
        // would give "Mixed" instead of "14".
        placeSelected(selected, { text(99) });
        const SectionSubject now = subject();
        return { TextSection::textSizeText(now), TextSection::lineHeightText(now),
            TextSection::fontFamilyText(now) };
    }
    int serial = 0;
};

TEST_F(TextSectionTest, TheTextsFollowTheSelectedTextsOnly)
{
    using Texts = std::vector<QString>;
    EXPECT_EQ(textsOf({}), Texts({ "", "Auto", "System Font" }));
    EXPECT_EQ(textsOf({ text(14), text(14) }), Texts({ "14", "Auto", "System Font" }));
    EXPECT_EQ(textsOf({ text(14), text(18) }), Texts({ "Mixed", "Auto", "System Font" }));
    EXPECT_EQ(textsOf({ text(12.5), makeRectangle(0, 0) }), Texts({ "12.5", "Auto", "System Font" }));
    EXPECT_EQ(textsOf({ text(13, 1.2), text(13, 1.2) }), Texts({ "13", "1.2", "System Font" }));
    // An unset line height counts as a value of its own, so unset beside 1.2 is "Mixed", not
    // "1.2".
    EXPECT_EQ(textsOf({ text(13), text(13, 1.2) }), Texts({ "13", "Mixed", "System Font" }));
    EXPECT_EQ(textsOf({ text(13, {}, "Serif") }), Texts({ "13", "Auto", "Serif" }));
    EXPECT_EQ(textsOf({ text(13, {}, "Serif"), text(13, {}, "Mono") }),
        Texts({ "13", "Auto", "Mixed Fonts" }));
}

TEST_F(TextSectionTest, StyleAndAlignmentStates)
{
    Annotation a = text(12);
    Annotation b = text(12);
    a.textProperties->isItalic = b.textProperties->isItalic = true;
    a.textProperties->isUnderlined = true;
    a.textProperties->alignment = TextAlignment::center;
    placeSelected({ a, b });
    EXPECT_TRUE(TextSection::hasStyleForAll(subject(), &TextProperties::isItalic));
    EXPECT_FALSE(TextSection::hasStyleForAll(subject(), &TextProperties::isUnderlined));
    EXPECT_FALSE(TextSection::allWithAlignment(subject(), TextAlignment::leading));
    // One centred text is not enough: b keeps its default alignment. For the same reason a rules
    // out leading above.
    EXPECT_FALSE(TextSection::allWithAlignment(subject(), TextAlignment::center));
    EXPECT_FALSE(TextSection::isAllBold(subject()));
    placeSelected({ makeRectangle(0, 0) });
    // With no texts the two checks part ways: isAllBold holds, while hasStyleForAll doesn't.
    EXPECT_TRUE(TextSection::isAllBold(subject())); // no texts
    EXPECT_FALSE(TextSection::hasStyleForAll(subject(), &TextProperties::isItalic));
}

TEST_F(TextSectionTest, RowsShowForASelectionAndTheAlignmentsAllOrNone)
{
    addCommand(QStringLiteral("toggle_bold"));
    addCommand(QStringLiteral("align_text_left"));
    addCommand(QStringLiteral("align_text_center"));
    placeSelected({});
    TextSection section(peers(), subject());
    // isHidden is used because the section itself is never shown; isVisible would be false for its
    // rows in either state.
    EXPECT_TRUE(section.lineHeightRow()->isHidden());
    EXPECT_TRUE(section.styleRow()->isHidden());
    EXPECT_EQ(section.fontFamily(), "System Font");
    placeSelected({ text(12) });
    section.refresh(subject());
    EXPECT_FALSE(section.lineHeightRow()->isHidden());
    EXPECT_FALSE(section.styleRow()->isHidden());
    EXPECT_NE(button(section, "toggle_bold"), nullptr);
    // The left and centre commands are registered, yet the row has no buttons: it doesn't show a
    // part of the alignments.
    EXPECT_TRUE(section.alignmentRow()->findChildren<ToolbarButton*>().isEmpty());
}

TEST_F(TextSectionTest, TheLineHeightResetIsOneUndoStep)
{
    const Annotation a = text(12, 1.2);
    const Annotation b = text(12, 1.5);
    placeSelected({ a, b });
    TextSection section(peers(), subject());
    section.resetLineHeight();
    // Ends the event, so the changes to both texts are closed as one undo step before the undo
    // below.
    endEvent();
    section.refresh(subject());
    EXPECT_EQ(section.lineHeightField()->controller().localText(), "Auto");
    store->undo();
    EXPECT_EQ(stored(a).textProperties->lineHeight, 1.2);
    EXPECT_EQ(stored(b).textProperties->lineHeight, 1.5);
    // The history was empty after placeSelected, so nothing left after one undo proves that both
    // changes shared a single step.
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(TextSectionTest, TheSizeResetSetsTwelve)
{
    const Annotation a = text(20);
    const Annotation b = text(30);
    placeSelected({ a, b });
    TextSection section(peers(), subject());
    section.resetTextSize();
    EXPECT_EQ(stored(a).textProperties->fontSize, 12);
    EXPECT_EQ(stored(b).textProperties->fontSize, 12);
}

} // namespace
