#include "ui/palette/CommandPaletteView.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandPaletteViewTest, ChipsAreSuperAltShiftCtrlThenTheTranslatedKey)
{
    const struct {
        const char* label;
        Keybinding binding;
        QStringList chips;
    } cases[] = {
        { "command, shift and P",
            Keybinding(
                QStringLiteral("P"), ModifierFlags(ModifierFlags::command | ModifierFlags::shift)),
            { "Shift", "Ctrl", "P" } },
        { "every modifier, the function one unshown",
            Keybinding(QStringLiteral("a"), ModifierFlags(ModifierFlags::named)),
            { "Super", "Alt", "Shift", "Ctrl", "A" } },
        { "a key word", Keybinding(QStringLiteral("return"), ModifierFlags(ModifierFlags::control)),
            { "Super", "↩" } },
        { "escape", Keybinding(QStringLiteral("Esc"), {}), { "⎋" } },
        { "a key symbol", Keybinding::fromKeyCode(125, {}), { "↓" } },
        { "no display character: no key chip",
            Keybinding(quint16(35), ModifierFlags(ModifierFlags::command), {}), { "Ctrl" } },
        { "the empty binding", Keybinding(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CommandPaletteView::keybindingComponents(c.binding), c.chips);
    }
}

} // namespace
