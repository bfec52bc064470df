#pragma once

#include "support/PollUntil.h"

#include <chrono>
#include <future>

// Runs the work on another thread while this one serves the event loop, as two programs would;
// the work's result.
template <typename Work> auto runBeside(Work work)
{
    auto future = std::async(std::launch::async, work);
    pollUntil(
        [&future] {
            return future.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
        },
        10000);
    return future.get();
}
