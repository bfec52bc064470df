/*
 * Checks that the magnifier's outline turns from white to black once the weighted brightness of
 * the given colour exceeds one half.
 */
#include "ui/canvas/MagnifiedColorPicker.h"

#include <gtest/gtest.h>

namespace {

TEST(MagnifiedColorPickerTest, TheOutlineIsBlackOnlyOverLightColours)
{
    EXPECT_EQ(magnifierOutlineColor(Color::white()), Color::black());
    EXPECT_EQ(magnifierOutlineColor(Color::black()), Color::white());
    // 0.299 × 0.05 + 0.587 × 0.77 + 0.114 × 0.29 is exactly 0.5: not above it.
    EXPECT_EQ(magnifierOutlineColor({ 0.05, 0.77, 0.29, 1 }), Color::white());
    // A hundredth more green brings the sum to 0.50587, just above the limit.
    EXPECT_EQ(magnifierOutlineColor({ 0.05, 0.78, 0.29, 1 }), Color::black());
}

} // namespace
