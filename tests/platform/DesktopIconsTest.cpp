/*
 * Checks the switch that hides and shows desktop icons, with a shell script in place of the
 * desktop's settings tool. The script and the tests share one folder and talk through its files:
 * "value" holds the setting, "calls" the argument lists, and "fail" or "hang" makes the script
 * misbehave by merely being there. A test sets these files, builds a switch for a desktop name,
 * toggles it and waits for its outcome. It then compares the value, the calls and the switch's own
 * state file, which has to outlive a hide so that the next toggle can put the old value back.
 */
#include "platform/DesktopIcons.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A settings tool of our own on the PATH: it records each argument list (one line, each argument
// in brackets), answers "get" and a bare read from its value file, writes its value file on
// "set" or "-s", and fails or hangs when told to by a file beside it.
constexpr const char* kFakeTool = R"tool(#!/bin/sh
dir=$(dirname "$0")
line=
for argument in "$@"; do line="$line[$argument]"; done
printf '%s\n' "$line" >> "$dir/calls"
[ -e "$dir/hang" ] && exec sleep 60
[ -e "$dir/fail" ] && { echo "the settings refused" >&2; exit 3; }
previous=
for argument in "$@"; do
  [ "$previous" = "-s" ] && { printf '%s' "$argument" > "$dir/value"; exit 0; }
  previous=$argument
done
case "$1" in
  set) printf '%s' "$4" > "$dir/value" ;;
  get) cat "$dir/value" ;;
  *) [ -e "$dir/value" ] || { echo "Property does not exist" >&2; exit 1; }; cat "$dir/value" ;;
esac
)tool";

