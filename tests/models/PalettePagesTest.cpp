/*
 * Checks the table that ties each palette page to its case name and to the id of the command that
 * toggles it. The expected rows are written out here and compared with the table in both
 * directions, so a page added to the table needs a row in this test too. The hidden state has a
 * name but no row. Toggle ids and positive key priorities must not repeat.
 */
#include "models/PalettePages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

TEST(PalettePagesTest, EachPageHasExactlyOneRowWithItsNamesAndToggle)
{
    struct Case {
        CommandPaletteContent content;
        const char* caseName;
        const char* toggleId;
    };
    const Case cases[] = {
        { CommandPaletteContent::commands, "commands", "toggle_command_palette" },
        { CommandPaletteContent::boardSelection, "boardSelection", "toggle_board_search" },
        { CommandPaletteContent::settings, "settings", "toggle_settings" },
        { CommandPaletteContent::updates, "updates", "check_for_updates" },
        { CommandPaletteContent::keyboardShortcuts, "keyboardShortcuts",
            "toggle_keyboard_shortcuts" },
        { CommandPaletteContent::combos, "combos", "toggle_combos" },
        { CommandPaletteContent::colorSelector, "colorSelector", "toggle_color_selector" },
        { CommandPaletteContent::fontFamily, "fontFamily", "toggle_font_family" },
        { CommandPaletteContent::layerSearch, "layerSearch", "toggle_layer_search" },
        { CommandPaletteContent::cornerRadius, "cornerRadius", "toggle_corner_radius_editor" },
        { CommandPaletteContent::ai, "ai", "toggle_ai" },
    };
    const auto rows = PalettePages::rows();
    // With one row found for each case below, equal counts mean that no row is left over for a
    // page not listed here.
    EXPECT_EQ(rows.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caseName);
        // find() gives back a single row even if a page had two, so duplicates have to be counted.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                      [&c](const PalettePage& row) { return row.content == c.content; }),
            1);
        const PalettePage* row = PalettePages::find(c.content);
        ASSERT_TRUE(row);
        EXPECT_STREQ(row->caseName, c.caseName);
        EXPECT_EQ(row->toggleId, QLatin1StringView(c.toggleId));
        // The free function is checked apart from the row's own name, because it also has to
        // answer for the hidden page, which has no row.
        EXPECT_EQ(caseName(c.content), QString::fromLatin1(c.caseName));
    }
}

TEST(PalettePagesTest, TheHiddenPaletteHasNoRow)
{
    EXPECT_FALSE(PalettePages::find(CommandPaletteContent::hidden));
    EXPECT_EQ(caseName(CommandPaletteContent::hidden), QStringLiteral("hidden"));
}

// Two toggles under one id, or two in one place of the key dispatcher's list, would leave one
// of them unreachable.
TEST(PalettePagesTest, NoTwoRowsShareAToggleIdOrAKeyPriority)
{
    std::set<std::string> ids;
    std::set<int> priorities;
    for (const PalettePage& row : PalettePages::rows()) {
        SCOPED_TRACE(row.toggleId.data());
        EXPECT_TRUE(ids.insert(std::string(row.toggleId.data(), row.toggleId.size())).second);
        // 0 is no place in the dispatcher's list, so rows may share it.
        if (row.keyPriority > 0) {
            EXPECT_TRUE(priorities.insert(row.keyPriority).second);
        }
        EXPECT_TRUE(row.toggleName && row.toggleDescription && row.toggleIcon);
    }
}
