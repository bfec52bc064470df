/*
 * Checks which Ctrl+digit chip a row index gets: 0 to 8 give Ctrl+1 to Ctrl+9, 9 wraps round to
 * Ctrl+0, and higher or negative indexes give empty text.
 */
#include "ui/palette/QuickAccessKeybinding.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickAccessKeybindingTest, TheFirstTenRowsNameTheirCtrlDigit)
{
    const struct {
        int index;
        const char* chip;
    } cases[] = {
        { 0, "Ctrl+1" },
        { 4, "Ctrl+5" },
        { 8, "Ctrl+9" },
        { 9, "Ctrl+0" },
        { 10, "" },
        { 250, "" },
        { -1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(QuickAccessKeybinding::quickAccessKeybinding(c.index), QString::fromUtf8(c.chip));
    }
}

} // namespace
