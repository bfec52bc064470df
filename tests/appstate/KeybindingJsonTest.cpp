/*
 * Checks that key shortcuts keep their meaning when they are written as JSON and read back. Round
 * trips run through two helpers, one encoding a Keybinding and one decoding text; a third builds
 * the shortcut that a simulated Linux key press gives, so that stored text can be compared with
 * real presses. The tests of refused records, of the overrides map and of the separate mapping
 * record call the codec directly, because they need the error itself or another type.
 */
#include "appstate/KeybindingJson.h"
#include "appstate/JsonCodec.h"
#include "platform/KeyCodes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <map>
#include <vector>

using jsoncodec::JsonErrorCode;

namespace {

// Kept as raw bits so that a test can join them with | before it makes a ModifierFlags of them.
constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 ctrl = ModifierFlags::control;
constexpr quint64 shift = ModifierFlags::shift;

// A failed encoding is reported here and gives an empty array, so the calling test goes on to its
// own comparison instead of taking a value that does not exist.
QByteArray written(const Keybinding& keybinding)
{
    const Expected<QByteArray> bytes = encodeJson(keybinding);
    EXPECT_TRUE(bytes.hasValue());
    return bytes.hasValue() ? bytes.value() : QByteArray();
}

// A failed read gives a default Keybinding, which equals the empty binding. Where a test expects
// an empty binding, the check in here is therefore what tells a failure from a success.
Keybinding read(const QByteArray& json)
{
    const Expected<Keybinding> keybinding = decodeJson<Keybinding>(json);
    EXPECT_TRUE(keybinding.hasValue()) << json.toStdString();
    return keybinding.hasValue() ? keybinding.value() : Keybinding();
}

// The Qt key is passed as 0 and no text is given, so the native scan code is what identifies the
// key. X11 and Wayland key codes are the evdev code plus 8: KEY_R is 19 and goes in as 27.
Keybinding pressed(quint32 evdev, Qt::KeyboardModifiers modifiers)
{
    const std::optional<Keybinding> keybinding
        = Keybinding::fromKeyEvent(QKeyEvent(QEvent::KeyPress, 0, modifiers, evdev + 8, 0, 0));
    EXPECT_TRUE(keybinding);
    return keybinding.value_or(Keybinding());
}

TEST(KeybindingJsonTest, LinuxShortcutsAreWrittenWithTheirModifierNames)
{
    // Super and Alt together are written as the single name "control", while Qt's Control is
    // written as "command". Shift keeps its name in both.
    EXPECT_EQ(written(pressed(KEY_R, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier)),
        QByteArray(R"({"key":"R","modifiers":["control","shift"]})"));
    EXPECT_EQ(written(pressed(KEY_R, Qt::ControlModifier | Qt::ShiftModifier)),
        QByteArray(R"({"key":"R","modifiers":["command","shift"]})"));
    // With the full set of named flags this fixes the order in which names are written, which does
    // not depend on the order of pressing. It also shows that the constructor turns "x" into "X".
    EXPECT_EQ(written(Keybinding(QStringLiteral("x"), ModifierFlags(ModifierFlags::named))),
        QByteArray(R"({"key":"X","modifiers":["command","function","option","control","shift"]})"));
}

TEST(KeybindingJsonTest, AStoredControlShortcutIsPressedWithSuperAndAlt)
{
    // Files name the modifier "control" whatever keys press it.
    EXPECT_EQ(read(R"({"key":"L","modifiers":["control"]})"),
        pressed(KEY_L, Qt::MetaModifier | Qt::AltModifier));
}

TEST(KeybindingJsonTest, EmptyBindingIsAnEmptyKey)
{
    EXPECT_EQ(written(Keybinding()), QByteArray(R"({"key":""})"));
    EXPECT_EQ(read(R"({"key":""})"), Keybinding());
    // A null modifiers member counts as an absent one. A null key does not get this treatment and
    // is refused further down.
    EXPECT_EQ(read(R"({"key":"","modifiers":null})"), Keybinding());
}

TEST(KeybindingJsonTest, KeyTextIsKeptAsRead)
{
    // The key is found whatever the case of the letter, hence code 0, but the mapping keeps the
    // "a" that was stored. The constructor would make it "A", so the two bindings are not equal
    // although they share key and modifiers.
    const Keybinding lower = read(R"({"key":"a","modifiers":["command"]})");
    EXPECT_EQ(lower.keyCode(), 0);
    EXPECT_EQ(lower.mapping(), (KeyCharacterMapping { "a", ModifierFlags(cmd) }));
    EXPECT_NE(lower, Keybinding(QStringLiteral("a"), ModifierFlags(cmd)));

    const Keybinding word = read(R"({"key":"return"})");
    EXPECT_EQ(word.keyCode(), 36);
    EXPECT_EQ(word.mapping().character, QStringLiteral("return"));

    // Text that names no key is still a valid record, and so is one with a member the reader does
    // not know. The missing code has to be nullopt, since 0 is the code of the A key.
    const Keybinding notAKey = read(R"({"key":"Hyper","other":1})");
    EXPECT_EQ(notAKey.keyCode(), std::nullopt);
    EXPECT_EQ(notAKey.mapping().character, QStringLiteral("Hyper"));
}

TEST(KeybindingJsonTest, UnknownModifierNamesAreSkipped)
{
    // Modifier names are matched with their case: "Shift" and "meta" are dropped and "shift"
    // stays. A record whose names are all unknown still reads, but without modifiers.
    const Keybinding keybinding = read(R"({"key":"R","modifiers":["Shift","meta","shift"]})");
    EXPECT_EQ(keybinding.modifiers(), ModifierFlags(shift));
    EXPECT_EQ(read(R"({"key":"R","modifiers":["Command"]})").modifiers(), ModifierFlags());
}

TEST(KeybindingJsonTest, BadRecordsAreRefusedNamingTheMember)
{
    struct Case {
        QByteArray json;
        JsonErrorCode code;
        const char* member;
    };
    // A null key is reported like a missing one. An unknown name in the modifiers list is skipped,
    // but an element that is not text, such as the 2 here, refuses the whole record.
    const std::vector<Case> cases {
        { R"({"modifiers":["shift"]})", JsonErrorCode::keyNotFound, "key" },
        { R"({"key":null})", JsonErrorCode::keyNotFound, "key" },
        { R"({"key":7})", JsonErrorCode::typeMismatch, "key" },
        { R"({"key":"R","modifiers":"shift"})", JsonErrorCode::typeMismatch, "modifiers" },
        { R"({"key":"R","modifiers":["shift",2]})", JsonErrorCode::typeMismatch, "modifiers" },
        { R"(["R"])", JsonErrorCode::typeMismatch, "" },
    };
    for (const Case& c : cases) {
        const Expected<Keybinding> result = decodeJson<Keybinding>(c.json);
        ASSERT_FALSE(result.hasValue()) << c.json.toStdString();
        EXPECT_EQ(result.error().code, int(c.code)) << c.json.toStdString();
        EXPECT_TRUE(result.error().message.contains(QLatin1String(c.member)))
            << result.error().message.toStdString();
    }
}

// Page Up and Down, the volume keys and keypad Enter show texts that are not key names; written
// as text they would come back without a key and the shortcut would be lost.
TEST(KeybindingJsonTest, KeysWhoseTextIsNoNameSurviveBeingStored)
{
    const std::vector<std::pair<quint16, const char16_t*>> keys {
        { 116, u"PAGEUP" },
        { 121, u"PAGEDOWN" },
        { 72, u"VOLUMEUP" },
        { 73, u"VOLUMEDOWN" },
        { 76, u"KEYPAD↩" },
    };
    for (const auto& [code, name] : keys) {
        const Keybinding shortcut = Keybinding::fromKeyCode(code, ModifierFlags(cmd | shift));
        const QByteArray json = written(shortcut);
        EXPECT_EQ(json,
            R"({"key":")" + QString::fromUtf16(name).toUtf8()
                + R"(","modifiers":["command","shift"]})");
        EXPECT_EQ(read(json), shortcut) << code;
    }
    // Case does not matter for these names either, but the result equals the binding made from the
    // code, unlike the lower-case "a" above, which keeps its stored text and so differs.
    EXPECT_EQ(read(R"({"key":"pageup"})"), Keybinding::fromKeyCode(116, ModifierFlags()));
}

