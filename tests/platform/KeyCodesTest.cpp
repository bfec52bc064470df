/*
 * Pins how key codes map to names, key-cap texts and Linux evdev codes, and how Qt modifiers
 * become ModifierFlags. Some tests compare hand-picked rows in one direction; others walk whole
 * code ranges and go there and back, so a gap or a change made on one side only shows up. The
 * walks skip codes whose text is "Unknown". The modifier tests at the end cover what counts as a
 * press, and which presses different modifier sets share.
 */
#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include <linux/input-event-codes.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// The last code the walks try, inclusive: 126 still shows "↑", while 127 reads "Unknown".
constexpr quint16 highestKeyCode = 126;

struct NameCase {
    const char16_t* name;
    // Empty for a text that must not read as a name. The number 0 could not say that, because it
    // is the code of A.
    std::optional<quint16> code;
};

// Case is ignored, and so is the single space in "Keypad 5", so "KEYPAD5" gives 87 too. The
// leniency is narrow: "KEYPAD  5" with two spaces and " A" with a leading one are refused, while a
// lone " " names the space bar.
TEST(KeyCodesTest, NamesReadAsTheirCodesWhateverTheirCase)
{
    const std::vector<NameCase> cases {
        { u"a", 0 },
        { u"A", 0 },
        { u"Return", 36 },
        { u"↩", 36 },
        { u"space", 49 },
        { u" ", 49 },
        { u"Keypad 5", 87 },
        { u"KEYPAD5", 87 },
        { u"keypad clear", 71 },
        { u"KEYPAD↩", 76 },
        { u"KeypadEnter", 76 },
        { u"fn", 63 },
        { u"section", 10 },
        { u"§", 10 },
        { u"⇧", 56 },
        { u"⌥", 58 },
        { u"⌃", 59 },
        { u"rightShift", 60 },
        { u"PAGEUP", 116 },
        { u"volumeDown", 73 },
        { u"\\", 42 },
        { u"`", 50 },
        { u"f20", 90 },
        { u"⌦", 117 },
        // Not names.
        { u"", std::nullopt },
        { u"  ", std::nullopt },
        { u" A", std::nullopt },
        { u"F21", std::nullopt },
        { u"Keypad ↩", std::nullopt },
        { u"Page ↑", std::nullopt },
        { u"Vol ↑", std::nullopt },
        { u"Unknown", std::nullopt },
        { u"KEYPAD  5", std::nullopt },
    };
    for (const NameCase& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(KeyCode::stringToKeyCode(name), c.code) << name.toStdString();
    }
}

