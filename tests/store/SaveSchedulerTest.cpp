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

namespace {

// A change that is only marked (the zoom and pan) starts no save: not after its quiet time, not
// when a save that was running ends. The next save asked for, or a flush, writes it.
TEST_F(SaveSchedulerTest, AMarkedChangeIsWrittenByTheNextSaveOrFlushButStartsNone)
{
    ++version;
    scheduler.markUnsaved(openBoard);
    clock.advance(5);
    EXPECT_FALSE(scheduler.fireIfDue());
    queue.flush();
    EXPECT_TRUE(writtenVersions().empty());
    EXPECT_TRUE(scheduler.hasUnsavedChanges());

    edit(); // version 2, written with the mark
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue());
    ++version; // version 3, marked while version 2 is written
    scheduler.markUnsaved(openBoard);
    queue.flush();
    QCoreApplication::sendPostedEvents();
    queue.flush();
    EXPECT_EQ(writtenVersions(), std::vector<int> { 2 });
    EXPECT_FALSE(scheduler.isSaving());
    EXPECT_TRUE(scheduler.hasUnsavedChanges());

    scheduler.flush();
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 2, 3 }));
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
}

// The snapshot of a board left is written behind the save already running, without the caller
// waiting, and a failure to write it is only logged: the saves go on.
TEST_F(SaveSchedulerTest, TheSnapshotOfABoardLeftIsWrittenInItsTurn)
{
    edit();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue()); // version 1 on its way
    SaveContext left;
    left.boardId = QUuid::createUuid();
    left.boardState.zoomScale = 7;
    scheduler.saveBoardLeft(left);
    queue.flush();
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 1, 7 }));

    setFailing(true);
    scheduler.saveBoardLeft(left);
    queue.flush();
    setFailing(false);
    edit();
    scheduler.flush();
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 1, 7, 2 }));
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
}

} // namespace
