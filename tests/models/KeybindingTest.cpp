/*
 * Checks how a shortcut is stored, compared, shown and read from Linux key presses. A binding
 * holds a key code and modifiers, and a mapping with a display character and modifiers of its own;
 * equality looks at all four. Modifiers are cut down to the named ones as they are stored, so that
 * a recorded press equals a binding built from a name or a code. Key events are first translated
 * into the model's codes and flags, where Ctrl becomes command and Super with Alt becomes control.
 */
#include "models/Keybinding.h"

#include <QHash>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <vector>

namespace {

constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;
constexpr quint64 fn = ModifierFlags::function;

// Builds a press that carries only a hardware scan code, which on Linux is the evdev code plus 8.
// The Qt key is left at 0, so a test passes only if the binding is found from the scan code.
QKeyEvent keyPress(quint32 evdev, Qt::KeyboardModifiers modifiers)
{
    return QKeyEvent(QEvent::KeyPress, 0, modifiers, evdev + 8, 0, 0);
}

TEST(KeybindingTest, BuiltFromANameOrACode)
{
    // The lower-case name finds the same key as R and is stored in upper case; otherwise it would
    // not equal the binding built from code 15.
    const Keybinding byName(QStringLiteral("r"), ModifierFlags(ctrl | shift));
    EXPECT_EQ(byName.keyCode(), 15);
    EXPECT_EQ(byName.mapping(), (KeyCharacterMapping { "R", ModifierFlags(ctrl | shift) }));
    EXPECT_EQ(byName, Keybinding::fromKeyCode(15, ModifierFlags(ctrl | shift)));

    // A name that matches no key keeps its text, in upper case, but has no code.
    const Keybinding unknownName(QStringLiteral("Hyper"), ModifierFlags(cmd));
    EXPECT_EQ(unknownName.keyCode(), std::nullopt);
    EXPECT_EQ(unknownName.mapping().character, QStringLiteral("HYPER"));

    EXPECT_EQ(
        Keybinding::fromKeyCode(36, ModifierFlags(opt)).mapping().character, QStringLiteral("↩"));
}

TEST(KeybindingTest, EmptyBindingHasNothing)
{
    const Keybinding empty { QString(), ModifierFlags() };
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty, Keybinding());
    // 0 is a valid key code and must not be taken for an absent one. A display character without a
    // code also counts as content.
    EXPECT_FALSE(Keybinding(0, ModifierFlags(), {}).isEmpty());
    EXPECT_FALSE(Keybinding(std::nullopt, ModifierFlags(), { "A", ModifierFlags() }).isEmpty());
}

TEST(KeybindingTest, EqualityCoversAllFourValues)
{
    const Keybinding upper(0, ModifierFlags(cmd), { "A", ModifierFlags(cmd) });
    // Each entry differs from upper in one value: the character's case, an absent code, another
    // code, the binding's modifiers, then the mapping's modifiers.
    const std::vector<Keybinding> different {
        Keybinding(0, ModifierFlags(cmd), { "a", ModifierFlags(cmd) }),
        Keybinding(std::nullopt, ModifierFlags(cmd), { "A", ModifierFlags(cmd) }),
        Keybinding(1, ModifierFlags(cmd), { "A", ModifierFlags(cmd) }),
        Keybinding(0, ModifierFlags(opt), { "A", ModifierFlags(cmd) }),
        Keybinding(0, ModifierFlags(cmd), { "A", ModifierFlags(opt) }),
    };
    QHash<Keybinding, int> map { { upper, -1 } };
    for (std::size_t i = 0; i < different.size(); ++i) {
        EXPECT_NE(different[i], upper) << i;
        map.insert(different[i], int(i));
    }
    // Five variants and upper make six entries. If two of them were equal, the later insert would
    // replace the earlier one and the size would fall short.
    EXPECT_EQ(map.size(), qsizetype(different.size() + 1));
    EXPECT_EQ(map.value(upper), -1);
    EXPECT_EQ(map.value(Keybinding(0, ModifierFlags(cmd), { "a", ModifierFlags(cmd) })), 0);
}

// Flags of one key event (the numeric pad, caps lock) must not make two presses of the same
// shortcut differ.
TEST(KeybindingTest, OnlyTheFiveNamedModifiersAreKept)
{
    const ModifierFlags pressed(
        cmd | ModifierFlags::numericPad | ModifierFlags::capsLock | ModifierFlags::help | 0x100);
    // Of the pressed flags only command is left, both in the binding and in its mapping. If either
    // kept the rest, the lookup by plain below would miss.
    const Keybinding recorded(87, pressed, { "Keypad 5", pressed });
    const Keybinding plain = Keybinding::fromKeyCode(87, ModifierFlags(cmd));

    EXPECT_EQ(recorded, plain);
    EXPECT_EQ(recorded.modifiers(), ModifierFlags(cmd));
    EXPECT_EQ(recorded.mapping().modifiers, ModifierFlags(cmd));
    const QHash<Keybinding, int> byShortcut { { recorded, 1 } };
    EXPECT_EQ(byShortcut.value(plain), 1);

    // The setters must filter as the constructor does, or a binding changed later would no longer
    // equal one built from its code.
    Keybinding changed = plain;
    changed.setModifiers(ModifierFlags(shift | ModifierFlags::numericPad));
    changed.setMapping({ "Keypad 5", ModifierFlags(shift | ModifierFlags::capsLock) });
    EXPECT_EQ(changed, Keybinding::fromKeyCode(87, ModifierFlags(shift)));
    EXPECT_TRUE(Keybinding(std::nullopt, ModifierFlags(ModifierFlags::capsLock), {}).isEmpty());
}

