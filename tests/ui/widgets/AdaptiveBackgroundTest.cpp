#include "ui/widgets/AdaptiveBackground.h"

#include <QPalette>

#include <gtest/gtest.h>

namespace {

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

TEST(AdaptiveBackgroundTest, AppearanceFollowsThePalette)
{
    EXPECT_EQ(AdaptiveBackground::colorSchemeOf(paletteWithWindow(QColor(30, 30, 30))),
        ColorScheme::dark);
    EXPECT_EQ(AdaptiveBackground::colorSchemeOf(paletteWithWindow(QColor(240, 240, 240))),
        ColorScheme::light);
}

TEST(AdaptiveBackgroundTest, SwitchingTheAppearanceSwapsTheTintAtOnce)
{
    AdaptiveBackgroundView view;
    view.resize(40, 20);
    view.setPalette(paletteWithWindow(QColor(20, 20, 20)));
    const QColor dark = view.grab().toImage().pixelColor(20, 10);
    view.setPalette(paletteWithWindow(QColor(250, 250, 250)));
    const QColor light = view.grab().toImage().pixelColor(20, 10);
    EXPECT_LT(dark.lightness(), 80);
    EXPECT_GT(light.lightness(), 180);
}
