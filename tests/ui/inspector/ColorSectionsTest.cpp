/*
 * Checks two colour sections of the inspector. One has a line for each colour found in the
 * selection, with the ids of the items that use it; the other has a single line for the current
 * style. Text typed into a line's fields changes the items or the style in the store, and a swatch
 * opens the colour selector and sets the store's colour context. After changing the store, the
 * tests call refresh() with a new subject() to bring the lines up to date.
 */
#include "ColorSectionsTestSupport.h"

#include "extensions/ColorExtensions.h"
#include "store/InteractionState.h"
#include "ui/inspector/ColorInputView.h"
#include "ui/inspector/ColorLineView.h"
#include "ui/inspector/ColorSwatchButton.h"
#include "ui/inspector/CurrentColorSection.h"
#include "ui/inspector/SelectionColorsSection.h"
#include "ui/inspector/ToolbarTextField.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class SelectionColorsSectionTest : public ColorSectionTest { };

TEST_F(SelectionColorsSectionTest, TypingIntoALineRecoloursItsItemsInOneUndoStep)
{
    const Annotation a = drawStyled(red);
    const Annotation b = drawStyled(blue, 300);
    const Annotation c = drawStyled(red, 600);
    select({ a, b, c });
    SelectionColorsSection section(peers, subject());
    // Two lines for three items, as the red ones share a line. select() passes a QSet, so the
    // order of the lines and ids can't come from the order of that call.
    const QList<ColorLineView*> lines = section.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->settings().originalStyle, ColorStyle(red));
    EXPECT_EQ(lines[0]->settings().annotationIds, (std::vector<QUuid> { a.id, c.id }));

    // Leaves only the typed entry to undo, so a single undo must bring back both red items.
    undoManager.removeAllActions(store.get());
    typeInto(lines[0]->inputs()->hexField(), QStringLiteral("00FF00"));
    endEvent();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
    EXPECT_EQ(item(c.id).borderStyle, ColorStyle(green));
    EXPECT_EQ(item(b.id).borderStyle, ColorStyle(blue));
    store->undo();
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    EXPECT_EQ(item(c.id).borderStyle, ColorStyle(red));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(SelectionColorsSectionTest, ALineRecolouredByItsOwnEntryIsReplacedAfterIt)
{
    const Annotation a = drawStyled(red);
    select({ a });
    SelectionColorsSection section(peers, subject());
    // As the section list does: a refresh on every colour change, inside the entry.
    QObject::connect(&store->changes(), &BoardChanges::colorNeedsUpdateCounterChanged, &section,
        [&] { section.refresh(subject()); });
    // The refresh replaces this line while its own field is still handling the entry, so the line
    // must not be deleted on the spot. The guarded pointer turns null once it is gone.
    QPointer<ColorLineView> redLine = section.lines()[0];
    typeInto(redLine->inputs()->hexField(), QStringLiteral("00FF00"));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(green));
    ASSERT_EQ(section.lines().size(), 1);
    EXPECT_EQ(section.lines()[0]->settings().originalStyle, ColorStyle(green));
    // Objects given to deleteLater() go only when this event is delivered, so the test delivers it
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(redLine.isNull());
}

TEST_F(SelectionColorsSectionTest, LinesAreKeptWhileTheirItemsStayAndGoWithThem)
{
    const Annotation a = drawStyled(red);
    const Annotation b = drawStyled(blue, 300);
    select({ a, b });
    SelectionColorsSection section(peers, subject());
    ColorLineView* redLine = section.lines()[0];
    ColorLineView* blueLine = section.lines()[1];

    store->setSelectedAnnotations({ a.id, b.id, QUuid::createUuid() }); // one id of nothing
    section.refresh(subject());
    EXPECT_EQ(section.lines(), (QList<ColorLineView*> { redLine, blueLine }));

    // Only the red group grows, from a to a and d, which must not cost the blue line its widget.
    const Annotation d = drawStyled(red, 600);
    select({ a, b, d });
    section.refresh(subject());
    ASSERT_EQ(section.lines().size(), 2);
    EXPECT_NE(section.lines()[0], redLine); // its items changed: made afresh
    EXPECT_EQ(section.lines()[1], blueLine);

    select({});
    section.refresh(subject());
    EXPECT_TRUE(section.lines().isEmpty());
}

