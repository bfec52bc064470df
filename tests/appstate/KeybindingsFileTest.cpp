/*
 * Checks the whole shortcuts file, from a table of action ids to text and back. What is written is
 * judged by its parsed content and its number of lines, not byte for byte. On reading, a bad
 * record costs only itself and is reported with its id, while text that is not a complete JSON
 * object fails as a whole.
 */
#include "appstate/KeybindingsFile.h"

#include "platform/KeyCodes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr ModifierFlags controlShift { ModifierFlags::control | ModifierFlags::shift };

TEST(KeybindingsFileTest, WritesOneMemberPerLineAndReadsItBack)
{
    const QHash<QString, Keybinding> keybindings {
        { "toggle_pass_through", Keybinding(QStringLiteral("P"), controlShift) },
        { "delete_selected_annotations", Keybinding() },
    };
    const Expected<QByteArray> bytes = encodeKeybindingsFile(keybindings);
    ASSERT_TRUE(bytes);
    // Compared as parsed objects, so that neither spacing nor the order of members, which a QHash
    // does not fix, can make the test fail.
    EXPECT_EQ(QJsonDocument::fromJson(*bytes).object(),
        QJsonDocument::fromJson(R"({"delete_selected_annotations": {"key": ""},
            "toggle_pass_through": {"key": "P", "modifiers": ["control", "shift"]}})")
            .object());
    EXPECT_GE(bytes->count('\n'), 6) << bytes->toStdString();

    const Expected<KeybindingsFileContent> read = decodeKeybindingsFile(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->keybindings, keybindings);
    EXPECT_TRUE(read->skippedRecords.isEmpty());
}

TEST(KeybindingsFileTest, ABadRecordIsLeftOutAndNamed)
{
    const Expected<KeybindingsFileContent> read = decodeKeybindingsFile(R"({
        "undo": {"key": "U", "modifiers": ["command"]},
        "no_key": {"modifiers": ["command"]},
        "key_not_text": {"key": 3},
        "modifiers_not_a_list": {"key": "A", "modifiers": "shift"},
        "not_an_object": "P",
        "redo": {"key": "Z", "modifiers": ["command", "shift"], "extra": true}
    })");
    ASSERT_TRUE(read);
    // Two of the six records are good; the unknown member "extra" does not spoil "redo". The other
    // four must turn up among the skipped ones, so no record vanishes without a word.
    EXPECT_EQ(read->keybindings.keys().size(), 2);
    EXPECT_TRUE(read->keybindings.contains("undo"));
    EXPECT_TRUE(read->keybindings.contains("redo"));
    ASSERT_EQ(read->skippedRecords.size(), 4);
    for (const char* id : { "no_key", "key_not_text", "modifiers_not_a_list", "not_an_object" }) {
        // The id with its colon has to match exactly one entry, so a record reported twice would
        // fail as well.
        EXPECT_EQ(read->skippedRecords.filter(QString::fromLatin1(id) + ": ").size(), 1) << id;
    }
}

TEST(KeybindingsFileTest, OnlyAnObjectOfRecordsIsAFile)
{
    for (const QByteArray& bytes :
        { QByteArray("[]"), QByteArray("{\"undo\":"), QByteArray(""), QByteArray("null") }) {
        EXPECT_FALSE(decodeKeybindingsFile(bytes)) << bytes.toStdString();
    }
    // An object without records is a valid file with no shortcuts, unlike an empty text or null.
    const Expected<KeybindingsFileContent> empty = decodeKeybindingsFile("{}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->keybindings.isEmpty());
}

} // namespace
