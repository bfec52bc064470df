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
// waiting; one whose write fails is kept and written by the next save.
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
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scheduler.boardsLeftUnsaved(), 1u);
    setFailing(false);
    edit();
    EXPECT_TRUE(scheduler.flush());
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 1, 7, 7, 2 }));
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
    EXPECT_EQ(scheduler.boardsLeftUnsaved(), 0u);
}

} // namespace

namespace {

// Lets the writes queued so far finish and report back, as the event loop does.
void deliver(SerialQueue& queue)
{
    queue.flush();
    QCoreApplication::sendPostedEvents();
}

// What fails to be written is written again by the retry a few seconds later, with no edit in
// between: the open board and the board left alike, again and again while the writes fail.
TEST_F(SaveSchedulerTest, FailedWritesAreWrittenAgainByTheRetry)
{
    setFailing(true);
    edit();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler.fireIfDue());
    SaveContext left;
    left.boardId = QUuid::createUuid();
    left.boardState.zoomScale = 7;
    scheduler.saveBoardLeft(left);
    deliver(queue);
    EXPECT_TRUE(scheduler.hasUnsavedChanges());
    EXPECT_EQ(scheduler.boardsLeftUnsaved(), 1u);
    ASSERT_TRUE(scheduler.isRetryPending());

    clock.advance(SaveScheduler::retrySeconds - 0.1);
    EXPECT_FALSE(scheduler.retryIfDue());
    clock.advance(0.1);
    EXPECT_TRUE(scheduler.retryIfDue()); // still failing: tried, kept, and due again
    deliver(queue);
    EXPECT_TRUE(writtenVersions().empty());
    EXPECT_TRUE(scheduler.isRetryPending());

    setFailing(false);
    clock.advance(SaveScheduler::retrySeconds);
    EXPECT_TRUE(scheduler.retryIfDue());
    deliver(queue);
    EXPECT_EQ(writtenVersions(), (std::vector<int> { 7, 1 }));
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
    EXPECT_EQ(scheduler.boardsLeftUnsaved(), 0u);
    EXPECT_FALSE(scheduler.isRetryPending());
}

// A board opened again while its snapshot is not written opens from that snapshot; a newer
// snapshot of the board replaces it, and once written it is no longer kept.
TEST_F(SaveSchedulerTest, TheKeptSnapshotIsTheBoardsStateUntilItIsWritten)
{
    SaveContext left;
    left.boardId = QUuid::createUuid();
    left.boardState.zoomScale = 7;
    setFailing(true);
    scheduler.saveBoardLeft(left);
    deliver(queue);
    ASSERT_TRUE(scheduler.unsavedBoardState(left.boardId));
    EXPECT_EQ(scheduler.unsavedBoardState(left.boardId)->zoomScale, 7);
    EXPECT_FALSE(scheduler.unsavedBoardState(openBoard));

    left.boardState.zoomScale = 8;
    scheduler.saveBoardLeft(left);
    deliver(queue);
    EXPECT_EQ(scheduler.unsavedBoardState(left.boardId)->zoomScale, 8);
    EXPECT_EQ(scheduler.boardsLeftUnsaved(), 1u);

    setFailing(false);
    EXPECT_TRUE(scheduler.flush());
    EXPECT_EQ(writtenVersions(), std::vector<int> { 8 });
    EXPECT_FALSE(scheduler.unsavedBoardState(left.boardId));
}

// saveAll() waits for nothing: it tells the outcome once the writes have run, the reason when
// one failed; after a discard nothing is left to write.
TEST_F(SaveSchedulerTest, SaveAllTellsWhetherEverythingWasWritten)
{
    std::vector<std::optional<Error>> outcomes;
    const auto record = [&outcomes](Expected<void> outcome) {
        outcomes.push_back(outcome ? std::nullopt : std::optional<Error>(outcome.error()));
    };
    setFailing(true);
    edit();
    scheduler.saveAll(record);
    EXPECT_TRUE(outcomes.empty());
    deliver(queue);
    deliver(queue);
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0]);
    EXPECT_EQ(outcomes[0]->message, QStringLiteral("disk full"));

    setFailing(false);
    edit();
    scheduler.saveAll(record);
    deliver(queue);
    deliver(queue);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_FALSE(outcomes[1]);
    EXPECT_EQ(writtenVersions(), std::vector<int> { 2 });

    setFailing(true);
    edit();
    EXPECT_FALSE(scheduler.flush());
    scheduler.discardUnsaved();
    EXPECT_FALSE(scheduler.hasUnsavedChanges());
    EXPECT_FALSE(scheduler.isRetryPending());
    EXPECT_TRUE(scheduler.flush());
}

} // namespace
