#include "platform/BackgroundSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>

namespace {

constexpr auto deadline = std::chrono::seconds(30);

// The first sync's outcome reaches finish(), also when a later sync succeeds: the system reports
// a failed write-back to one sync of a descriptor only, so a failure dropped here would let the
// writer's own last sync succeed over data that never reached the disk.
TEST(BackgroundSyncTest, FinishReportsTheFirstFailureOfAnySync)
{
    const struct {
        int first;
        int second;
        int reported;
    } cases[] = {
        { 0, 0, 0 },
        { EIO, 0, EIO },
        { 0, ENOSPC, ENOSPC },
        { EIO, ENOSPC, EIO },
    };
    for (const auto& c : cases) {
        std::promise<void> firstDone;
        std::promise<void> secondDone;
        std::atomic<int> calls = 0;
        BackgroundSync sync(7, [&](int fd) {
            EXPECT_EQ(fd, 7);
            if (++calls == 1) {
                firstDone.set_value();
                return c.first;
            }
            secondDone.set_value();
            return c.second;
        });
        sync.request();
        ASSERT_EQ(firstDone.get_future().wait_for(deadline), std::future_status::ready);
        sync.request();
        ASSERT_EQ(secondDone.get_future().wait_for(deadline), std::future_status::ready);
        EXPECT_EQ(sync.finish(), c.reported) << c.first << " then " << c.second;
        EXPECT_EQ(calls, 2);
    }
}

// Without a request nothing is synced; after finish() no request starts a sync.
TEST(BackgroundSyncTest, SyncsOnlyWhenAskedAndNeverAfterFinishing)
{
    std::atomic<int> calls = 0;
    BackgroundSync sync(3, [&](int) { return ++calls, EIO; });
    EXPECT_EQ(sync.finish(), 0);
    sync.request();
    EXPECT_EQ(sync.finish(), 0);
    EXPECT_EQ(calls, 0);
}

} // namespace