TEST(KeybindingJsonTest, OlderFilesWithTheKeyCapTextGetTheirKeyBack)
{
    // The key cap text leads to the same binding as the key code, so a shortcut stored as "Page ↓"
    // equals one made from code 121.
    EXPECT_EQ(read(R"({"key":"Page ↓","modifiers":["option"]})"),
        Keybinding::fromKeyCode(121, ModifierFlags(ModifierFlags::option)));
    EXPECT_EQ(read(R"({"key":"Keypad ↩"})"), Keybinding::fromKeyCode(76, ModifierFlags()));
    EXPECT_EQ(read(R"({"key":"Vol ↑"})").keyCode(), 72);
}

TEST(KeybindingJsonTest, EveryKeyPressSurvivesTheFile)
{
    for (quint16 code = 0; code <= 126; ++code) {
        const QString text = KeyCode::keyCodeToString(code);
        // Two codes with one text cannot both be read back from it, so the codes that share theirs
        // are left out of the round trip.
        if (text == QLatin1String("Unknown") || (code >= 60 && code <= 62))
            continue; // the right-hand modifiers share the left-hand ones' texts
        const Keybinding shortcut = Keybinding::fromKeyCode(code, ModifierFlags(ctrl));
        EXPECT_EQ(read(written(shortcut)), shortcut) << code;
    }
}

