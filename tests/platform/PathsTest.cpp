#include "platform/Paths.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using PathsTest = TempHomeTest;

// Sets or clears an environment variable; TempHome puts every one of them back afterwards.
void setEnvironment(const char* name, const std::optional<QString>& value)
{
    if (value)
        qputenv(name, value->toUtf8());
    else
        qunsetenv(name);
}

TEST_F(PathsTest, ConfigurationFolderFollowsXdgConfigHome)
{
    struct Case {
        const char* label;
        std::optional<QString> xdgConfigHome;
        QString expected; // relative to HOME when it starts with "~"
    };
    const Case cases[] = {
        { "set", QStringLiteral("/srv/config"), QStringLiteral("/srv/config/lumivo") },
        { "trailing slash", QStringLiteral("/srv/config/"), QStringLiteral("/srv/config/lumivo") },
        { "unset", std::nullopt, QStringLiteral("~/.config/lumivo") },
        { "empty", QString(), QStringLiteral("~/.config/lumivo") },
        { "relative is ignored", QStringLiteral("config"), QStringLiteral("~/.config/lumivo") },
    };
    for (const Case& c : cases) {
        setEnvironment("XDG_CONFIG_HOME", c.xdgConfigHome);
        QString expected = c.expected;
        expected.replace(QLatin1Char('~'), home.path());
        EXPECT_EQ(Paths::configDir(), expected) << c.label;
    }
}

TEST_F(PathsTest, FilesAndFoldersSitInTheConfigurationFolder)
{
    const QString config = home.configDir();
    EXPECT_EQ(Paths::configDir(), config);
    EXPECT_EQ(Paths::boardsDir(), config + "/boards");
    EXPECT_EQ(Paths::tempDir(), config + "/temp");
    EXPECT_EQ(Paths::tempImagesDir(), config + "/temp/images");
    EXPECT_EQ(Paths::updateLogsDir(), config + "/logs");
    EXPECT_EQ(Paths::defaultsFile(), config + "/defaults.conf");
}

TEST_F(PathsTest, LogFileFollowsXdgDataHome)
{
    EXPECT_EQ(Paths::logFile(), home.path() + "/.local/share/Lumivo/Logs/lumivo.log");
    setEnvironment("XDG_DATA_HOME", QStringLiteral("/srv/data"));
    EXPECT_EQ(Paths::logFile(), "/srv/data/Lumivo/Logs/lumivo.log");
    setEnvironment("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Paths::logFile(), home.path() + "/.local/share/Lumivo/Logs/lumivo.log");
}

TEST_F(PathsTest, SystemTempFolderFollowsTmpdir)
{
    EXPECT_EQ(Paths::systemTempDir(), home.path() + "/tmp");
    setEnvironment("TMPDIR", std::nullopt);
    EXPECT_EQ(Paths::systemTempDir(), "/tmp");
}

TEST_F(PathsTest, EveryCallReadsTheEnvironmentAfresh)
{
    const QString before = Paths::configDir();
    {
        TempHome other;
        EXPECT_EQ(Paths::configDir(), other.configDir());
        EXPECT_NE(Paths::configDir(), before);
    }
    EXPECT_EQ(Paths::configDir(), before);
}

} // namespace
