/*
 * Checks the exact text the update log receives, against a clock that moves only when told to. The
 * helpers header() and line() rebuild the expected text from the same clock the logger uses, so
 * they must be called before the clock moves on.
 */
#include "platform/ManualClock.h"
#include "platform/Paths.h"
#include "platform/UtcDateTime.h"
#include "services/UpdateManager.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class FileLoggerTest : public TempHomeTest {
protected:
    QString logText() const
    {
        QFile file(Paths::updateLogsDir() + QStringLiteral("/logs"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QString header() const
    {
        return QStringLiteral("==== Lumivo Update Log ====\nStarted: %1\n\n")
            .arg(clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    }
    // An empty message still makes a full line, with the time, a space and the line end.
    QString line(const QString& message) const
    {
        return u'[' + clock.now().toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))
            + QStringLiteral("] ") + message + u'\n';
    }

    ManualClock clock { utcDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 0)), 1000 };
};

TEST_F(FileLoggerTest, WritesOneSectionPerLogger)
{
    UpdateManager::FileLogger first(clock);
    EXPECT_EQ(logText(), header()); // a fresh log holds exactly the header, ending in an empty line

    clock.advance(1.107);
    first.log(QStringLiteral("💿 Attempting to mount DMG"));
    first.log(QString());
    // Kept as text because the second logger must add to the file, leaving these bytes as they
    // are.
    const QString afterFirst = logText();
    EXPECT_TRUE(
        afterFirst.endsWith(line(QStringLiteral("💿 Attempting to mount DMG")) + line(QString())));

    UpdateManager::FileLogger second(clock);
    // Two line ends separate the sections, and the new header carries the time the clock shows
    // now, not that of the first section.
    EXPECT_EQ(logText(), afterFirst + QStringLiteral("\n\n") + header());
}

TEST_F(FileLoggerTest, ADeletedLogIsNotMadeAgain)
{
    UpdateManager::FileLogger logger(clock);
    // The file goes while the logger is still in use; the later write must neither fail loudly nor
    // bring the file back.
    ASSERT_TRUE(QFile::remove(logger.logFilePath()));
    logger.log(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(logger.logFilePath()));
}

} // namespace
