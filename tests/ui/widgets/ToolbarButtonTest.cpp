/*
 * Sends synthetic mouse and enter events to toolbar buttons and checks the plate painted behind
 * the glyph, the clicks that run the action, and changes made to an existing button. Colours are
 * read back from a grab of the widget, so the tests see what is painted and not just the stored
 * state.
 */
#include "ui/widgets/ToolbarButton.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The two plates differ in hue and alpha, so a grabbed pixel tells them apart.
const ToolbarButton::Style kStyle { QColor(0, 0, 255, 90), QColor(128, 128, 128, 50), 24 };

QColor plateColour(ToolbarButton& button)
{
    // Near the left edge at half of the 24-point height, which keeps the sample on the plate and
    // off the centred glyph.
    return button.grab().toImage().pixelColor(2, 12);
}

// Delivers the event directly, so hovering depends neither on the real pointer nor on a visible
// window.
void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(ToolbarButtonTest, AnActiveButtonKeepsItsHighlightWhileHovered)
{
    ToolbarButton active({}, QStringLiteral("A"), std::nullopt, true,
        VisualAid::icon(QStringLiteral("pin")), kStyle);
    ToolbarButton idle({}, QStringLiteral("B"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("pin")), kStyle);
    const QColor activePlate = plateColour(active);
    EXPECT_EQ(plateColour(idle).alpha(), 0);
    enter(active);
    enter(idle);
    EXPECT_EQ(plateColour(active), activePlate);
    EXPECT_GT(plateColour(idle).alpha(), 0);
    EXPECT_NE(plateColour(idle), activePlate);
    EXPECT_EQ(idle.cursor().shape(), Qt::PointingHandCursor);
}

TEST(ToolbarButtonTest, AClickRunsTheActionUnlessThePressWasCancelledOrEndedOutside)
{
    int runs = 0;
    ToolbarButton button([&runs] { ++runs; }, QStringLiteral("Run"), std::nullopt, false,
        VisualAid::text(QStringLiteral("Go")), ToolbarButton::Style { {}, {}, 55 });
    EXPECT_EQ(button.size(), QSize(55, 24));
    // Close to the bottom right corner, far from the glyph: the whole 55 × 24 area takes clicks.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(runs, 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    button.cancelPress();
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    // x 80 lies beyond the 55-point width, so the press ends outside and the count stays at 1.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(runs, 1);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 1);
}

} // namespace

namespace {

TEST(ToolbarButtonTest, AKeptButtonShowsItsNewStateAtOnce)
{
    ToolbarButton button({}, QStringLiteral("Pin"), std::nullopt, false,
        VisualAid::icon(QStringLiteral("pin")), ToolbarButton::Style {});
    EXPECT_EQ(plateColour(button).alpha(), 0);
    button.setActive(true);
    const QColor plate = plateColour(button);
    const QColor blue = ToolbarButton::standardActiveHighlight();
    // Reading a translucent colour back from a grab involves rounding; 0.01 allows about two steps
    // of 255.
    EXPECT_NEAR(plate.alphaF(), blue.alphaF(), 0.01);
    EXPECT_NEAR(plate.greenF(), blue.greenF(), 0.01);
    EXPECT_EQ(plate.blue(), 255);
    button.setVisualAid(VisualAid::icon(QStringLiteral("pin.fill")));
    EXPECT_EQ(button.visualAid(), VisualAid::icon(QStringLiteral("pin.fill")));
    const Keybinding shortcut(QStringLiteral("p"), ModifierFlags {});
    button.setKeyBinding(shortcut);
    EXPECT_EQ(button.keyBinding(), shortcut);
}

} // namespace
