/*
 * Runs the one-time copy from .config/kestrova to .config/lumivo inside a temporary home. The
 * tests write files into the old folder, call the migration and read both folders back. A flag in
 * the defaults file links the runs: once set, a later call copies nothing.
 */
#include "main/ConfigurationMigration.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class ConfigurationMigrationTest : public TempHomeTest {
protected:
    // Makes the missing folders first, since opening a file for writing does not create them.
    void write(const QString& relativePath, const QByteArray& bytes)
    {
        const QString path = home.path() + QLatin1Char('/') + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one.
    QByteArray read(const QString& relativePath)
    {
        QFile file(home.path() + QLatin1Char('/') + relativePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Built after the base class, whose home it needs for its path.
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
};

TEST_F(ConfigurationMigrationTest, CopiesWhatTheNewFolderLacksAndOverwritesNothing)
{
    write(".config/kestrova/boards.json", "old list");
    write(".config/kestrova/boards/B1/state.json", "old state");
    write(".config/kestrova/boards/B1/Images/x.png", "png");
    write(".config/kestrova/.hidden", "hidden");
    write(".config/lumivo/boards.json", "new list");

    migrateFromKestrovaIfNeeded(defaults, home.path());
    // Present on both sides, so the new file wins, while its missing neighbours are still copied.
    EXPECT_EQ(read(".config/lumivo/boards.json"), "new list");
    EXPECT_EQ(read(".config/lumivo/boards/B1/state.json"), "old state");
    EXPECT_EQ(read(".config/lumivo/boards/B1/Images/x.png"), "png");
    EXPECT_EQ(read(".config/lumivo/.hidden"), "hidden");
    EXPECT_EQ(read(".config/kestrova/boards.json"), "old list");
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::hasMigratedFromKestrova));
}

TEST_F(ConfigurationMigrationTest, RunsOnceAlsoWhenThereIsNothingToCopy)
{
    migrateFromKestrovaIfNeeded(defaults, home.path());
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::hasMigratedFromKestrova));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.config/lumivo"));

    // There is now something to copy, but the flag set by the first call stops the second.
    write(".config/kestrova/boards.json", "old list");
    migrateFromKestrovaIfNeeded(defaults, home.path());
    EXPECT_EQ(read(".config/lumivo/boards.json"), "<missing>");
}

} // namespace
