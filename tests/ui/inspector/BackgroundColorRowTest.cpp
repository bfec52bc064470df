/*
 * Checks the inspector row for the board's background: a colour typed into its hex field goes to
 * the store, and its swatch opens or closes the colour selector. The row follows the store, so an
 * undo or the on/off switch shows in it without a refresh call.
 */
#include "ColorSectionsTestSupport.h"

#include "store/InteractionState.h"
#include "ui/inspector/BackgroundColorRow.h"
#include "ui/inspector/ColorInputView.h"
#include "ui/inspector/ColorSwatchButton.h"
#include "ui/inspector/ToolbarTextField.h"

#include <gtest/gtest.h>

namespace {

class BackgroundColorRowTest : public ColorSectionTest { };

TEST_F(BackgroundColorRowTest, ATypedColourIsOneUndoStepEvenWithTheBackgroundOff)
{
    store->setBackgroundColor(Color::white());
    store->setIsBackgroundEnabled(false);
    undoManager.removeAllActions(store.get());
    BackgroundColorRow row(peers);
    // A background that is off is drawn at 0.6, but its field still takes entries.
    EXPECT_DOUBLE_EQ(row.drawnOpacity(), 0.6);
    typeInto(row.inputs()->hexField(), QStringLiteral("#123456"));
    endEvent();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color::fromHex("#123456")));
    store->undo();
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color::white()));
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_EQ(row.inputs()->hexField()->value(), "#FFFFFF"); // follows the undo by itself
    store->setIsBackgroundEnabled(true);
    EXPECT_DOUBLE_EQ(row.drawnOpacity(), 1.0);
}

TEST_F(BackgroundColorRowTest, AGradientBackgroundOpensTheSelectorOnItsFirstStop)
{
    store->setBackgroundColor(gradientOf({ blue, red }, { 0, 1 }));
    BackgroundColorRow row(peers);
    // A gradient has no single hex value, so there are no inputs; the selector gets the first
    // stop, blue, as its original style.
    EXPECT_EQ(row.inputs(), nullptr);
    EXPECT_EQ(row.swatch()->toolTip(), "Click to pick a color");
    row.swatch()->click();
    EXPECT_EQ(palette.content(), CommandPaletteContent::colorSelector);
    ASSERT_NE(store->interaction().changeColorContext(), nullptr);
    EXPECT_TRUE(store->interaction().changeColorContext()->isBackground());
    EXPECT_EQ(store->interaction().changeColorContext()->originalStyle(), ColorStyle(blue));
    // Closing the selector leaves the context in place, still on the background.
    row.swatch()->click();
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
    EXPECT_TRUE(store->interaction().changeColorContext()->isBackground());
}

} // namespace
