#include "AnnotationManagerTestSupport.h"

#include "platform/ManualClock.h"
#include "platform/SerialQueue.h"
#include "store/SaveContext.h"
#include "store/SaveScheduler.h"

#include <QCoreApplication>

#include <condition_variable>
#include <mutex>

namespace {

// Holds writers back while it is closed; open at first.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return isOpen_; });
    }
    void close()
    {
        const std::scoped_lock lock(mutex_);
        isOpen_ = false;
    }
    void open()
    {
        {
            const std::scoped_lock lock(mutex_);
            isOpen_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool isOpen_ = true;
};

using SaveTriggerTest = AnnotationManagerTest;

TEST_F(SaveTriggerTest, TriggerAsksForTheOpenBoardOnly)
{
    store->setAppStateNeedsUpdate(false);
    EXPECT_EQ(saveRequests(), 0u);
    store->setAppStateNeedsUpdate(true);
    EXPECT_EQ(saves->requests, std::vector<QUuid> { boardId });

    store->setCurrentBoardId(std::nullopt);
    store->setAppStateNeedsUpdate(true);
    store->appendAnnotation(makeRectangle(0, 0));
    EXPECT_EQ(saveRequests(), 1u);
    EXPECT_TRUE(store->appStateNeedsUpdate());
}

TEST_F(SaveTriggerTest, SnapshotIsOfTheOpenBoardOnly)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    store->setStateCapture([](const AnnotationManager& s, SaveContext& context) {
        context.boardState.isBackgroundEnabled = true;
        context.globalState.currentTool = rawValue(s.currentTool());
    });

    const std::optional<SaveContext> context = store->captureStateContext(boardId);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->boardId, boardId);
    ASSERT_EQ(context->annotations.size(), 1u);
    EXPECT_EQ(context->annotations[0], a);
    EXPECT_TRUE(context->boardState.isBackgroundEnabled);
    EXPECT_EQ(context->globalState.currentTool, QStringLiteral("pen"));

    EXPECT_FALSE(store->captureStateContext(QUuid::createUuid()).has_value());
}

TEST_F(SaveTriggerTest, StoreFlushesItsSaverBeforeItGoes)
{
    class CountingSink final : public AnnotationSaveSink {
    public:
        explicit CountingSink(int& flushes)
            : flushes_(flushes)
        {
        }
        void requestSave(const QUuid&) override { }
        void markUnsaved(const QUuid&) override { }
        void saveBoardLeft(SaveContext) override { }
        bool flush() override
        {
            ++flushes_;
            return true;
        }
        void saveAll(std::function<void(Expected<void>)> done) override { done({}); }
        std::optional<BoardState> unsavedBoardState(const QUuid&) const override
        {
            return std::nullopt;
        }
        void discardUnsaved() override { }

    private:
        int& flushes_;
    };
    int flushes = 0;
    store->setSaveSink(std::make_unique<CountingSink>(flushes));
    store->flushPendingSave();
    EXPECT_EQ(flushes, 1);
    store.reset();
    EXPECT_EQ(flushes, 2);
}

// The store with the real saver: the clock is a ManualClock, writes go to a worker queue and are
// recorded; a write can be held open to stand for a slow disk.
class SavingStoreTest : public AnnotationManagerTest {
protected:
    SavingStoreTest()
    {
        // The store owns the saver and flushes it while going away: reach it directly, not
        // through the fixture's pointer, which is already empty by then.
        AnnotationManager* savedStore = store.get();
        store->setSaveSink(std::make_unique<SaveScheduler>(
            clock, 0.5,
            [this, savedStore](const QUuid& board) {
                std::optional<SaveContext> context = savedStore->captureStateContext(board);
                if (context)
                    captureTimes.push_back(clock.uptime());
                return context;
            },
            [this](const SaveContext& context) -> Expected<void> {
                hold.wait();
                const std::scoped_lock lock(mutex);
                written.push_back(context.annotations.size());
                return {};
            },
            queue));
        scheduler = static_cast<SaveScheduler*>(store->saveSink());
    }

    ~SavingStoreTest() override
    {
        hold.open();
        store.reset(); // flushes while the queue still exists
    }

    // Lets the saves that finished report back, as the event loop does.
    void deliverCompletions()
    {
        queue.flush();
        QCoreApplication::sendPostedEvents();
    }

    std::vector<size_t> writtenCounts()
    {
        const std::scoped_lock lock(mutex);
        return written;
    }

    ManualClock clock;
    SerialQueue queue { QStringLiteral("test.saves") };
    SaveScheduler* scheduler = nullptr;
    std::vector<double> captureTimes;
    Gate hold;
    std::mutex mutex;
    std::vector<size_t> written;
};

TEST_F(SavingStoreTest, FiftyEditsATenthApartGiveOneSaveHalfASecondAfterTheLast)
{
    double lastEdit = 0;
    for (int i = 0; i < 50; ++i) {
        store->appendAnnotation(makeRectangle(i, 0));
        lastEdit = clock.uptime();
        clock.advance(0.1);
        scheduler->fireIfDue();
    }
    clock.advance(0.3); // 0.4 s after the last edit
    EXPECT_FALSE(scheduler->fireIfDue());
    clock.advance(0.1);
    EXPECT_TRUE(scheduler->fireIfDue());
    deliverCompletions();

    ASSERT_EQ(captureTimes.size(), 1u);
    EXPECT_NEAR(captureTimes[0] - lastEdit, 0.5, 1e-9);
    EXPECT_EQ(writtenCounts(), std::vector<size_t> { 50 });
}

TEST_F(SavingStoreTest, AnEditMadeDuringASaveStillReachesTheSaver)
{
    store->appendAnnotation(makeRectangle(0, 0));
    hold.close();
    clock.advance(0.5);
    ASSERT_TRUE(scheduler->fireIfDue());
    ASSERT_TRUE(scheduler->isSaving());

    // The edit comes while the first save is still writing; its quiet time ends meanwhile.
    store->appendAnnotation(makeRectangle(20, 0));
    clock.advance(0.5);
    scheduler->fireIfDue();

    hold.open();
    deliverCompletions(); // the first save ends and the newer state is saved
    deliverCompletions();
    EXPECT_EQ(writtenCounts(), (std::vector<size_t> { 1, 2 }));
    EXPECT_FALSE(scheduler->hasUnsavedChanges());
}

TEST_F(SavingStoreTest, FlushWritesWhatIsPendingBeforeItReturns)
{
    store->appendAnnotation(makeRectangle(0, 0));
    store->flushPendingSave();
    EXPECT_EQ(writtenCounts(), std::vector<size_t> { 1 });
    EXPECT_FALSE(scheduler->hasUnsavedChanges());

    // Nothing new: nothing written, and the cancelled wait does not save again later.
    store->flushPendingSave();
    clock.advance(1);
    scheduler->fireIfDue();
    deliverCompletions();
    EXPECT_EQ(writtenCounts(), std::vector<size_t> { 1 });
}

TEST_F(SavingStoreTest, PendingSaveOfABoardNoLongerOpenWritesNothing)
{
    store->appendAnnotation(makeRectangle(0, 0));
    store->setCurrentBoardId(QUuid::createUuid());
    clock.advance(0.5);
    scheduler->fireIfDue();
    deliverCompletions();
    EXPECT_TRUE(writtenCounts().empty());
}

} // namespace