// Texts are not simply the names in reverse: 116 shows "Page ↑", which the test above refuses as a
// name.
TEST(KeyCodesTest, CodesShowTheirKeyCapTexts)
{
    const std::vector<std::pair<quint16, const char16_t*>> cases {
        { 0, u"A" },
        { 29, u"0" },
        { 42, u"\\" },
        { 49, u"Space" },
        { 10, u"§" },
        { 36, u"↩" },
        { 60, u"⇧" },
        { 63, u"Fn" },
        { 72, u"Vol ↑" },
        { 76, u"Keypad ↩" },
        { 87, u"Keypad 5" },
        { 71, u"Keypad Clear" },
        { 116, u"Page ↑" },
        { 117, u"⌦" },
        { 122, u"F1" },
        { 126, u"↑" },
        { 52, u"Unknown" },
        { 54, u"Unknown" },
        { 127, u"Unknown" },
        { 65535, u"Unknown" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(KeyCode::keyCodeToString(code), QString::fromUtf16(text)) << code;
}

// Every key with a text can be stored and read back: by its text, or by the name the five
// keys whose texts are not names are stored by. The right-hand modifiers read back as the
// left-hand ones, whose texts they share.
TEST(KeyCodesTest, EveryCodeWithATextReadsBackFromItsName)
{
    const std::set<quint16> storedByName { 72, 73, 76, 116, 121 };
    const std::map<quint16, quint16> sharedTexts { { 60, 56 }, { 61, 58 }, { 62, 59 } };
    int codesWithText = 0;
    for (quint16 code = 0; code <= highestKeyCode; ++code) {
        const QString text = KeyCode::keyCodeToString(code);
        if (text == QLatin1String("Unknown"))
            continue;
        ++codesWithText;
        const std::optional<QString> storedName = KeyCode::storedNameOfKeyCode(code);
        // This fails both ways: when one of the five lacks a stored name, and when any other code
        // has one.
        EXPECT_EQ(storedName.has_value(), storedByName.count(code) == 1) << code;
        const quint16 expected = sharedTexts.count(code) ? sharedTexts.at(code) : code;
        // Reads back whatever would be stored: for 116 its stored name, for 0 the text "A". For 60
        // the text "⇧" leads to 56.
        EXPECT_EQ(KeyCode::stringToKeyCode(storedName.value_or(text)), expected) << code;
        if (storedName) {
            EXPECT_EQ(KeyCode::stringToKeyCode(text), std::nullopt) << code;
            EXPECT_EQ(KeyCode::keyCodeOfUnnamedText(text), code);
        }
    }
    // Of the 127 codes walked, 14 have no text. The exact count keeps the loop from passing by
    // skipping keys, and has to change with any key added or dropped.
    EXPECT_EQ(codesWithText, 113);
    EXPECT_EQ(KeyCode::keyCodeOfUnnamedText(QStringLiteral("A")), std::nullopt);
    // A proper name is no unnamed text: "PAGEUP" is for stringToKeyCode, which gives 116.
    EXPECT_EQ(KeyCode::keyCodeOfUnnamedText(QStringLiteral("PAGEUP")), std::nullopt);
}

// Neighbours in one numbering need not be neighbours in the other: KEY_KP7 gives 89 but KEY_KP8
// gives 91, as 90 is F20. Evdev code 0, keys without a counterpart and numbers beyond the evdev
// range give an empty result.
TEST(KeyCodesTest, LinuxKeysTranslateByTheirPlaceOnTheKeyboard)
{
    const std::vector<std::pair<quint32, std::optional<quint16>>> cases {
        { 30, 0 }, // A
        { 33, 3 }, // F
        { 14, 51 }, // Backspace is Delete
        { KEY_ENTER, 36 },
        { KEY_KPENTER, 76 },
        { KEY_DELETE, 117 },
        { KEY_GRAVE, 50 },
        { KEY_102ND, 10 },
        { KEY_KP7, 89 },
        { KEY_KP8, 91 },
        { KEY_F17, 64 },
        { KEY_INSERT, 114 },
        // Modifier keys: Ctrl is the command key, Super the control key, Alt the option key.
        { KEY_LEFTCTRL, 55 },
        { KEY_LEFTMETA, 59 },
        { KEY_LEFTALT, 58 },
        { KEY_RIGHTMETA, 62 },
        { 0, std::nullopt },
        { KEY_F21, std::nullopt },
        { KEY_PRINT, std::nullopt },
        { 100000, std::nullopt },
    };
    for (const auto& [evdev, code] : cases)
        EXPECT_EQ(KeyCode::fromEvdev(evdev), code) << evdev;
}

TEST(KeyCodesTest, EveryKeyWithATextHasALinuxKey)
{
    std::set<quint16> reachable;
    // 0x300 is one past KEY_MAX, so the loop covers the whole evdev key range.
    for (quint32 evdev = 0; evdev < 0x300; ++evdev) {
        if (const std::optional<quint16> code = KeyCode::fromEvdev(evdev))
            reachable.insert(*code);
    }
    for (quint16 code = 0; code <= highestKeyCode; ++code) {
        if (KeyCode::keyCodeToString(code) != QLatin1String("Unknown")) {
            // The right-hand modifiers 60 to 62 need Linux keys of their own here, although they
            // share their texts with the left-hand ones.
            EXPECT_EQ(reachable.count(code), 1u) << code;
        }
    }
}

// The two directions must agree, but they are not one to one: Insert and Help both give 114, so
// evdevCodes returns a list and the check looks for the key in it.
TEST(KeyCodesTest, EveryLinuxKeyLeadsBackToItsCode)
{
    for (quint32 evdev = 0; evdev < 0x300; ++evdev) {
        if (const std::optional<quint16> code = KeyCode::fromEvdev(evdev)) {
            const std::vector<quint32> keys = KeyCode::evdevCodes(*code);
            EXPECT_NE(std::find(keys.begin(), keys.end(), evdev), keys.end()) << evdev;
        }
    }
    EXPECT_EQ(KeyCode::evdevCodes(3), std::vector<quint32> { KEY_F });
    // The extra parentheses keep the macro from splitting the braced list at its comma. Order
    // counts in this comparison.
    EXPECT_EQ(KeyCode::evdevCodes(114), (std::vector<quint32> { KEY_INSERT, KEY_HELP }));
    EXPECT_TRUE(KeyCode::evdevCodes(52).empty());
}

// Under X11 and Wayland the native scan code of a key event is the XKB keycode, the evdev code
// plus 8. KEY_R is 19, so the event carries 27, which has to come out as 15.
TEST(KeyCodesTest, KeyEventsCarryTheEvdevCodePlusEight)
{
    const QKeyEvent r(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, KEY_R + 8, 0, 0);
    const QKeyEvent keypadFive(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, KEY_KP5 + 8, 0, 0);
    // Built without native codes, so its scan code is 0. Qt::Key_R alone must not be used as a
    // fallback.
    const QKeyEvent synthesised(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier);
    EXPECT_EQ(KeyCode::fromKeyEvent(r), 15);
    EXPECT_EQ(KeyCode::fromKeyEvent(keypadFive), 87);
    EXPECT_EQ(KeyCode::fromKeyEvent(synthesised), std::nullopt);
}

// Super with Alt gives control alone, without the option flag that Alt gives by itself. Super
// without Alt is dropped, as are the keypad and group switch bits.
TEST(KeyCodesTest, SuperWithAltPressesControl)
{
    constexpr Qt::KeyboardModifiers superAlt = Qt::MetaModifier | Qt::AltModifier;
    const std::vector<std::pair<Qt::KeyboardModifiers, quint64>> cases {
        { Qt::ControlModifier, ModifierFlags::command },
        { superAlt, ModifierFlags::control },
        { Qt::AltModifier, ModifierFlags::option },
        { Qt::ShiftModifier, ModifierFlags::shift },
        { superAlt | Qt::ShiftModifier, ModifierFlags::control | ModifierFlags::shift },
        { superAlt | Qt::ControlModifier, ModifierFlags::control | ModifierFlags::command },
        { Qt::MetaModifier, 0 },
        { Qt::MetaModifier | Qt::ShiftModifier, ModifierFlags::shift },
        { Qt::KeypadModifier | Qt::GroupSwitchModifier, 0 },
        { Qt::NoModifier, 0 },
    };
    for (const auto& [modifiers, flags] : cases)
        EXPECT_EQ(KeyCode::modifierFlags(modifiers).rawValue(), flags) << int(modifiers);
}

// modifierFlags reads Super+Shift as plain shift, so the flags cannot tell that Super was down.
// This check on the Qt modifiers can: Super without Alt refuses the press even with Ctrl held.
TEST(KeyCodesTest, SuperWithoutAltPressesNoShortcut)
{
    EXPECT_TRUE(KeyCode::isShortcutPress(Qt::NoModifier));
    EXPECT_TRUE(KeyCode::isShortcutPress(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(KeyCode::isShortcutPress(Qt::MetaModifier | Qt::AltModifier));
    EXPECT_FALSE(KeyCode::isShortcutPress(Qt::MetaModifier));
    EXPECT_FALSE(KeyCode::isShortcutPress(Qt::MetaModifier | Qt::ControlModifier));
}

TEST(KeyCodesTest, EveryModifierSetReadsBackAsItsPress)
{
    // Each of the 16 sets: the keys held for it read back as its press, which is the set itself
    // except that option adds nothing to control.
    constexpr quint64 control = ModifierFlags::control;
    constexpr quint64 option = ModifierFlags::option;
    const quint64 flags[] = { ModifierFlags::command, control, option, ModifierFlags::shift };
    for (unsigned subset = 0; subset < 16; ++subset) {
        quint64 set = 0;
        // Bit n of subset picks flags[n]: subset 6 is control with option, whose press is control
        // alone.
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (subset & (1u << bit))
                set |= flags[bit];
        }
        // Control is held as Super+Alt, which already uses Alt, so option leaves no trace in the
        // keys.
        const quint64 press = (set & control) ? set & ~option : set;
        const ModifierFlags modifiers(set);
        EXPECT_EQ(KeyCode::modifierFlags(KeyCode::qtModifiers(modifiers)).rawValue(), press) << set;
        EXPECT_EQ(KeyCode::pressedModifiers(modifiers).rawValue(), press) << set;
    }
    EXPECT_EQ(KeyCode::qtModifiers(ModifierFlags(control)), Qt::MetaModifier | Qt::AltModifier);
    // Function is outside the 16 sets: it has to survive, and option stays because control is
    // absent.
    EXPECT_EQ(KeyCode::pressedModifiers(ModifierFlags(ModifierFlags::function | option)),
        ModifierFlags(ModifierFlags::function | option));
}

} // namespace
