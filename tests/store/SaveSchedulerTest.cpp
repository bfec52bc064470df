#include "store/SaveScheduler.h"

#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <vector>

namespace {

// A scheduler whose snapshot is a version number that the test moves on, and whose writer
// records the versions it wrote (or fails while told to).
class SaveSchedulerTest : public ::testing::Test {
protected:
    SaveSchedulerTest()
        : scheduler(
            clock, 0.5,
            [this](const QUuid& board) -> std::optional<SaveContext> {
                if (board != openBoard)
                    return std::nullopt;
                SaveContext context;
                context.boardId = board;
                context.boardState.zoomScale = version;
                return context;
            },
            [this](const SaveContext& context) -> Expected<void> {
                const std::scoped_lock lock(mutex);
                if (throwOnWrite)
                    throw std::bad_alloc();
                if (failWrites)
                    return Error { QStringLiteral("StateError"), 1, QStringLiteral("disk full") };
                written.push_back(int(context.boardState.zoomScale));
                return {};
            },
            queue)
    {
    }

    void edit()
    {
        ++version;
        scheduler.requestSave(openBoard);
    }

    std::vector<int> writtenVersions()
    {
        const std::scoped_lock lock(mutex);
        return written;
    }

    void setFailing(bool failing)
    {
        const std::scoped_lock lock(mutex);
        failWrites = failing;
    }

    ManualClock clock;
    SerialQueue queue { QStringLiteral("test.saves") };
    QUuid openBoard = QUuid::createUuid();
    int version = 0;
    std::mutex mutex;
    bool failWrites = false;
    bool throwOnWrite = false;
    std::vector<int> written;
    SaveScheduler scheduler;
};

TEST_F(SaveSchedulerTest, NothingIsWrittenBeforeTheQuietTimeOrWithoutARequest)
{
    EXPECT_FALSE(scheduler.fireIfDue());
    edit();
    clock.advance(0.49);
    EXPECT_FALSE(scheduler.fireIfDue());
    scheduler.flush();
    EXPECT_EQ(writtenVersions(), std::vector<int> { 1 });
}

TEST_F(SaveSchedulerTest, FlushDuringASaveWaitsForItAndThenWritesTheNewerState)
{
    edit();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue());
    edit(); // while version 1 is being written
    scheduler.flush();
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 1, 2 }));
    EXPECT_FALSE(scheduler.isSaving());
    EXPECT_FALSE(scheduler.hasUnsavedChanges());

    // The finished save's late report changes nothing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 1, 2 }));
}

TEST_F(SaveSchedulerTest, FailedWriteKeepsTheStateUnsavedUntilAWriteSucceeds)
{
    setFailing(true);
    edit();
    scheduler.flush();
    EXPECT_TRUE(scheduler.hasUnsavedChanges());

    setFailing(false);
    scheduler.flush();
    EXPECT_EQ(writtenVersions(), std::vector<int> { 1 });
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
}

TEST_F(SaveSchedulerTest, AWriteThatThrowsEndsTheSaveAsFailedSoLaterSavesStillRun)
{
    {
        const std::scoped_lock lock(mutex);
        throwOnWrite = true;
    }
    edit();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue());
    queue.flush();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(scheduler.isSaving());
    EXPECT_TRUE(scheduler.hasUnsavedChanges());

    {
        const std::scoped_lock lock(mutex);
        throwOnWrite = false;
    }
    edit();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue());
    queue.flush();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(writtenVersions(), std::vector<int> { 2 });
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
}

TEST_F(SaveSchedulerTest, SaveOfABoardThatIsNoLongerOpenIsDropped)
{
    edit();
    openBoard = QUuid::createUuid();
    scheduler.flush();
    EXPECT_TRUE(writtenVersions().empty());
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
}

} // namespace
