/*
 * Checks the section that compares the current colour with the one used before it. The store's
 * current style and recent colours decide what is shown: a hint, or a row with the current style
 * on the left, the previous one on the right and an indicator for their contrast. The tests change
 * the store and read the section again without a refresh call, so it has to follow the store by
 * itself. Clicks on a side go on to the store and the command palette.
 */
#include "ColorSectionsTestSupport.h"

#include "store/InteractionState.h"
#include "ui/inspector/AccessibilityIndicator.h"
#include "ui/inspector/AccessibilitySection.h"
#include "ui/inspector/AccessibilityTooltip.h"
#include "ui/inspector/RecentColorsSplitView.h"
#include "ui/widgets/TooltipState.h"

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

namespace {

class AccessibilitySectionTest : public ColorSectionTest { };

TEST_F(AccessibilitySectionTest, AHintUntilTwoRecentColours)
{
    store->setRecentColors({ red });
    AccessibilitySection section(peers, subject());
    EXPECT_NE(section.hint(), nullptr);
    EXPECT_EQ(section.row(), nullptr);
    store->setRecentColors({ red, blue });
    ASSERT_NE(section.row(), nullptr);
    EXPECT_EQ(section.hint(), nullptr);
}

TEST_F(AccessibilitySectionTest, ThePreviousColourSkipsTheCurrentStyle)
{
    store->setCurrentStyle(red);
    store->setRecentColors({ red, blue, green });
    AccessibilitySection section(peers, subject());
    // Red heads the recent colours but is also the current style, so blue, the first one that
    // differs, counts as the previous colour.
    EXPECT_EQ(section.row()->leftSide()->style(), ColorStyle(red));
    EXPECT_EQ(section.row()->rightSide()->style(), ColorStyle(blue));
    EXPECT_EQ(section.row()->indicator()->accessibilityScore(), AccessibilityScore::fair);
    store->setRecentColors({ green, red });
    EXPECT_EQ(section.row()->rightSide()->style(), ColorStyle(green));
}

TEST_F(AccessibilitySectionTest, ClickingThePreviousColourMakesItCurrentAndOpensTheSelector)
{
    const Annotation a = drawStyled(red);
    select({ a });
    store->setCurrentStyle(red);
    store->setRecentColors({ red, blue });
    // Clears the steps left by the set-up, so that the canUndo() check below sees only what the
    // click recorded.
    undoManager.removeAllActions(store.get());
    AccessibilitySection section(peers, subject());

    section.row()->rightSide()->click();
    endEvent();
    EXPECT_EQ(store->currentStyle(), ColorStyle(blue));
    EXPECT_EQ(store->recentColors().front(), ColorStyle(blue));
    EXPECT_EQ(palette.content(), CommandPaletteContent::colorSelector);
    ASSERT_NE(store->interaction().changeColorContext(), nullptr);
    EXPECT_EQ(
        store->interaction().changeColorContext()->annotationIds(), (std::vector<QUuid> { a.id }));
    EXPECT_TRUE(store->interaction().changeColorContext()->updateCurrentColorWithSelections());
    EXPECT_EQ(item(a.id).borderStyle, ColorStyle(red)); // the selector has not run yet
    store->undo();
    EXPECT_EQ(store->currentStyle(), ColorStyle(red));
    EXPECT_FALSE(undoManager.canUndo());

    // The selector is still open from the first click, so a click on the other side closes it.
    section.row()->leftSide()->click();
    EXPECT_EQ(palette.content(), CommandPaletteContent::hidden);
}

TEST_F(AccessibilitySectionTest, WithoutTheColourCommandOnlyTheRecentColoursChange)
{
    // The current style changes through this command. Without it red stays current, while blue
    // still moves to the front of the recent colours and the selector still opens.
    registry->unregisterCommand(QStringLiteral("update_color"));
    store->setCurrentStyle(red);
    store->setRecentColors({ red, blue });
    AccessibilitySection section(peers, subject());
    section.row()->rightSide()->click();
    EXPECT_EQ(store->currentStyle(), ColorStyle(red));
    EXPECT_EQ(store->recentColors().front(), ColorStyle(blue));
    EXPECT_EQ(palette.content(), CommandPaletteContent::colorSelector);
}

TEST_F(AccessibilitySectionTest, HoveringTheIconShowsTheContrastCardLeavingClearsIt)
{
    store->setCurrentStyle(Color::black());
    store->setRecentColors({ Color::black(), Color::white() });
    AccessibilitySection section(peers, subject());
    AccessibilityIndicator* icon = section.row()->indicator();
    // The event is sent straight to the icon, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(icon, &enter);
    EXPECT_TRUE(icon->isHovered());
    const std::optional<ActiveTooltip>& tooltip = TooltipState::shared().activeTooltip();
    ASSERT_TRUE(tooltip.has_value());
    std::unique_ptr<QWidget> content(tooltip->makeContent());
    auto* card = dynamic_cast<EnhancedAccessibilityTooltip*>(content.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->card().title, "Excellent accessibility");
    // The position is in window coordinates: the icon's centre, moved down by 85.
    EXPECT_EQ(tooltip->position,
        icon->mapTo(icon->window(), QRectF(icon->rect()).center()) + QPointF(0, 85));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(icon, &leave);
    EXPECT_FALSE(icon->isHovered());
    EXPECT_FALSE(TooltipState::shared().activeTooltip().has_value());
}

TEST_F(AccessibilitySectionTest, CaptionsAreDarkOnLightColours)
{
    // Channels are rounded: 0.1 * 255 = 25.5 becomes 26, or 1A, and 0.3 * 255 = 76.5 becomes 77,
    // or 4D.
    EXPECT_EQ(RecentColorSide::caption(Color { 0.1, 0.2, 0.3, 1 }), "#1A334D");
    EXPECT_TRUE(RecentColorSide::hasDarkCaption(Color::white()));
    EXPECT_FALSE(RecentColorSide::hasDarkCaption(Color { 0.5, 0.5, 0.5, 1 }));
    // A gradient gets the light caption even when all its stops are white.
    const ColorStyle gradient = gradientOf({ Color::white(), Color::white() }, { 0, 1 });
    EXPECT_EQ(RecentColorSide::caption(gradient), "Linear");
    EXPECT_FALSE(RecentColorSide::hasDarkCaption(gradient));
}

} // namespace