TEST_F(SelectionColorsSectionTest, ASwatchOpensTheSelectorOnItsColourAndASecondClickClosesIt)
{
    const Annotation a = drawStyled(red);
    const Annotation b = drawStyled(blue, 300);
    select({ a, b });
    SelectionColorsSection section(peers, subject());
    // Opening the selector has to clear the hover flag, so it is set first.
    ui.setIsUIHovered(true);
    section.lines()[0]->swatch()->click();
    EXPECT_FALSE(ui.isUIHovered());
    EXPECT_EQ(palette.content(), CommandPaletteContent::colorSelector);
    ASSERT_NE(store->interaction().changeColorContext(), nullptr);
    EXPECT_EQ(
        store->interaction().changeColorContext()->colorSubsetIds(), (std::vector<QUuid> { a.id }));
    EXPECT_FALSE(store->interaction().changeColorContext()->updateCurrentColorWithSelections());

    // The selector is open, so even a click on another line's swatch closes it, though the context
    // moves on to the blue item.
    section.lines()[1]->swatch()->click();
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
    EXPECT_EQ(
        store->interaction().changeColorContext()->colorSubsetIds(), (std::vector<QUuid> { b.id }));
}

class CurrentColorSectionTest : public ColorSectionTest { };

TEST_F(CurrentColorSectionTest, TypedColoursGoToTheCurrentStyleAndTheSelection)
{
    const Annotation a = drawStyled(red);
    store->setCurrentStyle(blue);
    CurrentColorSection section(peers, subject());
    ColorInputView* inputs = section.line()->inputs();
    EXPECT_EQ(inputs->hexField()->text(), "#0000FF");

    // Nothing is selected, so only the current style changes and the drawn item stays red.
    typeInto(inputs->hexField(), QStringLiteral("00FF00"));
    endEvent();
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    section.refresh(subject());
    EXPECT_EQ(inputs->hexField()->value(), "#00FF00");

    select({ a });
    undoManager.removeAllActions(store.get());
    // The entry takes its colour from the current style, not from the item: the red item becomes
    // green at half opacity, and one undo reverts both.
    typeInto(inputs->opacityField(), QStringLiteral("50"));
    endEvent();
    EXPECT_EQ(store->currentStyle(), ColorStyle(Color { 0, 1, 0, 0.5 }));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(Color { 0, 1, 0, 0.5 }));
    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(green));
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(CurrentColorSectionTest, EntriesThatAreNoColourChangeNothing)
{
    store->setCurrentStyle(red);
    CurrentColorSection section(peers, subject());
    ColorInputView* inputs = section.line()->inputs();
    // None of these entries may leave an undo step, not even one without effect.
    for (const char* text : { "nan", "inf", "abc" })
        typeInto(inputs->opacityField(), QString::fromLatin1(text));
    typeInto(inputs->hexField(), QStringLiteral("gg0000"));
    endEvent();
    EXPECT_EQ(store->currentStyle(), ColorStyle(red));
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(CurrentColorSectionTest, AGradientShowsLinearInsteadOfInputs)
{
    store->setCurrentStyle(gradientOf({ red, blue }, { 0.1, 0.9 }));
    CurrentColorSection section(peers, subject());
    EXPECT_EQ(section.line()->inputs(), nullptr);
    EXPECT_EQ(section.line()->swatch()->toolTip(), "Open gradient editor");
    store->setCurrentStyle(red);
    // The inputs are asked for again after the refresh, since only a solid colour has them.
    section.refresh(subject());
    ASSERT_NE(section.line()->inputs(), nullptr);
    EXPECT_EQ(section.line()->swatch()->toolTip(), "Open color picker");
}

} // namespace
