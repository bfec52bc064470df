/*
 * Checks the adding, reading, repointing and removing of the program's shortcuts in GNOME's list
 * of custom keybindings, and the text formats this needs. The first tests run the real gsettings
 * on a store of their own: one side changes settings through the class under test, whose
 * operations answer through callbacks, and the other reads them back directly. What belongs to the
 * user, such as other shortcuts in the list, must come out of every operation unchanged. The last
 * two tests need no tool and check the splitting of commands and the reading of arrays.
 */
#include "platform/GnomeCustomKeybindings.h"
#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString listSchema = QString::fromLatin1(GnomeCustomKeybindings::listSchema);

// GNOME's settings in a key file of the temporary home, changed through the real gsettings.
class GnomeCustomKeybindingsTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_SKIP() << "gsettings is missing (scripts/install-deps installs it)";
        // Set in the test's own process so that each gsettings started from it inherits the choice
        // and leaves the real desktop settings alone. TearDown unsets it again for the tests that
        // follow.
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
    void TearDown() override { qunsetenv("GSETTINGS_BACKEND"); }

    static QString gsettings(const QStringList& arguments)
    {
        // Waits for the tool to end and returns what it prints. Values therefore keep the quotes
        // of the printed form, which is why the expected texts below have a pair of quotes inside
        // them.
        QProcess process;
        process.start(QStringLiteral("gsettings"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString list() { return gsettings({ "get", listSchema, "custom-keybindings" }); }
    static QString entryKey(const QString& id, const QString& key)
    {
        // One schema serves all the entries, so gsettings needs the path of the entry after a
        // colon to know which one is meant.
        return gsettings({ "get",
            QString::fromLatin1(GnomeCustomKeybindings::entrySchema) + u':'
                + GnomeCustomKeybindings::entryPath(id),
            key });
    }

    // Runs one operation to its end; its outcome.
    template <typename Start> static bool finish(Start start)
    {
        // Empty until the callback comes, which keeps "no answer yet" apart from "answered with a
        // failure". If no answer comes in time, the check fails and the outcome counts as false.
        std::optional<bool> outcome;
        start([&outcome](bool ok, const QString&) { outcome = ok; });
        EXPECT_TRUE(pollUntil([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(false);
    }

    GnomeCustomKeybindings keybindings;
    // The first command holds a space and an apostrophe in its path, so it cannot be stored
    // without quoting; the second needs none.
    const QList<GnomeCustomKeybindings::Entry> entries {
        { "toggle", "Lumivo: show and hide", { "/opt/Lumivo It's/lumivo", "--toggle" },
            "<Super><Alt>f" },
        { "passthrough", "Lumivo: passthrough", { "/usr/bin/lumivo", "--passthrough" },
            "<Super><Alt>a" },
    };
};

TEST_F(
    GnomeCustomKeybindingsTest, AddingKeepsTheUsersShortcutsAndRemovingTakesOutExactlyWhatItAdded)
{
    // The user's own shortcut, placed in the list before anything is added; it has to stay first,
    // with the new paths after it.
    const QString own = QStringLiteral(
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
    gsettings({ "set", listSchema, "custom-keybindings", QStringLiteral("['%1']").arg(own) });

    ASSERT_TRUE(finish([&](auto done) { keybindings.add(entries, done); }));
    EXPECT_EQ(list(),
        QStringLiteral("['%1', '%2', '%3']")
            .arg(own, GnomeCustomKeybindings::entryPath("toggle"),
                GnomeCustomKeybindings::entryPath("passthrough")));
    // For the command checked next, the apostrophe cannot stand inside single quotes. The quoted
    // part ends before it, the apostrophe follows in double quotes, and a new quoted part begins
    // with "s/lumivo". The outer double quotes and the backslashes belong to the printed form of
    // gsettings.
    EXPECT_EQ(entryKey("toggle", "binding"), QStringLiteral("'<Super><Alt>f'"));
    // GNOME splits the command as a shell would.
    EXPECT_EQ(entryKey("toggle", "command"),
        QStringLiteral(R"("'/opt/Lumivo It'\"'\"'s/lumivo' --toggle")"));
    EXPECT_EQ(entryKey("passthrough", "name"), QStringLiteral("'Lumivo: passthrough'"));

    // Adding again leaves one entry each.
    ASSERT_TRUE(finish([&](auto done) { keybindings.add(entries, done); }));
    // Each of the program's entry paths contains this text once, so two matches mean two entries
    // and no duplicates.
    EXPECT_EQ(list().count(QStringLiteral("lumivo-")), 2);

    // The user changed a key in GNOME's settings: reading shows it.
    gsettings({ "set",
        QString::fromLatin1(GnomeCustomKeybindings::entrySchema) + u':'
            + GnomeCustomKeybindings::entryPath("toggle"),
        "binding", "'<Control><Alt>l'" });
    std::optional<QList<GnomeCustomKeybindings::Entry>> present;
    keybindings.read(
        { "toggle", "passthrough" }, [&](bool ok, QList<GnomeCustomKeybindings::Entry> found) {
            EXPECT_TRUE(ok);
            present = found;
        });
    ASSERT_TRUE(pollUntil([&] { return present.has_value(); }, 20000));
    ASSERT_EQ(present->size(), 2);
    // The entries come back in the order the ids were asked for.
    EXPECT_EQ(present->at(0).binding, QStringLiteral("<Control><Alt>l"));
    EXPECT_EQ(present->at(1).binding, QStringLiteral("<Super><Alt>a"));

    ASSERT_TRUE(finish([&](auto done) { keybindings.remove({ "toggle", "passthrough" }, done); }));
    EXPECT_EQ(list(), QStringLiteral("['%1']").arg(own));
    // Taking the path off the list is not enough: the keys stored under it have to be cleared too,
    // or the old binding would remain in the settings.
    EXPECT_EQ(entryKey("toggle", "binding"), QStringLiteral("''"));
}

TEST_F(GnomeCustomKeybindingsTest, AListWithAnEntryThatIsNoSettingsPathIsNeverWrittenOver)
{
    // The first element is a proper path and the second is not. One bad element is enough to
    // refuse the whole list, since writing back just the part that was understood would lose the
    // rest.
    const QString odd = QStringLiteral("['/org/custom0/', 'not a path']");
    gsettings({ "set", listSchema, "custom-keybindings", odd });
    EXPECT_FALSE(finish([&](auto done) { keybindings.add(entries, done); }));
    EXPECT_EQ(list(), odd);
}

TEST_F(GnomeCustomKeybindingsTest, EntriesRunningAnotherCopyArePointedAtThisOneAndNoOthers)
{
    const QString entrySchema = QString::fromLatin1(GnomeCustomKeybindings::entrySchema);
    const QString own = QStringLiteral(
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
    // Repoints both ids at /usr/bin/lumivo and returns how many were changed, or -1 when no answer
    // came, so that a missing answer is not taken for 0.
    const auto repoint = [&] {
        std::optional<int> repointed;
        keybindings.repoint({ "toggle", "passthrough" }, QStringLiteral("/usr/bin/lumivo"),
            [&](bool ok, int count) {
                EXPECT_TRUE(ok);
                repointed = count;
            });
        EXPECT_TRUE(pollUntil([&] { return repointed.has_value(); }, 20000));
        return repointed.value_or(-1);
    };
    // Written by a copy in a folder with a quote in its name (GNOME quotes it for the shell).
    ASSERT_TRUE(finish([&](auto done) { keybindings.add(entries, done); }));
    // The user's own shortcut that runs Lumivo is not one of Lumivo's entries.
    gsettings({ "set", entrySchema + u':' + own, "command", "'/home/u/old/lumivo --toggle'" });
    // The user took the passthrough entry out of GNOME's list.
    gsettings({ "set", listSchema, "custom-keybindings",
        QStringLiteral("['%1', '%2']").arg(own, GnomeCustomKeybindings::entryPath("toggle")) });
    // The entry gets an old program path though it is off the list, so a repoint that ignored the
    // list would change it and be noticed below.
    gsettings({ "set", entrySchema + u':' + GnomeCustomKeybindings::entryPath("passthrough"),
        "command", "'/home/u/old/lumivo --passthrough'" });

    // Of three commands with another path just one counts: custom0 is not among the ids asked for,
    // and passthrough is no longer listed.
    EXPECT_EQ(repoint(), 1);
    EXPECT_EQ(entryKey("toggle", "command"), QStringLiteral("'/usr/bin/lumivo --toggle'"));
    // Only the command is replaced; the key combination stays as it was.
    EXPECT_EQ(entryKey("toggle", "binding"), QStringLiteral("'<Super><Alt>f'"));
    EXPECT_EQ(
        entryKey("passthrough", "command"), QStringLiteral("'/home/u/old/lumivo --passthrough'"));
    EXPECT_EQ(gsettings({ "get", entrySchema + u':' + own, "command" }),
        QStringLiteral("'/home/u/old/lumivo --toggle'"));
    EXPECT_EQ(list(),
        QStringLiteral("['%1', '%2']").arg(own, GnomeCustomKeybindings::entryPath("toggle")));

    // Once it runs this copy, or when the user gave it another program, it stays.
    EXPECT_EQ(repoint(), 0);
    // The text "lumivo" now appears in an argument, not as the program. A match on the whole
    // command would wrongly claim this entry.
    gsettings({ "set", entrySchema + u':' + GnomeCustomKeybindings::entryPath("toggle"), "command",
        "'/usr/bin/other-tool --lumivo'" });
    EXPECT_EQ(repoint(), 0);
    EXPECT_EQ(entryKey("toggle", "command"), QStringLiteral("'/usr/bin/other-tool --lumivo'"));
}

TEST(GnomeCustomKeybindingsText, CommandLinesSplitAsAShellWould)
{
    // A quote that is never closed gives nothing, while an empty line gives an empty list, which
    // is a valid answer. Inside double quotes a backslash goes away before a quote or a dollar
    // sign but stays before a plain letter, so \$c\d becomes $c\d. Pieces that touch form one
    // word: a'b'"c" is abc.
    const std::pair<const char*, std::optional<QStringList>> cases[] = {
        { "/usr/bin/lumivo --toggle", QStringList { "/usr/bin/lumivo", "--toggle" } },
        { "  a   b ", QStringList { "a", "b" } },
        { R"('/opt/My Apps/lumivo' --toggle)", QStringList { "/opt/My Apps/lumivo", "--toggle" } },
        { R"("/opt/a \"b\" \$c\d" x)", QStringList { R"(/opt/a "b" $c\d)", "x" } },
        { R"(/opt/My\ Apps/lumivo)", QStringList { "/opt/My Apps/lumivo" } },
        { R"(a'b'"c")", QStringList { "abc" } },
        { "", QStringList() },
        { "'open", std::nullopt },
        { "\"open", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GnomeCustomKeybindings::splitCommandLine(QString::fromUtf8(text)), expected)
            << text;
    // What commandLineText writes splits back into the same words.
    const QStringList words { "/opt/Lumivo It's/lumivo", "--toggle", "a\"b" };
    EXPECT_EQ(
        GnomeCustomKeybindings::splitCommandLine(GnomeCustomKeybindings::commandLineText(words)),
        words);
}

TEST(GnomeCustomKeybindingsText, StringArraysReadAsGsettingsPrintsThem)
{
    // An empty array is printed with its type in front, as "@as []", because empty brackets alone
    // do not say what they would hold. A missing bracket or comma refuses the whole text instead
    // of returning the part already read.
    const std::pair<const char*, std::optional<QStringList>> cases[] = {
        { "@as []", QStringList() },
        { "['/a/']", QStringList { "/a/" } },
        { "['/a/', '/b c/']", QStringList { "/a/", "/b c/" } },
        { R"(['it\'s'])", QStringList { "it's" } },
        { "['/a/'", std::nullopt },
        { "['/a/' '/b/']", std::nullopt },
        { "nothing", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GnomeCustomKeybindings::parseStringArray(QString::fromUtf8(text)), expected)
            << text;
    // The written form must be one that gsettings accepts, so the apostrophe is escaped as in the
    // reading case above.
    EXPECT_EQ(GnomeCustomKeybindings::stringArrayText({ "/a/", "it's" }),
        QStringLiteral(R"(['/a/', 'it\'s'])"));
    // An empty list is written with its type as well, which is what removing the last shortcut
    // would need.
    EXPECT_EQ(GnomeCustomKeybindings::stringArrayText({}), QStringLiteral("@as []"));
}

} // namespace
