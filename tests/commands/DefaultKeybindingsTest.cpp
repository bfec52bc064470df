/*
 * Checks the built-in table that maps command ids to key bindings. One test walks the whole table
 * for its size, for clashing presses and for rows that differ from what a real key press would
 * give. The others compare chosen rows with bindings built by hand, and check ids that are meant
 * to have no shortcut.
 */
#include "models/DefaultKeybindings.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

// Plain 64-bit masks, so that the case table below can combine them with | and wrap the result in
// ModifierFlags later.
constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;
constexpr quint64 fn = ModifierFlags::function;

TEST(DefaultKeybindingsTest, HasOneHundredNinetyRowsThatNeverShareAPress)
{
    const QHash<QString, Keybinding>& rows = DefaultKeybindings::keybindings();
    EXPECT_EQ(rows.size(), 190);
    // Control+option and control are one press on Linux: no two rows may be pressed alike.
    std::set<std::pair<quint16, quint64>> presses;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const Keybinding& row = it.value();
        // Tests that a key code is present, not that it is nonzero: 0 is a valid code, used by
        // toggle_pass_through. The lines below dereference it.
        ASSERT_TRUE(row.keyCode()) << it.key().toStdString();
        const ModifierFlags pressed = KeyCode::pressedModifiers(row.modifiers());
        // emplace reports false when the pair is already in the set, so the second of two rows
        // pressed alike fails here and its id is printed.
        EXPECT_TRUE(presses.emplace(*row.keyCode(), pressed.rawValue()).second)
            << it.key().toStdString();
        // Each row is the binding its key press produces.
        EXPECT_EQ(row, Keybinding::fromKeyCode(*row.keyCode(), row.modifiers()))
            << it.key().toStdString();
    }
}

TEST(DefaultKeybindingsTest, RowsHoldTheirKeysAndModifiers)
{
    struct Case {
        const char* id;
        quint16 keyCode;
        quint64 modifiers;
        const char16_t* character;
    };
    const std::vector<Case> cases {
        { "toggle_ui", 42, cmd, u"\\" },
        { "toggle_pass_through", 0, ctrl, u"A" },
        { "toggle_window_visibility", 3, ctrl, u"F" },
        { "escape", 53, 0, u"⎋" },
        { "rename_board", 36, opt, u"↩" },
        { "set_transparency_level_3", 20, fn, u"3" },
        { "increase_transparency", 24, shift | fn, u"=" },
        { "set_zoom_level_900", 25, cmd, u"9" },
        { "set_corner_radius_level_0", 29, cmd | opt, u"0" },
        { "select_next_annotation", 48, shift, u"⇥" },
        { "select_previous_annotation", 48, 0, u"⇥" },
        { "toggle_keyboard_shortcuts", 44, shift, u"/" },
        { "toggle_bottom_toolbar", 125, cmd | shift, u"↓" },
        { "switch_to_previously_active_board", 123, opt | ctrl, u"←" },
        { "combo_red_highlighter", 15, ctrl | shift, u"R" },
    };
    // Pins the command bit as a number. The cases below use the same constants on both sides, so a
    // changed mask would go unnoticed there.
    EXPECT_EQ(
        DefaultKeybindings::keybindings().value("toggle_ui").modifiers().rawValue(), 0x100000u);
    for (const Case& c : cases) {
        // The modifiers go in twice, once for the binding and once for the shortcut it displays.
        const Keybinding expected(c.keyCode, ModifierFlags(c.modifiers),
            { QString::fromUtf16(c.character), ModifierFlags(c.modifiers) });
        // An id without a row yields a default binding from value(), which differs from the
        // expected one, so a lost row fails as well.
        EXPECT_EQ(DefaultKeybindings::keybindings().value(c.id), expected) << c.id;
    }
}

TEST(DefaultKeybindingsTest, CommandsWithoutARowStartWithNoShortcut)
{
    // Such an id must be absent from the table, and asking for its built-in binding must give an
    // empty one.
    for (const char* id : { "quit_app", "hide_app", "convert_to_gradient",
             "combo_change_tool_to_highlighter", "auto_size_text" }) {
        EXPECT_FALSE(DefaultKeybindings::keybindings().contains(id)) << id;
        EXPECT_TRUE(DefaultKeybindings::builtInKeybinding(id).isEmpty()) << id;
    }
    // The counterpart: an id with a row gets its binding from the same function, here equal to one
    // built from the character Z instead of a key code.
    EXPECT_EQ(DefaultKeybindings::builtInKeybinding("undo"),
        Keybinding(QStringLiteral("Z"), ModifierFlags(cmd)));
}

} // namespace
