#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Syncs a file's data to disk on a thread of its own while the file is still being written, so
// that the disk works while the rest is made and the last sync has little left to wait for.
// Requests made while a sync runs become one sync after it. finish() waits for the running sync,
// drops one still pending (the writer's own last sync covers it) and returns the first failure:
// a failure reported here is not reported again to a later sync of the same descriptor.
//
//   BackgroundSync sync(fd);
//   ... write; sync.request(); write; sync.request(); ...
//   if (const int error = sync.finish(); error != 0) ...
class BackgroundSync {
public:
    // Syncs the descriptor; the system error, or 0.
    using SyncFunction = std::function<int(int fd)>;

    explicit BackgroundSync(int fd, SyncFunction sync = syncData);
    // Finishes, dropping any failure: the write is being given up.
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Asks for a sync of everything written so far; the thread starts at the first request.
    void request();
    // The system error of the first sync that failed, or 0. No sync runs after it returns.
    int finish();

    static int syncData(int fd);

private:
    void run();

    const int fd_;
    const SyncFunction sync_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stopping_ = false;
    int firstError_ = 0;
    std::thread thread_;
};
