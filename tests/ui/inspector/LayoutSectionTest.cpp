/*
 * Exercises the layout section's size inputs and button rows over a real store. Each test places a
 * selection, then reads LayoutInputs directly or builds a section from subject(); after a later
 * selection change the same section is refreshed. Edits go through a field's controller or a mouse
 * click, followed by endEvent(), and are judged by the stored item and by what one undo brings
 * back.
 */
#include "ui/inspector/LayoutSection.h"

#include "commands/Commands_Layout.h"
#include "ui/inspector/DraggableField.h"
#include "ui/inspector/LayoutInputs.h"
#include "ui/inspector/SectionTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class LayoutSectionTest : public SectionTest {
protected:
    LayoutSectionTest()
    {
        // The factory hands out unique pointers while the registry shares ownership, so each
        // command is moved out of the list.
        for (std::unique_ptr<BaseCommand>& command : makeLayoutCommands(*store))
            registry.registerCommand(std::shared_ptr<BaseCommand>(std::move(command)));
        for (const char* id : { "auto_size_text", "auto_height_text", "fixed_size_text" })
            addCommand(QString::fromLatin1(id));
    }
    // An empty optional means an automatic dimension, not zero: textSized(200) has a fixed width
    // and an automatic height.
    Annotation textSized(std::optional<double> width, std::optional<double> height = {})
    {
        Annotation text = makeText(store->textMeasurer(), { 0, 200 }, "Hi", 20);
        text.textProperties->width = width;
        text.textProperties->height = height;
        return text;
    }
    // Names come in child order, so comparing the list checks the arrangement as well as the set.
    QStringList buttonsOf(QWidget* row)
    {
        QStringList names;
        for (const ToolbarButton* button : row->findChildren<ToolbarButton*>())
            names << button->objectName();
        return names;
    }
};

TEST_F(LayoutSectionTest, TheInputsMeasureBoundsOrTheTextsFixedSize)
{
    using Measure = LayoutInputs::Measure;
    using Sizing = LayoutInputs::TextSizing;
    const Measure autoText { "Auto", false };
    struct Case {
        std::vector<Annotation> selected;
        Measure width, height;
        Sizing sizing;
    };
    // 120.004 shows as 120. An automatic text beside a rectangle is "Mixed" in both directions,
    // yet still counts as auto-sized; widths of 100 and 150 are "Mixed" while the shared height
    // stays 80. With nothing selected the text is empty but the flag stays true.
    const Case cases[] = {
        { { makeRectangle(0, 0, 120, 80) }, { "120", true }, { "80", true }, {} },
        { { makeRectangle(0, 0, 120.004, 80) }, { "120", true }, { "80", true }, {} },
        { { textSized({}) }, autoText, autoText, { true, false, false } },
        { { textSized(200) }, { "200", true }, autoText, { false, true, false } },
        { { textSized(200, 50) }, { "200", true }, { "50", true }, { false, false, true } },
        { { textSized({}), makeRectangle(0, 0) }, { "Mixed", true }, { "Mixed", true },
            { true, false, false } },
        { { makeRectangle(0, 0, 100, 80), makeRectangle(200, 0, 150, 80) }, { "Mixed", true },
            { "80", true }, {} },
        { {}, { "", true }, { "", true }, {} },
    };
    for (const Case& c : cases) {
        placeSelected(c.selected);
        EXPECT_EQ(LayoutInputs::currentWidth(subject()), c.width) << c.width.value.toStdString();
        EXPECT_EQ(LayoutInputs::currentHeight(subject()), c.height) << c.height.value.toStdString();
        EXPECT_EQ(LayoutInputs::textSizing(subject()), c.sizing) << c.width.value.toStdString();
    }
}

TEST_F(LayoutSectionTest, AnAutoSizedTextGivesDisabledFadedFields)
{
    placeSelected({ textSized({}) });
    LayoutSection section(peers(), subject());
    DraggableField* width = section.inputs()->widthField();
    EXPECT_TRUE(width->input()->isReadOnly());
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(width->graphicsEffect());
    // The cast gives null for a missing effect as well as for one of another kind, and the next
    // check dereferences it.
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.6);
    EXPECT_EQ(width->input()->placeholderText(), "Auto");
    EXPECT_FALSE(section.inputs()->textRow()->isHidden());
    EXPECT_TRUE(button(section, "auto_size_text")->isActive());
    EXPECT_FALSE(button(section, "fixed_size_text")->isActive());
}

TEST_F(LayoutSectionTest, RowsFollowTheNumberOfSelectedItems)
{
    placeSelected({ makeRectangle(0, 0) });
    LayoutSection section(peers(), subject());
    EXPECT_TRUE(section.alignRow()->isHidden());
    EXPECT_TRUE(section.edgesRow()->isHidden());
    placeSelected({ makeRectangle(0, 0), makeRectangle(50, 0) });
    // One section lives through all three selections, so the rows must be shown again by refresh,
    // not only set up at construction.
    section.refresh(subject());
    EXPECT_FALSE(section.alignRow()->isHidden());
    EXPECT_FALSE(section.edgesRow()->isHidden());
    EXPECT_TRUE(section.spaceRow()->isHidden());
    placeSelected({ makeRectangle(0, 0), makeRectangle(50, 0), makeRectangle(90, 0) });
    section.refresh(subject());
    EXPECT_FALSE(section.spaceRow()->isHidden());
    EXPECT_EQ(buttonsOf(section.edgesRow()),
        QStringList({ "align_left", "align_right", "align_top", "align_bottom" }));
}

TEST_F(LayoutSectionTest, AFlipButtonStandsOnItsOwn)
{
    // The command has to go before the section is built; the missing one must not take its
    // partner's button with it.
    registry.unregisterCommand(QStringLiteral("flip_horizontally"));
    placeSelected({ makeRectangle(0, 0) });
    LayoutSection section(peers(), subject());
    EXPECT_NE(button(section, "flip_vertically"), nullptr);
    EXPECT_EQ(button(section, "flip_horizontally"), nullptr);
}

TEST_F(LayoutSectionTest, PerfectlyCenterRunsBothCentringsAsOneStep)
{
    const Annotation a = makeRectangle(10, 10, 20, 20);
    placeSelected({ a });
    LayoutSection section(peers(), subject());
    ToolbarButton* both = button(section, "Perfectly Center");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->keyBinding(), std::nullopt);
    QTest::mouseClick(both, Qt::LeftButton);
    endEvent();
    const QPointF centre = stored(a).bounds.center();
    // The centre starts at (20, 20). Both coordinates must leave 20, which shows that neither
    // centring was skipped.
    EXPECT_NE(centre.x(), a.bounds.center().x());
    EXPECT_NE(centre.y(), a.bounds.center().y());
    store->undo();
    // Two separate steps would leave one axis still centred here and another undo waiting.
    // placeSelected cleared the history, so nothing older can be left in it.
    EXPECT_EQ(stored(a).bounds, a.bounds);
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(LayoutSectionTest, TypingAWidthIsOneUndoStep)
{
    const Annotation a = makeRectangle(0, 0, 100, 80);
    placeSelected({ a });
    LayoutSection section(peers(), subject());
    DraggableFieldController& width = section.inputs()->widthField()->controller();
    // Focus, text and submit follow the order of a user's typing; the single undo below must go
    // from 200 straight back to 100.
    width.setFocused(true);
    width.textEdited(QStringLiteral("200"));
    width.submit();
    endEvent();
    EXPECT_EQ(stored(a).bounds.width(), 200);
    store->undo();
    EXPECT_EQ(stored(a).bounds.width(), 100);
}

} // namespace
