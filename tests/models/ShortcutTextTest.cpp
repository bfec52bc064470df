#include "models/ShortcutText.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortcutText, LinuxNamesInAFixedOrder)
{
    struct Case {
        quint64 modifiers;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        { ModifierFlags::command, "z", "Ctrl+Z" },
        { ModifierFlags::command | ModifierFlags::shift, "z", "Ctrl+Shift+Z" },
        { ModifierFlags::control, "l", "Super+Alt+L" },
        { ModifierFlags::control | ModifierFlags::shift, "c", "Super+Alt+Shift+C" },
        { ModifierFlags::control | ModifierFlags::option, "h", "Super+Alt+H" },
        { ModifierFlags::option, "f", "Alt+F" },
        { ModifierFlags::shift | ModifierFlags::option | ModifierFlags::control
                | ModifierFlags::command,
            "a", "Ctrl+Super+Alt+Shift+A" },
        { ModifierFlags::function, "1", "Fn+1" },
        { 0, "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcutText(ModifierFlags(c.modifiers), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.expected))
            << c.expected;
    }
}

TEST(ShortcutText, ABindingShowsItsDisplayCharacter)
{
    EXPECT_EQ(shortcutText(Keybinding(QStringLiteral("/"), ModifierFlags(ModifierFlags::command))),
        "Ctrl+/");
    EXPECT_TRUE(shortcutKeyCaps(Keybinding()).isEmpty());
}

} // namespace
