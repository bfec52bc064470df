#include "platform/LoginItemManager.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString readEntry()
{
    QFile file(LoginItemManager::autostartFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class LoginItemManagerTest : public TempHomeTest {
protected:
    Defaults defaults { home.path() + QStringLiteral("/defaults.conf") };
    LoginItemManager manager { defaults, QStringLiteral("/opt/lumivo/bin/lumivo"),
        { QStringLiteral("/opt/lumivo/bin/lumivo") } };
};

TEST_F(LoginItemManagerTest, EnablingWritesTheEntryWithTheMarkerAndDisablingRemovesIt)
{
    ASSERT_TRUE(manager.setLoginItemEnabled(true));
    EXPECT_EQ(LoginItemManager::autostartFilePath(),
        home.path() + QStringLiteral("/.config/autostart/lumivo.desktop"));
    EXPECT_TRUE(readEntry().contains(
        QStringLiteral("\nExec=/opt/lumivo/bin/lumivo --launched-at-login\n")));
    EXPECT_TRUE(manager.isLoginItemEnabled());
    EXPECT_TRUE(defaults.boolValue(DefaultsKey::registeredAsLoginItem));

    ASSERT_TRUE(manager.setLoginItemEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(LoginItemManager::autostartFilePath()));
    EXPECT_FALSE(manager.isLoginItemEnabled());
    EXPECT_EQ(defaults.value(DefaultsKey::registeredAsLoginItem), QVariant(false));
}

TEST_F(LoginItemManagerTest, AChangeToTheStateItIsInLeavesTheFlagAlone)
{
    ASSERT_TRUE(manager.setLoginItemEnabled(false));
    EXPECT_FALSE(defaults.contains(DefaultsKey::registeredAsLoginItem));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(LoginItemManager::autostartFilePath()).path()));
    QFile entry(LoginItemManager::autostartFilePath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nExec=lumivo\n");
    entry.close();
    ASSERT_TRUE(manager.setLoginItemEnabled(true));
    EXPECT_FALSE(defaults.contains(DefaultsKey::registeredAsLoginItem));
}

TEST_F(LoginItemManagerTest, AHiddenEntryIsNotEnabled)
{
    ASSERT_TRUE(manager.setLoginItemEnabled(true));
    QFile entry(LoginItemManager::autostartFilePath());
    ASSERT_TRUE(entry.open(QIODevice::Append));
    entry.write("Hidden=true\n");
    entry.close();
    EXPECT_FALSE(manager.isLoginItemEnabled());
}

TEST_F(LoginItemManagerTest, AFailedWriteIsReportedAndKeepsTheFlag)
{
    // A file where the autostart folder should be.
    QFile blocker(home.path() + QStringLiteral("/.config/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Expected<void> result = manager.setLoginItemEnabled(true);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().message.isEmpty());
    EXPECT_FALSE(defaults.contains(DefaultsKey::registeredAsLoginItem));
}

TEST_F(LoginItemManagerTest, ALaunchAtLoginIsExactlyOneWithTheMarker)
{
    // The flag alone (a manual start soon after boot) does not make a launch at login.
    defaults.setBool(DefaultsKey::registeredAsLoginItem, true);
    const struct {
        QStringList arguments;
        bool atLogin;
    } cases[] = {
        { { "lumivo" }, false }, { { "lumivo", "--launched-at-login" }, true },
        { { "lumivo", "doc.lumidoc", "--launched-at-login" }, true },
        { { "lumivo", "--launched-at-login=1" }, false },
        { { "--launched-at-login" }, false }, // the program's own path
    };
    for (const auto& c : cases) {
        const LoginItemManager item(defaults, QStringLiteral("/bin/lumivo"), c.arguments);
        EXPECT_EQ(item.wasLaunchedAtLogin(), c.atLogin) << c.arguments.join(' ').toStdString();
    }
}

TEST(DesktopEntryExecArgument, QuotesAndEscapesWhatTheEntryWouldReadOtherwise)
{
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        { "/usr/bin/lumivo", "/usr/bin/lumivo" },
        { "/opt/My Apps/lumivo", "\"/opt/My Apps/lumivo\"" },
        { "/opt/a\"b$c`d/lumivo", "\"/opt/a\\\\\"b\\\\$c\\\\`d/lumivo\"" },
        { "/opt/50%/lumivo", "\"/opt/50%%/lumivo\"" },
        { "/opt/back\\slash", "\"/opt/back\\\\\\\\slash\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            desktopEntryExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.expected))
            << c.argument;
}

} // namespace
