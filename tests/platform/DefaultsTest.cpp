/*
 * Checks that Defaults keeps typed values in a settings file and gives the caller's fallback for
 * what is missing or unreadable. Setters change the object at once; the file follows at sync() or
 * when the event loop turns. Many tests therefore write through one object, sync, and read through
 * a second one on the same path. Each test works in a temporary home, which also decides the file
 * that shared() uses.
 */
#include "platform/Defaults.h"

#include "support/PollUntil.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

class DefaultsTest : public TempHomeTest {
protected:
    QString filePath() const { return home.path() + "/defaults.conf"; }

    // The file is closed on return, so the text is complete before a Defaults opens it. A failed
    // assertion leaves only this helper, not the test that called it.
    void writeFile(const QByteArray& text) const
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(DefaultsTest, ValuesReadBackFromTheFileAsWritten)
{
    // An empty list and a list of one empty text must stay different, a comma inside an entry must
    // not split it, and characters with a meaning in the INI format must come back as plain text.
    const QStringList lists[] = {
        {},
        { "one" },
        { "a, b", "c" },
        { "" },
        { "@Invalid()", "=;#" },
        { "9C1E2D6F-0000-4000-8000-000000000001", "9C1E2D6F-0000-4000-8000-000000000002" },
    };
    const QString texts[] = { "plain", "", "with, comma", "@at", "ünïcödé", "true", "12" };
    // Compared exactly below, so no digit may be lost: written with six significant digits,
    // 760000000.125 would come back as 760000000.
    const double numbers[] = { 0.0, -1.5, 1e300, 760000000.125 };
    {
        Defaults writer(filePath());
        writer.setBool("yes", true);
        writer.setBool("no", false);
        for (size_t i = 0; i < std::size(lists); ++i)
            writer.setStringList(QStringLiteral("list%1").arg(i), lists[i]);
        for (size_t i = 0; i < std::size(texts); ++i)
            writer.setString(QStringLiteral("text%1").arg(i), texts[i]);
        for (size_t i = 0; i < std::size(numbers); ++i)
            writer.setDouble(QStringLiteral("number%1").arg(i), numbers[i]);
        ASSERT_TRUE(writer.sync().hasValue());
    }

    const Defaults reader(filePath());
    EXPECT_TRUE(reader.boolValue("yes"));
    // The fallback is the opposite of the stored value, so a key that was lost would show.
    EXPECT_FALSE(reader.boolValue("no", true));
    for (size_t i = 0; i < std::size(lists); ++i)
        EXPECT_EQ(reader.stringList(QStringLiteral("list%1").arg(i)), lists[i]) << "list " << i;
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(reader.string(QStringLiteral("text%1").arg(i)), texts[i]) << "text " << i;
    for (size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(reader.doubleValue(QStringLiteral("number%1").arg(i)), numbers[i]) << i;
}

TEST_F(DefaultsTest, MissingKeysGiveTheFallback)
{
    const Defaults defaults(filePath());
    EXPECT_FALSE(defaults.contains(DefaultsKey::recentBoards));
    EXPECT_FALSE(defaults.value(DefaultsKey::recentBoards).has_value());
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::analyticsEnabled, true));
    EXPECT_FALSE(defaults.boolValue(DefaultsKey::analyticsEnabled));
    EXPECT_EQ(defaults.doubleValue(DefaultsKey::lastUpdateCheckTime, 7.0), 7.0);
    EXPECT_TRUE(defaults.string(DefaultsKey::deviceUuid).isEmpty());
    EXPECT_TRUE(defaults.stringList(DefaultsKey::recentBoards).isEmpty());
}

TEST_F(DefaultsTest, ValuesOfTheWrongKindReadAsTheFallback)
{
    // Values as a hand-edited file might hold them. A word that is no boolean gives whichever
    // fallback is passed, while "TRUE" and "0" are understood. "nan" and "inf" count as wrong even
    // though they can be parsed as doubles.
    writeFile("[General]\n"
              "flag=banana\n"
              "upper=TRUE\n"
              "zero=0\n"
              "word=ten\n"
              "nan=nan\n"
              "inf=inf\n"
              "list=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6\\0Broken)\n");
    const Defaults defaults(filePath());
    EXPECT_TRUE(defaults.boolValue("flag", true));
    EXPECT_FALSE(defaults.boolValue("flag", false));
    EXPECT_TRUE(defaults.boolValue("upper"));
    EXPECT_FALSE(defaults.boolValue("zero", true));
    EXPECT_EQ(defaults.doubleValue("word", -1.0), -1.0);
    EXPECT_EQ(defaults.doubleValue("nan", -1.0), -1.0);
    EXPECT_EQ(defaults.doubleValue("inf", -1.0), -1.0);
    EXPECT_EQ(defaults.doubleValue("upper", -1.0), -1.0);
    EXPECT_TRUE(defaults.stringList("list").isEmpty());
}

