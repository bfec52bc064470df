/*
 * Checks that log records reach both the log file and standard error, one whole dated line each in
 * the file, with the home folder shortened to "~". The fixture installs the message handler for
 * each test and puts the process-wide settings back afterwards. Records are read back through
 * lines(), or through a temporary redirection of standard error. The last tests cover many threads
 * at once, a home folder that changes, and a file that cannot be written.
 */
#include "platform/Logging.h"

#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcLoggingTest, "app.lumivo.LoggingTest")

namespace {

// Matches a whole line: a UTC time to the second, then the text as capture 1.
const QRegularExpression kLine(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ: (.*)$)"));

class LoggingTest : public TempHomeTest {
protected:
    void SetUp() override
    {
        // Even where the system turns debug records off, the program's categories log them.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        Logging::install();
    }
    // Handler, path override and filter rules belong to the whole process, so anything left here
    // would reach the next test.
    void TearDown() override
    {
        Logging::uninstall();
        Logging::setLogFilePath({});
        QLoggingCategory::setFilterRules({});
    }

    // Flushes first, so that records logged just before are in the file. The newline after the
    // last record leaves an empty last piece, which is removed: "a\nb\n" gives two lines. A file
    // that cannot be opened gives none.
    static QStringList lines(const QString& path)
    {
        Logging::flush();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList result = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

// Sends what is written to standard error into a file for as long as it lives.
class CapturedStandardError {
public:
    // The file is opened first because its handle exists only then. Flushing before the switch
    // keeps earlier buffered output out of the capture, and dup keeps the real standard error so
    // that it can be put back.
    CapturedStandardError()
    {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }

    // Ends the capture: what is written afterwards goes to the real standard error again.
    QString text()
    {
        restore();
        // The redirected descriptor shares its offset with the file, so after the writes the
        // position is at the end.
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    void restore()
    {
        // Makes a second call do nothing, as when text() is followed by the destructor.
        if (saved_ < 0)
            return;
        // Output still buffered belongs to the capture, so it has to go out before the descriptor
        // changes.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    QTemporaryFile file_;
    // The duplicate of the real standard error, or -1 when nothing is redirected.
    int saved_ = -1;
};

TEST_F(LoggingTest, EachRecordBecomesOneDatedLineInTheLogFile)
{
    qCDebug(lcLoggingTest) << "registering undo (general)";
    qCWarning(lcLoggingTest).noquote() << "Cannot write"
                                       << "boards.json";

    const QStringList written = lines(Paths::logFile());
    ASSERT_EQ(written.size(), 2) << written.join('\n').toStdString();
    const auto first = kLine.match(written[0]);
    const auto second = kLine.match(written[1]);
    ASSERT_TRUE(first.hasMatch()) << written[0].toStdString();
    ASSERT_TRUE(second.hasMatch()) << written[1].toStdString();
    EXPECT_EQ(first.captured(1), "registering undo (general)");
    EXPECT_EQ(second.captured(1), "Cannot write boards.json");
}

// The shortening is checked in both places: the file line has to end in the "~" path, and the
// captured output must not contain the home folder at all.
TEST_F(LoggingTest, AQtMessageNamingAFileUnderTheHomeFolderLeavesTheFolderOut)
{
    const QString lock = QDir::homePath() + QStringLiteral("/.config/lumivo/defaults.conf.lock");
    QString text;
    {
        CapturedStandardError captured;
        qWarning().noquote() << "Could not remove our own lock file" << lock;
        text = captured.text();
    }
    const QStringList written = lines(Paths::logFile());
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(
        QStringLiteral("Could not remove our own lock file ~/.config/lumivo/defaults.conf.lock")))
        << written[0].toStdString();
    EXPECT_FALSE(text.contains(QDir::homePath())) << text.toStdString();
}

// The category shows on standard error only; in the log file the text follows the time directly,
// as the first test requires.
TEST_F(LoggingTest, RecordsAlsoGoToStandardErrorWithTheirCategory)
{
    QString text;
    {
        CapturedStandardError captured;
        qCDebug(lcLoggingTest) << "to standard error";
        text = captured.text();
    }
    EXPECT_TRUE(text.contains("app.lumivo.LoggingTest")) << text.toStdString();
    EXPECT_TRUE(text.contains("to standard error")) << text.toStdString();
}

TEST_F(LoggingTest, LinesFromManyThreadsNeverInterleave)
{
    QTemporaryFile target;
    ASSERT_TRUE(target.open());
    // A file of its own, separate from the usual log.
    Logging::setLogFilePath(target.fileName());

    constexpr int threadCount = 8;
    constexpr int recordsEach = 400;
    const QString padding(300, QLatin1Char('x')); // long lines make a torn write likelier
    CapturedStandardError quiet; // thousands of records need not reach the test output
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // t is copied because the loop changes it while the threads run; padding can be a
        // reference, as it outlives the joins.
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < recordsEach; ++i)
                qCDebug(lcLoggingTest).noquote()
                    << QStringLiteral("thread %1 record %2 %3").arg(t).arg(i).arg(padding);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads with 400 records make 3200. Reading the text also restores standard error, so the
    // failures of the checks below can be seen.
    EXPECT_EQ(quiet.text().count(QStringLiteral(" record ")), threadCount * recordsEach);

    const QStringList written = lines(target.fileName());
    const QRegularExpression record(QStringLiteral(R"(^thread (\d+) record (\d+) (x+)$)"));
    // The record number expected next from each thread, starting at 0. Threads may mix in any
    // order, but the records of one thread must keep theirs, without a gap or a repeat.
    std::map<int, int> next;
    int ours = 0;
    for (const QString& line : written) {
        const auto dated = kLine.match(line);
        ASSERT_TRUE(dated.hasMatch()) << "torn line: " << line.toStdString();
        const auto fields = record.match(dated.captured(1));
        if (!fields.hasMatch())
            continue; // a record of Qt's own
        ++ours;
        ASSERT_EQ(fields.captured(3), padding);
        const int thread = fields.captured(1).toInt();
        ASSERT_EQ(fields.captured(2).toInt(), next[thread]) << "thread " << thread;
        ++next[thread];
    }
    EXPECT_EQ(ours, threadCount * recordsEach);
}

TEST_F(LoggingTest, FollowsTheHomeOfTheMomentAndCreatesTheFolder)
{
    Logging::appendToLogFile("first home");
    // Kept now, because Paths::logFile() names another file while the second home is in place.
    const QString firstFile = Paths::logFile();
    QStringList secondLines;
    {
        TempHome second;
        Logging::appendToLogFile("second home");
        // Read inside the block, while the second home still exists.
        secondLines = lines(Paths::logFile());
    }
    ASSERT_EQ(secondLines.size(), 1);
    EXPECT_TRUE(secondLines[0].endsWith(": second home"));
    const QStringList firstLines = lines(firstFile);
    ASSERT_EQ(firstLines.size(), 1);
    EXPECT_TRUE(firstLines[0].endsWith(": first home"));
}

TEST_F(LoggingTest, AnUnwritableLogFileLosesTheLineQuietly)
{
    Logging::setLogFilePath(home.path()); // a folder cannot be opened for appending
    qCWarning(lcLoggingTest) << "nowhere to go";
    Logging::appendToLogFile("nowhere either");
    // An empty path returns to the usual log file.
    Logging::setLogFilePath({});
    qCDebug(lcLoggingTest) << "back in the log";
    // One line only: the two lost ones are not kept back and written later.
    EXPECT_EQ(lines(Paths::logFile()).size(), 1);
}

} // namespace
