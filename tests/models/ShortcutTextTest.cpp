/*
 * Checks the texts that name a shortcut on Linux: the joined form such as Ctrl+Shift+Z, the
 * separate key caps, and the notations of several desktops. The model's command is shown as Ctrl
 * and its control as Super with Alt. The joined text of a binding must be its caps with plus signs
 * between them. The desktop texts cover fewer keys than the caps do and are empty for the rest.
 */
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
    // The flags are combined in varying order, but the text keeps to one: Ctrl, Super, Alt, Shift.
    // Control and option both call for Alt, which still appears once, so control with option and H
    // gives Super+Alt+H. With no modifiers and no key the text is empty, without a stray plus
    // sign.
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

// Every place that shows a shortcut (the shortcuts page and its recording, the palette's rows
// and header, tooltips, menus, the settings page) shows these caps.
TEST(ShortcutText, EveryShortcutShowsItsModifiersInOneOrderThenItsKeysCap)
{
    constexpr quint64 command = ModifierFlags::command;
    constexpr quint64 control = ModifierFlags::control;
    constexpr quint64 option = ModifierFlags::option;
    constexpr quint64 shift = ModifierFlags::shift;
    constexpr quint64 function = ModifierFlags::function;
    // The last cap is found from the key code. A binding without a code therefore shows its
    // modifiers alone, whereas Keybinding::displayString() would show the stored character. The
    // two also differ in wording: the space key is the word Space here and a symbol there.
    const struct {
        const char* label;
        Keybinding binding;
        QStringList caps;
    } cases[] = {
        { "command, shift and P", Keybinding(QStringLiteral("P"), ModifierFlags(command | shift)),
            { "Ctrl", "Shift", "P" } },
        { "every modifier",
            Keybinding(
                QStringLiteral("a"), ModifierFlags(command | control | option | shift | function)),
            { "Ctrl", "Super", "Alt", "Shift", "Fn", "A" } },
        { "control and option hold Alt once",
            Keybinding(QStringLiteral("H"), ModifierFlags(control | option)),
            { "Super", "Alt", "H" } },
        { "option and command", Keybinding(QStringLiteral("P"), ModifierFlags(command | option)),
            { "Ctrl", "Alt", "P" } },
        { "the function modifier", Keybinding(QStringLiteral("="), ModifierFlags(function | shift)),
            { "Shift", "Fn", "=" } },
        { "a key word", Keybinding(QStringLiteral("return"), ModifierFlags(control)),
            { "Super", "Alt", "↩" } },
        { "a key stored by its name", Keybinding(QStringLiteral("space"), ModifierFlags(command)),
            { "Ctrl", "Space" } },
        { "escape", Keybinding::fromKeyCode(53, {}), { "⎋" } },
        { "a key symbol", Keybinding::fromKeyCode(125, {}), { "↓" } },
        { "home", Keybinding::fromKeyCode(115, ModifierFlags(control)),
            { "Super", "Alt", "Home" } },
        { "page up", Keybinding::fromKeyCode(116, ModifierFlags(option)), { "Alt", "Page ↑" } },
        { "a keypad key", Keybinding::fromKeyCode(87, {}), { "Keypad 5" } },
        { "the keypad's enter", Keybinding::fromKeyCode(76, {}), { "Keypad ↩" } },
        { "a function key", Keybinding::fromKeyCode(122, {}), { "F1" } },
        { "a punctuation key", Keybinding(QStringLiteral("/"), ModifierFlags(command)),
            { "Ctrl", "/" } },
        { "no key code: the display character is not a key",
            Keybinding(std::nullopt, ModifierFlags(command),
                { QStringLiteral("X"), ModifierFlags(command) }),
            { "Ctrl" } },
        { "a stored text that names no key",
            Keybinding(QStringLiteral("NoSuchKey"), ModifierFlags(command)), { "Ctrl" } },
        { "the empty binding", Keybinding(), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shortcutKeyCaps(c.binding), c.caps);
        // Keeps the joined text in step with the caps. The empty binding has no caps, and joining
        // none gives an empty text.
        EXPECT_EQ(shortcutText(c.binding), c.caps.join(u'+'));
    }
}

TEST(ShortcutText, DesktopsNameTheShortcutsOfPlainKeysInTheirOwnNotation)
{
    struct Case {
        const char* key;
        quint64 modifiers;
        const char* gnome;
        const char* portal;
        const char* sway;
        const char* labwc;
    };
    // Control turns into two modifiers in each notation: with f it is <Super><Alt>f, LOGO+ALT+f,
    // Mod4+Mod1+f and W-A-f. So Mod4 and W stand for Super, and Mod1 and A for Alt. Letters are
    // written in lower case, while F5 keeps its capital.
    const Case cases[] = {
        { "f", ModifierFlags::control, "<Super><Alt>f", "LOGO+ALT+f", "Mod4+Mod1+f", "W-A-f" },
        { "a", ModifierFlags::command | ModifierFlags::shift, "<Control><Shift>a", "CTRL+SHIFT+a",
            "Ctrl+Shift+a", "C-S-a" },
        { "7", ModifierFlags::option, "<Alt>7", "ALT+7", "Mod1+7", "A-7" },
        { "F5", 0, "F5", "F5", "F5", "F5" },
        // No desktop text for keys beyond letters, digits and function keys, nor for Fn.
        { "/", ModifierFlags::command, "", "", "", "" },
        { "f", ModifierFlags::function, "", "", "", "" },
    };
    for (const Case& c : cases) {
        // A binding stores a letter in upper case whatever case it was given, so the lower-case
        // letters expected here have to be made by the notation.
        const Keybinding binding(QString::fromUtf8(c.key), ModifierFlags(c.modifiers));
        EXPECT_EQ(desktopShortcutText(binding, DesktopNotation::gnome), QString::fromUtf8(c.gnome))
            << c.gnome;
        EXPECT_EQ(
            desktopShortcutText(binding, DesktopNotation::portal), QString::fromUtf8(c.portal))
            << c.portal;
        EXPECT_EQ(desktopShortcutText(binding, DesktopNotation::sway), QString::fromUtf8(c.sway))
            << c.sway;
        EXPECT_EQ(desktopShortcutText(binding, DesktopNotation::labwc), QString::fromUtf8(c.labwc))
            << c.labwc;
    }
    // An empty text also stands for a binding with no key at all.
    EXPECT_TRUE(desktopShortcutText(Keybinding(), DesktopNotation::gnome).isEmpty());
}

} // namespace