TEST(KeybindingJsonTest, TheOverridesFileIsAnObjectOfRecords)
{
    const std::map<QString, Keybinding> overrides {
        { "toggle_pass_through", Keybinding(QStringLiteral("P"), ModifierFlags(ctrl | shift)) },
        { "delete_selected_annotations", Keybinding() },
    };
    const Expected<QByteArray> bytes = encodeJson(overrides);
    ASSERT_TRUE(bytes.hasValue());
    // The map is sorted by id, which makes the order of members fixed and a comparison of bytes
    // possible. The empty binding stays in the text as an empty key instead of being dropped.
    EXPECT_EQ(bytes.value(),
        QByteArray(R"({"delete_selected_annotations":{"key":""},)"
                   R"("toggle_pass_through":{"key":"P","modifiers":["control","shift"]}})"));
    const Expected<std::map<QString, Keybinding>> back
        = decodeJson<std::map<QString, Keybinding>>(bytes.value());
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(back.value(), overrides);
}

TEST(KeybindingJsonTest, MappingHasItsOwnForm)
{
    // The mapping calls its text "character" where a binding says "key", and the two records are
    // not interchangeable: the last check refuses a mapping with "key". An empty set of modifiers
    // leaves the member out.
    const KeyCharacterMapping mapping { "A", ModifierFlags(cmd) };
    const Expected<QByteArray> bytes = encodeJson(mapping);
    ASSERT_TRUE(bytes.hasValue());
    EXPECT_EQ(bytes.value(), QByteArray(R"({"character":"A","modifiers":["command"]})"));
    EXPECT_EQ(decodeJson<KeyCharacterMapping>(bytes.value()).value(), mapping);
    EXPECT_EQ(
        encodeJson(KeyCharacterMapping { "A", {} }).value(), QByteArray(R"({"character":"A"})"));
    EXPECT_FALSE(decodeJson<KeyCharacterMapping>(R"({"key":"A"})").hasValue());
}

} // namespace