// Each test gets a new fixture object, so the tools folder and timeoutMs start afresh; several
// toggles inside one test share them.
class DesktopIconsTest : public TempHomeTest {
protected:
    // The switch on the desktop, with the fake tool under the given name.
    std::unique_ptr<DesktopIcons> makeSwitch(const QString& desktop, const QString& toolName)
    {
        // The script takes the name of the real tool, so a lookup through the PATH finds it in
        // place of the real one.
        const QString path = QDir(tools.path()).filePath(toolName);
        QFile tool(path);
        EXPECT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(kFakeTool);
        // Closing writes out the buffered script before the switch can run it.
        tool.close();
        tool.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        DesktopIcons::Options options;
        // Starting from an empty environment keeps the desktop of the machine running the tests
        // out of the result. The tools folder comes first on the PATH to win over an installed
        // tool, and the system folders follow because the script itself needs dirname, cat and
        // sleep.
        options.environment = QProcessEnvironment();
        options.environment.insert(
            QStringLiteral("PATH"), tools.path() + QStringLiteral(":/usr/bin:/bin"));
        options.environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        // Copied when the switch is made: a test that wants another timeout has to set the field
        // before it calls makeSwitch.
        options.timeoutMs = timeoutMs;
        return std::make_unique<DesktopIcons>(options);
    }
    // Toggles and waits for the outcome.
    bool toggle(DesktopIcons& icons)
    {
        // The spy has to exist before the toggle, because the outcome may be told inside toggle()
        // itself. In that case wait() would look for a second signal and run out of time, so the
        // spy's list is looked at first.
        QSignalSpy finished(&icons, &DesktopIcons::finished);
        icons.toggle();
        if (finished.isEmpty() && !finished.wait(10000))
            return false;
        return finished.first().first().toBool();
    }
    QString file(const QString& name) const
    {
        // A missing file reads as empty text, so tests that care whether a file exists ask
        // QFileInfo.
        QFile in(QDir(tools.path()).filePath(name));
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }
    void setFile(const QString& name, const QByteArray& content) const
    {
        // Opening for writing cuts off the old content. The "fail" and "hang" files are written
        // empty since the script tests just for their presence.
        QFile out(QDir(tools.path()).filePath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QStringList calls() const
    {
        // One line per run of the script, in the order of the runs; with no "calls" file yet the
        // list is empty.
        return file(QStringLiteral("calls")).split('\n', Qt::SkipEmptyParts);
    }
    static QByteArray state()
    {
        QFile in(DesktopIcons::stateFilePath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir tools;
    int timeoutMs = 10000;
};

TEST_F(DesktopIconsTest, HidingThenShowingRestoresTheUsersOwnValue)
{
    // One hide and one show on a desktop; expectedCalls lists the tool's runs over both toggles
    // together.
    struct Case {
        const char* desktop;
        const char* tool;
        const char* before;
        QStringList expectedCalls;
    };
    const QString xfce = QStringLiteral("[-c][xfce4-desktop][-p][/desktop-icons/style]");
    const QString mate = QStringLiteral("[org.mate.background][show-desktop-icons]");
    // Three calls for two toggles: a read and a write to hide, then a single write to show. The
    // show does not read again, so the value it writes comes from the record. XFCE starts at 1,
    // goes to 0 and returns to 1, not to the 2 that is used when no usable value is remembered.
    const Case cases[] = {
        { "XFCE", "xfconf-query", "1",
            { xfce, xfce + "[--create][-t][int][-s][0]", xfce + "[--create][-t][int][-s][1]" } },
        { "MATE", "gsettings", "true",
            { "[get]" + mate, "[set]" + mate + "[false]", "[set]" + mate + "[true]" } },
        { "X-Cinnamon", "gsettings", "true",
            { "[get][org.nemo.desktop][show-desktop-icons]",
                "[set][org.nemo.desktop][show-desktop-icons][false]",
                "[set][org.nemo.desktop][show-desktop-icons][true]" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        // The cases share one home and one tools folder. A record left by the case before could
        // satisfy the text checks below, and the script appends to "calls", so both files are
        // removed first.
        QFile::remove(DesktopIcons::stateFilePath());
        QFile::remove(QDir(tools.path()).filePath(QStringLiteral("calls")));
        setFile(QStringLiteral("value"), c.before);
        const auto icons = makeSwitch(QString::fromLatin1(c.desktop), QString::fromLatin1(c.tool));
        ASSERT_TRUE(toggle(*icons));
        EXPECT_NE(file(QStringLiteral("value")), QString::fromLatin1(c.before)) << "hidden";
        // Compares raw text, so it also depends on the single space after the colon in the written
        // JSON.
        EXPECT_TRUE(state().contains("\"hidden\": true"));
        const QFileDevice::Permissions permissions
            = QFileInfo(DesktopIcons::stateFilePath()).permissions();
        // testFlags wants both owner flags at once, while the check after it fails as soon as one
        // group or other flag is set.
        EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_FALSE(permissions
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                | QFileDevice::WriteOther))
            << "owner-only";
        ASSERT_TRUE(toggle(*icons));
        EXPECT_EQ(file(QStringLiteral("value")), QString::fromLatin1(c.before)) << "restored";
        EXPECT_TRUE(state().contains("\"hidden\": false"));
        EXPECT_EQ(calls(), c.expectedCalls);
    }
}

// Four toggles: a hide that fails, a hide, a show that fails, and a show. The value goes from true
// to false and back to true, and neither failure moves the record.
TEST_F(DesktopIconsTest, AFailingToolLeavesTheRecordAsItWasAndIsTold)
{
    setFile(QStringLiteral("value"), "true");
    const auto icons = makeSwitch(QStringLiteral("MATE"), QStringLiteral("gsettings"));
    // The spy lives through the whole test, so its count adds up: 1 after the first failure and 2
    // after the second.
    QSignalSpy warnings(icons.get(), &DesktopIcons::userWarning);
    setFile(QStringLiteral("fail"), "");
    EXPECT_FALSE(toggle(*icons));
    EXPECT_FALSE(QFileInfo::exists(DesktopIcons::stateFilePath())) << "no record of a failure";
    ASSERT_EQ(warnings.size(), 1);
    // The script's message on its error output has to reach the user's warning.
    EXPECT_TRUE(warnings.first().first().toString().contains("the settings refused"));

    QFile::remove(QDir(tools.path()).filePath(QStringLiteral("fail")));
    ASSERT_TRUE(toggle(*icons));
    // Kept byte for byte, to compare with the record after the failed show.
    const QByteArray hidden = state();
    setFile(QStringLiteral("fail"), "");
    EXPECT_FALSE(toggle(*icons));
    EXPECT_EQ(state(), hidden) << "still hidden: the next run shows them again";
    EXPECT_EQ(warnings.size(), 2);
    QFile::remove(QDir(tools.path()).filePath(QStringLiteral("fail")));
    ASSERT_TRUE(toggle(*icons));
    EXPECT_EQ(file(QStringLiteral("value")), QStringLiteral("true"));
}

TEST_F(DesktopIconsTest, AToolThatDoesNotAnswerInTimeCountsAsFailed)
{
    // Far below the script's sleep of 60 seconds, and below the 10 seconds toggle() waits. A
    // toggle() that gives up also returns false, so it is the warning below that proves the switch
    // itself ended the wait.
    timeoutMs = 300;
    setFile(QStringLiteral("value"), "2");
    setFile(QStringLiteral("hang"), "");
    const auto icons = makeSwitch(QStringLiteral("XFCE"), QStringLiteral("xfconf-query"));
    QSignalSpy warnings(icons.get(), &DesktopIcons::userWarning);
    EXPECT_FALSE(toggle(*icons));
    EXPECT_FALSE(QFileInfo::exists(DesktopIcons::stateFilePath()));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().first().toString().contains("did not finish"));
    // A timed-out run must free the switch for the next toggle.
    EXPECT_FALSE(icons->isBusy());
}

TEST_F(DesktopIconsTest, OnADesktopWithoutTheSettingNothingChanges)
{
    // The tool is present and would answer, so the refusal has to come from the desktop's name,
    // also when that name is one part of a list or empty.
    for (const char* desktop : { "GNOME", "ubuntu:GNOME", "" }) {
        SCOPED_TRACE(desktop);
        const auto icons = makeSwitch(QString::fromLatin1(desktop), QStringLiteral("gsettings"));
        QSignalSpy warnings(icons.get(), &DesktopIcons::userWarning);
        EXPECT_FALSE(toggle(*icons));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().first().toString().contains("not available"));
    }
    // Covers all three desktops at once: the tool was not even asked to read.
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DesktopIcons::stateFilePath()));
}

TEST_F(DesktopIconsTest, ValuesReadBackAreCheckedBeforeUse)
{
    // A value of the desktop that is not of the setting's type: nothing is written.
    setFile(QStringLiteral("value"), "rm -rf ~");
    const auto icons = makeSwitch(QStringLiteral("XFCE"), QStringLiteral("xfconf-query"));
    EXPECT_FALSE(toggle(*icons));
    // The one call is the read; the write that would hide the icons never follows.
    EXPECT_EQ(calls().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(DesktopIcons::stateFilePath()));

    // A remembered value that is not one of the setting: the desktop's default comes back.
    QDir().mkpath(QFileInfo(DesktopIcons::stateFilePath()).absolutePath());
    QFile record(DesktopIcons::stateFilePath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The record says the icons are hidden, so the next toggle is a show and would write the
    // remembered text back if it were not checked.
    record.write(R"json({ "xfce": { "hidden": true, "previous": "$(reboot)" } })json");
    record.close();
    ASSERT_TRUE(toggle(*icons));
    EXPECT_EQ(file(QStringLiteral("value")), QStringLiteral("2"));

    // A record that is not ours is kept as it is and nothing changes.
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write("not a record");
    record.close();
    // Compared with the count after the toggle, to show that an unreadable record stops the switch
    // before it runs the tool.
    const int callsBefore = int(calls().size());
    EXPECT_FALSE(toggle(*icons));
    EXPECT_EQ(state(), QByteArray("not a record"));
    EXPECT_EQ(calls().size(), callsBefore);
}

// With no value file the script exits with 1 and "Property does not exist". The switch takes that
// answer as a setting never stored and goes on, unlike the refusal with exit code 3 in the failure
// test. Hiding writes 0, and showing writes the default 2 because there is no earlier value to
// restore.
TEST_F(DesktopIconsTest, XfceWithoutAStoredStyleShowsItsDefaultAgain)
{
    const auto icons = makeSwitch(QStringLiteral("XFCE"), QStringLiteral("xfconf-query"));
    ASSERT_TRUE(toggle(*icons));
    EXPECT_EQ(file(QStringLiteral("value")), QStringLiteral("0"));
    ASSERT_TRUE(toggle(*icons));
    EXPECT_EQ(file(QStringLiteral("value")), QStringLiteral("2"));
}

} // namespace
