/*
 * Checks the chips that a keybinding is displayed as: the held modifiers first, then the key. Each
 * table row passes one binding to keybindingComponents() and compares the strings.
 */
#include "ui/palette/KeybindingView.h"

#include <gtest/gtest.h>

namespace {

const ModifierFlags ctrlShift(ModifierFlags::command | ModifierFlags::shift);

TEST(KeybindingViewTest, ChipsAreTheHeldKeysInRowOrderThenTheKeyOfTheCode)
{
    // Chips follow a fixed row order, not the order in which flags are combined: function | shift
    // gives Shift before Fn. The last chip comes from the key code, so 36 gives ↩ and 49 gives
    // Space.
    const struct {
        const char* label;
        Keybinding binding;
        QStringList chips;
    } cases[] = {
        { "command, shift and P", Keybinding(QStringLiteral("P"), ctrlShift),
            { "Ctrl", "Shift", "P" } },
        { "every modifier", Keybinding(QStringLiteral("A"), ModifierFlags(ModifierFlags::named)),
            { "Ctrl", "Super", "Alt", "Shift", "Fn", "A" } },
        { "the function modifier",
            Keybinding(
                QStringLiteral("="), ModifierFlags(ModifierFlags::function | ModifierFlags::shift)),
            { "Shift", "Fn", "=" } },
        { "a key with a symbol", Keybinding::fromKeyCode(36, ModifierFlags(ModifierFlags::option)),
            { "Alt", "↩" } },
        { "a key named by a word", Keybinding::fromKeyCode(49, {}), { "Space" } },
        { "no key code: the display character is not a key",
            Keybinding(std::nullopt, ModifierFlags(ModifierFlags::command),
                { QStringLiteral("X"), ModifierFlags(ModifierFlags::command) }),
            { "Ctrl" } },
        { "the empty binding", Keybinding(), {} },
    };
    for (const auto& c : cases) {
        // Adds the row's label to a failure message, since all rows share one assertion.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(KeybindingView::keybindingComponents(c.binding), c.chips);
    }
}

} // namespace