TEST(KeybindingTest, DisplayStringShowsModifierSymbolsAndTheKey)
{
    struct Case {
        quint64 modifiers;
        const char16_t* character;
        const char16_t* shown;
    };
    // Symbols follow the order control, option, shift, command, however the flags were combined,
    // and the function modifier adds none. Key words match in either case but only as a whole:
    // "Page ↑" is not an arrow's name, so it is just put in upper case.
    const std::vector<Case> cases {
        { ctrl | shift, u"r", u"⌃⇧R" },
        { cmd, u"return", u"⌘↩" },
        { 0, u"", u"" },
        { fn, u"f1", u"F1" },
        { cmd | opt | ctrl | shift, u"x", u"⌃⌥⇧⌘X" },
        { 0, u"↩", u"↩" },
        { 0, u"esc", u"⎋" },
        { 0, u"Escape", u"⎋" },
        { 0, u"delete", u"⌫" },
        { 0, u"space", u"␣" },
        { 0, u"Space", u"␣" },
        { 0, u"tab", u"⇥" },
        { 0, u"up", u"↑" },
        { 0, u"Down", u"↓" },
        { 0, u"left", u"←" },
        { 0, u"RIGHT", u"→" },
        { 0, u"Page ↑", u"PAGE ↑" },
    };
    for (const Case& c : cases) {
        // There is no key code, so the text can only come from the mapping's character.
        const Keybinding binding(std::nullopt, ModifierFlags(c.modifiers),
            { QString::fromUtf16(c.character), ModifierFlags(c.modifiers) });
        EXPECT_EQ(binding.displayString(), QString::fromUtf16(c.shown))
            << QString::fromUtf16(c.character).toStdString();
    }
    // The binding's own modifiers are shown, not those of its mapping.
    EXPECT_EQ(Keybinding(0, ModifierFlags(cmd), { "A", ModifierFlags() }).displayString(),
        QStringLiteral("⌘A"));
}

TEST(KeybindingTest, LinuxKeyPressesFollowTheModifierRule)
{
    // Super and Alt together make control. Alt is used up by that, so option is not set as well.
    const std::optional<Keybinding> superAltShiftR = Keybinding::fromKeyEvent(
        keyPress(KEY_R, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier));
    ASSERT_TRUE(superAltShiftR);
    EXPECT_EQ(*superAltShiftR, Keybinding(QStringLiteral("R"), ModifierFlags(ctrl | shift)));
    EXPECT_EQ(superAltShiftR->displayString(), QStringLiteral("⌃⇧R"));

    // Super without Alt presses no shortcut, not even the bare key.
    EXPECT_EQ(Keybinding::fromKeyEvent(keyPress(KEY_R, Qt::MetaModifier)), std::nullopt);
    EXPECT_EQ(Keybinding::fromKeyEvent(keyPress(KEY_R, Qt::MetaModifier | Qt::ShiftModifier)),
        std::nullopt);

    const std::optional<Keybinding> ctrlShiftR
        = Keybinding::fromKeyEvent(keyPress(KEY_R, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_TRUE(ctrlShiftR);
    // Ctrl gives the model's command, not its control.
    EXPECT_EQ(ctrlShiftR->modifiers(), ModifierFlags(cmd | shift));

    // The keypad state is not part of a shortcut.
    EXPECT_EQ(Keybinding::fromKeyEvent(keyPress(KEY_KP5, Qt::KeypadModifier)),
        Keybinding::fromKeyCode(87, ModifierFlags()));
    // This constructor leaves the scan code at 0, and the Qt key alone is not enough to find a
    // binding.
    EXPECT_EQ(Keybinding::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier)),
        std::nullopt);
}

TEST(KeybindingTest, ControlWithOptionIsPressedAsControl)
{
    // Since Super with Alt already means control, a press has no way to add option to it.
    // asPressed() therefore drops option when control is set, which lets a shortcut stored with
    // both match the key event.
    const Keybinding controlOptionH(QStringLiteral("H"), ModifierFlags(ctrl | opt));
    const Keybinding controlH(QStringLiteral("H"), ModifierFlags(ctrl));
    EXPECT_NE(controlOptionH, controlH); // stored as written
    EXPECT_EQ(controlOptionH.asPressed(), controlH);
    EXPECT_EQ(controlOptionH.asPressed().mapping().modifiers, ModifierFlags(ctrl));
    EXPECT_EQ(Keybinding::fromKeyEvent(keyPress(KEY_H, Qt::MetaModifier | Qt::AltModifier)),
        controlOptionH.asPressed());
    // Every other set is its own press.
    const Keybinding optionShiftH(QStringLiteral("H"), ModifierFlags(opt | shift | cmd));
    EXPECT_EQ(optionShiftH.asPressed(), optionShiftH);
    EXPECT_EQ(Keybinding().asPressed(), Keybinding());
}

} // namespace
