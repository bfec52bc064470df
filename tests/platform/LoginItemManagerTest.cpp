/*
 * Checks the autostart entry that starts the program at login: writing, removing, recognising and
 * repointing it, and quoting its Exec line. The state lives in two places, the entry file and a
 * flag in Defaults, both under a temporary home in the fixture. The tests require the flag to
 * change only when setLoginItemEnabled succeeds in changing the state, and not when an entry is
 * merely repointed.
 */
#include "platform/AppIdentity.h"
#include "platform/LoginItemManager.h"
#include "platform/Defaults.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A missing entry reads as an empty string, so comparisons fail instead of the helper.
QString readEntry()
{
    QFile file(LoginItemManager::autostartFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// defaults is declared before manager because the manager is built from it. The program path ends
// up in the entry; the argument list holds no login marker.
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
    // Disabling stores false and does not remove the key; a missing key would compare as an
    // invalid QVariant.
    EXPECT_EQ(defaults.value(DefaultsKey::registeredAsLoginItem), QVariant(false));
}

// Two changes that change nothing: disabling with no entry, and enabling over an entry that is
// already there. The second is written by hand without the marker, and still counts as enabled.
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

// In a desktop entry Hidden=true means the same as if the file were deleted, so the file's
// existence alone does not decide.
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
    // The folder cannot be created where a plain file has its name, so the write fails. The flag
    // must not claim a registration that did not happen.
    const Expected<void> result = manager.setLoginItemEnabled(true);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().message.isEmpty());
    EXPECT_FALSE(defaults.contains(DefaultsKey::registeredAsLoginItem));
}

// The marker has to be a whole argument after the first, at any position: "--launched-at-login=1"
// does not count, nor does the marker in place of the program path.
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

// The file is closed when the helper returns, so the text is on disk for the code under test. A
// failed ASSERT here leaves only this helper, not the calling test.
void writeEntry(const QString& text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(LoginItemManager::autostartFilePath()).path()));
    QFile entry(LoginItemManager::autostartFilePath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write(text.toUtf8());
}

// The entry as a copy at this path wrote it before entries carried TryExec and Icon.
QString earlierEntry(const QString& execArgument)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumivo\n"
                          "Comment=Draw annotations over the screen\n"
                          "Exec=%1 --launched-at-login\nTerminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument);
}

TEST_F(LoginItemManagerTest, TheEntryNamesTheProgramToTryAndItsIcon)
{
    ASSERT_TRUE(manager.setLoginItemEnabled(true));
    const QString entry = readEntry();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nTryExec=/opt/lumivo/bin/lumivo\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=%1\n").arg(AppIdentity::applicationId)));
    // Reads the path back out of the entry, which only works for an entry the program recognises
    // as its own.
    EXPECT_EQ(LoginItemManager::programOfOwnEntry(entry), QStringLiteral("/opt/lumivo/bin/lumivo"));
}

// An entry counts as the program's own only when the whole text fits what a copy writes, now or in
// the earlier form. The marker is not enough: the short entry with a marked Exec line stays, and
// so does one where only the name was changed.
TEST_F(LoginItemManagerTest, AnEntryOfAnotherCopyIsPointedAtThisOneAndTheUsersOwnLeftAlone)
{
    // Used only for its entry text. The space and quotes in the path make the Exec value a quoted
    // one, so recognition has to cope with that form too.
    LoginItemManager elsewhere { defaults, QStringLiteral("/home/u/My \"Apps\"/lumivo"), {} };
    const QString otherCopy = elsewhere.desktopEntry();
    const QString thisCopy = manager.desktopEntry();
    struct Case {
        const char* name;
        QString entry;
        // Whether the entry must be rewritten to this copy's text. An entry already equal to it
        // needs no write and gives false.
        bool repointed;
    };
    const Case cases[] = {
        { "another copy's entry", otherCopy, true },
        { "an entry of a copy from before TryExec", earlierEntry("/home/u/checkout/lumivo"), true },
        { "this copy's entry from before TryExec", earlierEntry("/opt/lumivo/bin/lumivo"), true },
        { "this copy's entry", thisCopy, false },
        { "turned off by the user", otherCopy + QStringLiteral("Hidden=true\n"), false },
        { "turned off in GNOME",
            QString(otherCopy).replace(QStringLiteral("X-GNOME-Autostart-enabled=true"),
                QStringLiteral("X-GNOME-Autostart-enabled=false")),
            false },
        { "the user's own entry",
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumivo\n"
                           "Exec=/home/u/bin/lumivo --launched-at-login\n"),
            false },
        { "changed by the user",
            QString(otherCopy).replace(QStringLiteral("Name=Lumivo"), QStringLiteral("Name=Ink")),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeEntry(c.entry);
        const Expected<bool> repointed = manager.repointEntry();
        // Tests for the absence of an error; whether anything was rewritten is the value checked
        // next.
        ASSERT_TRUE(repointed);
        EXPECT_EQ(repointed.value(), c.repointed);
        // Compares the whole text, so an entry left alone must be unchanged to the last character.
        EXPECT_EQ(readEntry(), c.repointed ? thisCopy : c.entry);
    }
    EXPECT_FALSE(defaults.contains(DefaultsKey::registeredAsLoginItem));

    // No entry (launch at login turned off) stays none.
    ASSERT_TRUE(QFile::remove(LoginItemManager::autostartFilePath()));
    const Expected<bool> none = manager.repointEntry();
    ASSERT_TRUE(none);
    EXPECT_FALSE(none.value());
    EXPECT_FALSE(QFileInfo::exists(LoginItemManager::autostartFilePath()));
}

// Two layers of escaping apply. Inside quotes, Exec puts a backslash before a quote, dollar,
// backtick or backslash; then the entry's string format doubles every backslash. So a quote ends
// up with two backslashes before it, and a single backslash becomes four. A percent sign is
// doubled because it would start a field code, and a space needs only the quotes. The C++ literals
// double the backslashes once more.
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