TEST_F(DefaultsTest, NumbersThatAreNotFiniteAreNotStored)
{
    Defaults defaults(filePath());
    // A finite value goes in first, to show that a refused one leaves it in place instead of
    // removing or replacing it.
    defaults.setDouble("time", 5.0);
    defaults.setDouble("time", std::numeric_limits<double>::quiet_NaN());
    defaults.setDouble("time", std::numeric_limits<double>::infinity());
    EXPECT_EQ(defaults.doubleValue("time"), 5.0);
}

TEST_F(DefaultsTest, RemoveForgetsTheKey)
{
    Defaults defaults(filePath());
    defaults.setStringList(DefaultsKey::multipleSelectedBoardIds, { "a" });
    ASSERT_TRUE(defaults.contains(DefaultsKey::multipleSelectedBoardIds));
    defaults.remove(DefaultsKey::multipleSelectedBoardIds);
    ASSERT_TRUE(defaults.sync().hasValue());
    // Asked of a new object after the sync, so that the key must be gone from the file and not
    // just from the object that removed it.
    EXPECT_FALSE(Defaults(filePath()).contains(DefaultsKey::multipleSelectedBoardIds));
}

// Without a call to sync(), changes reach the file once the event loop turns, also those made
// after the first write.
TEST_F(DefaultsTest, ChangesReachTheFileOnceTheEventLoopTurns)
{
    Defaults defaults(filePath());
    // Each look opens a new Defaults, so the answer does not come from the object that made the
    // change.
    const auto stored = [this](const char* key) { return Defaults(filePath()).boolValue(key); };
    defaults.setBool("first", true);
    EXPECT_TRUE(pollUntil([&] { return stored("first"); }));
    defaults.setBool("second", true);
    EXPECT_TRUE(pollUntil([&] { return stored("second"); }));
}

TEST_F(DefaultsTest, SharedInstanceUsesTheDefaultsFileOfTheCurrentHome)
{
    Defaults& shared = Defaults::shared();
    EXPECT_EQ(shared.filePath(), home.configDir() + "/defaults.conf");
    EXPECT_EQ(&Defaults::shared(), &shared);
    shared.setBool(DefaultsKey::hasMigratedFromKestrova, true);
    ASSERT_TRUE(shared.sync().hasValue());
    EXPECT_TRUE(Defaults(home.configDir() + "/defaults.conf")
                    .boolValue(DefaultsKey::hasMigratedFromKestrova));

    // Another home becomes the current one, so shared() must give a different object, in which the
    // flag stored for the first home is not set.
    TempHome other;
    EXPECT_NE(&Defaults::shared(), &shared);
    EXPECT_FALSE(Defaults::shared().boolValue(DefaultsKey::hasMigratedFromKestrova));
}

TEST_F(DefaultsTest, SyncReportsAFileThatCannotBeWritten)
{
    const QString folder = home.path() + "/not-a-file";
    QDir().mkpath(folder);
    Defaults defaults(folder);
    // Gives sync() something to write; the folder standing at the path then makes the write fail.
    defaults.setBool("flag", true);
    const auto result = defaults.sync();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().domain, "Defaults");
    // Named by the file alone: the message reaches the log, which never holds the home folder.
    EXPECT_TRUE(result.error().message.contains("\"not-a-file\""));
    EXPECT_FALSE(result.error().message.contains(home.path()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A change that could not be written is kept, and a later sync() writes it once the file can
// be written, reporting success from then on.
TEST_F(DefaultsTest, AChangeThatCouldNotBeWrittenIsWrittenOnceItCan)
{
    // A file where the folder should be stops every write, also for root.
    const QString folder = home.path() + "/blocked";
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString path = folder + "/defaults.conf";
    Defaults defaults(path);
    defaults.setBool("flag", true);
    ASSERT_FALSE(defaults.sync().hasValue());
    defaults.setString("later", "kept");
    // The second failure must not drop the first change: both "flag" and "later" are expected in
    // the file at the end.
    ASSERT_FALSE(defaults.sync().hasValue());
    EXPECT_TRUE(defaults.boolValue("flag"));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Nothing is set again before this call, so what it writes can only be the changes kept from
    // the failed ones.
    ASSERT_TRUE(defaults.sync().hasValue());
    const Defaults reader(path);
    EXPECT_TRUE(reader.boolValue("flag"));
    EXPECT_EQ(reader.string("later"), "kept");
    EXPECT_TRUE(defaults.sync().hasValue());
}

} // namespace
