/*
 * Checks where a tooltip goes, how its name, key caps and divider are laid out, and how the
 * overlay follows the shared tooltip state. Placement is a pure function of anchor, size and
 * window, tested by table; the layout tests measure real labels against their font metrics. The
 * last test joins both: setting the state makes the overlay build and place the content, and the
 * measured size is written back to the state.
 */
#include "ui/widgets/CommandTooltip.h"

#include "models/ShortcutText.h"
#include "ui/widgets/KeyCapsView.h"
#include "ui/widgets/TooltipOverlay.h"
#include "ui/widgets/TooltipState.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TooltipPlacement, BelowTheAnchorInsideTheSidesAboveNearTheBottom)
{
    const QSizeF window(800, 600);
    struct Case {
        const char* name;
        QPointF anchor;
        QSizeF size;
        QPointF center;
    };
    // The centre lies 30 below the anchor, and the sides keep a margin of 10: at the left edge 10
    // + 100 / 2 = 60, at the right 800 - 10 - 50 = 740. At y 570 the box would reach 570 + 30 + 20
    // = 620, past 600, so it goes 30 above, to 540. A width of 900 gives 10 + 450 = 460 by the
    // left rule, which beats the right one.
    const Case cases[] = {
        { "in the open", { 400, 100 }, { 100, 40 }, { 400, 130 } },
        { "at the left edge", { 5, 100 }, { 100, 40 }, { 60, 130 } },
        { "at the right edge", { 795, 100 }, { 100, 40 }, { 740, 130 } },
        { "near the bottom", { 400, 570 }, { 100, 40 }, { 400, 540 } },
        { "wider than the window: the left side wins", { 400, 100 }, { 900, 40 }, { 460, 130 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltipCenter(c.anchor, c.size, window), c.center) << c.name;
}

TEST(CommandTooltipTest, ShortcutChipsOnlyWithAShortcutAndAShiftByTheNamesLength)
{
    const CommandTooltip plain(QStringLiteral("Undo"), std::nullopt);
    EXPECT_FALSE(plain.showsShortcut());
    // A binding that is present but empty counts as no shortcut.
    const CommandTooltip empty(QStringLiteral("Undo"), Keybinding());
    EXPECT_FALSE(empty.showsShortcut());
    const CommandTooltip shortcut(QStringLiteral("Undo"),
        Keybinding(QStringLiteral("z"), ModifierFlags(ModifierFlags::command)));
    EXPECT_TRUE(shortcut.showsShortcut());

    // The expected values fit two thirds of the name's length in whole numbers: 23 gives 15 and 9
    // gives 6.
    EXPECT_EQ(CommandTooltip::verticalShift(QString(23, QLatin1Char('x'))), 15);
    EXPECT_EQ(CommandTooltip::verticalShift(QString(9, QLatin1Char('x'))), 6);
}

TEST(CommandTooltipTest, AToolNameStaysOnOneLineBesideItsKey)
{
    // The name is set in 12 of the tooltip's own units, as its 250 are: in points it was a
    // third larger and wrapped.
    const QString name = QStringLiteral("Change Tool to Rectangle");
    const CommandTooltip tooltip(name, Keybinding(QStringLiteral("r"), ModifierFlags()));
    QLabel* label = tooltip.nameLabel();
    EXPECT_FALSE(label->wordWrap());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(name));
    EXPECT_LE(tooltip.width(), CommandTooltip::maximumWidth);
}

TEST(CommandTooltipTest, AShortNameStaysOnOneLineBesideTheShortcutsCapsAndOneDivider)
{
    const QString name = QStringLiteral("Undo");
    const Keybinding binding(
        QStringLiteral("p"), ModifierFlags(ModifierFlags::command | ModifierFlags::shift));
    const CommandTooltip tooltip(name, binding);
    ASSERT_TRUE(tooltip.showsShortcut());
    EXPECT_EQ(tooltip.keyCaps()->keyCaps(), shortcutKeyCaps(binding));
    QLabel* label = tooltip.nameLabel();
    EXPECT_FALSE(label->wordWrap());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(name));
    // One and a half line heights separates one line from two without depending on the exact font.
    EXPECT_LT(label->height(), label->fontMetrics().height() * 1.5) << "one line";
    EXPECT_LE(tooltip.width(), CommandTooltip::maximumWidth);
    // The divider: 12 high, 4 from the chips and 4 from the name, centred on them.
    const QRectF divider = tooltip.dividerRect();
    EXPECT_EQ(divider.height(), 12);
    // QRect::right() is the last pixel inside, one less than the true edge, hence the extra 1. The
    // divider is a QRectF, whose right() is the edge itself, so the next check has none.
    EXPECT_EQ(divider.left() - tooltip.keyCaps()->geometry().right() - 1, 4);
    EXPECT_EQ(label->x() - divider.right(), 4);
    EXPECT_NEAR(divider.center().y(), QRectF(label->geometry()).center().y(), 1);

    const CommandTooltip plain(name, std::nullopt);
    EXPECT_TRUE(plain.dividerRect().isEmpty());
    EXPECT_EQ(plain.nameLabel()->x(), 10);
}

TEST(CommandTooltipTest, ALongNameWrapsWithin250Points)
{
    CommandTooltip tooltip(QStringLiteral("A very long command name that cannot possibly fit on "
                                          "one line of a tooltip of this width at all"),
        std::nullopt);
    tooltip.adjustSize();
    EXPECT_LE(tooltip.width(), CommandTooltip::maximumWidth);
    EXPECT_GT(tooltip.nameLabel()->height(), tooltip.nameLabel()->fontMetrics().height() * 1.5);
}

TEST(TooltipOverlayTest, ShowsTheActiveTooltipPlacedAndClearsIt)
{
    QWidget window;
    window.resize(800, 600);
    TooltipState state;
    TooltipOverlay overlay(&window, state);
    EXPECT_EQ(overlay.geometry(), window.rect());
    EXPECT_EQ(overlay.content(), nullptr);

    state.setActiveTooltip(
        CommandTooltip::make(QStringLiteral("Pen"), std::nullopt, QPointF(5, 100)));
    ASSERT_NE(overlay.content(), nullptr);
    // Copied now, because the content is gone once the tooltip is cleared.
    const QSize size = overlay.content()->size();
    EXPECT_EQ(state.tooltipSize(), QSizeF(size));
    EXPECT_EQ(overlay.content()->x(), 10) << "10 points from the left side";
    // The anchor's 100 + 30 gives the centre, half the height leads to the top, and the 2 is the
    // shift for the three letters of "Pen".
    EXPECT_EQ(overlay.content()->y(), qRound(130 - size.height() / 2.0 + 2)) << "30 below, shifted";

    state.setActiveTooltip(std::nullopt);
    EXPECT_EQ(overlay.content(), nullptr);
    EXPECT_EQ(state.tooltipSize(), QSizeF(size)) << "the size is kept";
}

} // namespace
