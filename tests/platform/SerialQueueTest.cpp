#include "platform/SerialQueue.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(SerialQueueTest, RunsWorkInOrderOnOneNamedThreadOfItsOwn)
{
    std::vector<int> order; // touched only on the queue
    std::vector<QThread*> threads;
    QString threadName;
    SerialQueue queue("app.lumivo.test");
    for (int i = 0; i < 1000; ++i) {
        queue.async([&, i] {
            order.push_back(i);
            threads.push_back(QThread::currentThread());
            threadName = QThread::currentThread()->objectName();
        });
    }
    queue.flush();

    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(order[size_t(i)], i);
    for (QThread* thread : threads) {
        ASSERT_EQ(thread, threads.front());
        ASSERT_NE(thread, QThread::currentThread());
    }
    EXPECT_EQ(threadName, "app.lumivo.test");
    EXPECT_EQ(queue.name(), "app.lumivo.test");
}

TEST(SerialQueueTest, WorkFromManyThreadsKeepsEachSendersOrder)
{
    std::vector<std::pair<int, int>> seen; // (sender, sequence), touched only on the queue
    std::atomic<int> running { 0 };
    SerialQueue queue("app.lumivo.test");
    std::vector<std::thread> senders;
    constexpr int senderCount = 6;
    constexpr int itemsEach = 500;
    for (int sender = 0; sender < senderCount; ++sender) {
        senders.emplace_back([&, sender] {
            for (int i = 0; i < itemsEach; ++i) {
                queue.async([&, sender, i] {
                    ++running;
                    EXPECT_EQ(running.load(), 1) << "work items overlapped";
                    seen.emplace_back(sender, i);
                    --running;
                });
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    queue.flush();

    ASSERT_EQ(seen.size(), size_t(senderCount * itemsEach));
    std::map<int, int> next;
    for (const auto& [sender, sequence] : seen) {
        ASSERT_EQ(sequence, next[sender]) << "sender " << sender;
        ++next[sender];
    }
}

TEST(SerialQueueTest, SyncWaitsForEarlierWorkAndItsOwn)
{
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::vector<int> order;
    SerialQueue queue("app.lumivo.test");
    queue.async([&] {
        opened.wait(); // holds the queue until the test opens it
        order.push_back(1);
    });
    queue.async([&] { order.push_back(2); });
    std::thread opener([&] { gate.set_value(); });

    queue.sync([&] { order.push_back(3); });

    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    opener.join();
}

TEST(SerialQueueTest, SyncAndFlushFromTheQueueItselfDoNotWaitForThemselves)
{
    std::vector<int> order; // outlives the queue, which may still run work when destroyed
    SerialQueue queue("app.lumivo.test");
    queue.async([&] {
        EXPECT_TRUE(queue.isCurrent());
        queue.async([&] { order.push_back(3); });
        queue.sync([&] { order.push_back(1); }); // runs at once
        queue.flush(); // returns at once
        order.push_back(2);
    });
    queue.flush(); // the first item has run and queued the third
    queue.flush();

    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, FailingWorkDoesNotStopTheQueue)
{
    bool ranAfter = false;
    SerialQueue queue("app.lumivo.test");
    queue.async([] { throw std::runtime_error("disk full"); });
    queue.sync([] { throw 42; });
    queue.async([&] { ranAfter = true; });
    queue.flush();
    EXPECT_TRUE(ranAfter);
}

TEST(SerialQueueTest, DestructionRunsEverythingStillQueued)
{
    std::atomic<int> ran { 0 };
    {
        SerialQueue queue("app.lumivo.test");
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        queue.async([opened] { opened.wait(); });
        for (int i = 0; i < 100; ++i) {
            queue.async([&ran, &queue] {
                // Work queued by work while the queue drains runs too.
                if (ran.fetch_add(1) == 0)
                    queue.async([&ran] { ran.fetch_add(1000); });
            });
        }
        gate.set_value();
    }
    EXPECT_EQ(ran.load(), 1100);
}

} // namespace
