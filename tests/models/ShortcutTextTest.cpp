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

TEST(ShortcutText, DesktopsNameTheShortcutsOfPlainKeysInTheirOwnNotation)
{
    struct Case {
        const char* key;
        quint64 modifiers;
        const char* gnome;
        const char* portal;
        const char* sway;
    };
    const Case cases[] = {
        { "f", ModifierFlags::control, "<Super><Alt>f", "LOGO+ALT+f", "Mod4+Mod1+f" },
        { "a", ModifierFlags::command | ModifierFlags::shift, "<Control><Shift>a", "CTRL+SHIFT+a",
            "Ctrl+Shift+a" },
        { "7", ModifierFlags::option, "<Alt>7", "ALT+7", "Mod1+7" },
        { "F5", 0, "F5", "F5", "F5" },
        // No desktop text for keys beyond letters, digits and function keys, nor for Fn.
        { "/", ModifierFlags::command, "", "", "" },
        { "f", ModifierFlags::function, "", "", "" },
    };
    for (const Case& c : cases) {
        const Keybinding binding(QString::fromUtf8(c.key), ModifierFlags(c.modifiers));
        EXPECT_EQ(desktopShortcutText(binding, DesktopNotation::gnome), QString::fromUtf8(c.gnome))
            << c.gnome;
        EXPECT_EQ(
            desktopShortcutText(binding, DesktopNotation::portal), QString::fromUtf8(c.portal))
            << c.portal;
        EXPECT_EQ(desktopShortcutText(binding, DesktopNotation::sway), QString::fromUtf8(c.sway))
            << c.sway;
    }
    EXPECT_TRUE(desktopShortcutText(Keybinding(), DesktopNotation::gnome).isEmpty());
}

} // namespace
