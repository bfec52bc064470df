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
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
    void TearDown() override { qunsetenv("GSETTINGS_BACKEND"); }

    static QString gsettings(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("gsettings"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static QString list() { return gsettings({ "get", listSchema, "custom-keybindings" }); }
    static QString entryKey(const QString& id, const QString& key)
    {
        return gsettings({ "get",
            QString::fromLatin1(GnomeCustomKeybindings::entrySchema) + u':'
                + GnomeCustomKeybindings::entryPath(id),
            key });
    }

    // Runs one operation to its end; its outcome.
    template <typename Start> static bool finish(Start start)
    {
        std::optional<bool> outcome;
        start([&outcome](bool ok, const QString&) { outcome = ok; });
        EXPECT_TRUE(pollUntil([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(false);
    }

    GnomeCustomKeybindings keybindings;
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
    const QString own = QStringLiteral(
        "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
    gsettings({ "set", listSchema, "custom-keybindings", QStringLiteral("['%1']").arg(own) });

    ASSERT_TRUE(finish([&](auto done) { keybindings.add(entries, done); }));
    EXPECT_EQ(list(),
        QStringLiteral("['%1', '%2', '%3']")
            .arg(own, GnomeCustomKeybindings::entryPath("toggle"),
                GnomeCustomKeybindings::entryPath("passthrough")));
    EXPECT_EQ(entryKey("toggle", "binding"), QStringLiteral("'<Super><Alt>f'"));
    // GNOME splits the command as a shell would.
    EXPECT_EQ(entryKey("toggle", "command"),
        QStringLiteral(R"("'/opt/Lumivo It'\"'\"'s/lumivo' --toggle")"));
    EXPECT_EQ(entryKey("passthrough", "name"), QStringLiteral("'Lumivo: passthrough'"));

    // Adding again leaves one entry each.
    ASSERT_TRUE(finish([&](auto done) { keybindings.add(entries, done); }));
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
    EXPECT_EQ(present->at(0).binding, QStringLiteral("<Control><Alt>l"));
    EXPECT_EQ(present->at(1).binding, QStringLiteral("<Super><Alt>a"));

    ASSERT_TRUE(finish([&](auto done) { keybindings.remove({ "toggle", "passthrough" }, done); }));
    EXPECT_EQ(list(), QStringLiteral("['%1']").arg(own));
    EXPECT_EQ(entryKey("toggle", "binding"), QStringLiteral("''"));
}

TEST_F(GnomeCustomKeybindingsTest, AListWithAnEntryThatIsNoSettingsPathIsNeverWrittenOver)
{
    const QString odd = QStringLiteral("['/org/custom0/', 'not a path']");
    gsettings({ "set", listSchema, "custom-keybindings", odd });
    EXPECT_FALSE(finish([&](auto done) { keybindings.add(entries, done); }));
    EXPECT_EQ(list(), odd);
}

TEST(GnomeCustomKeybindingsText, StringArraysReadAsGsettingsPrintsThem)
{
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
    EXPECT_EQ(GnomeCustomKeybindings::stringArrayText({ "/a/", "it's" }),
        QStringLiteral(R"(['/a/', 'it\'s'])"));
    EXPECT_EQ(GnomeCustomKeybindings::stringArrayText({}), QStringLiteral("@as []"));
}

} // namespace
