/*
 * Checks that WorkerPool::Run calls the job once for each index below the count and has finished
 * when it returns, with several workers, with none and after Stop.
 */
#include "engine/core/WorkerPool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using eng::WorkerPool;

TEST(WorkerPoolTest, EveryJobRunsOnceOnPoolsOfAnySizeAndAfterStopOnTheCaller) {
    for (int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        WorkerPool pool(workers);
        EXPECT_EQ(pool.workers(), workers);
        for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(300)}) {
            // Jobs may run on different threads, hence the atomics. They are read straight after
            // Run, with no further wait.
            std::vector<std::atomic<int>> runs(count);
            pool.Run(count, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
        }
        pool.Stop();
        EXPECT_EQ(pool.workers(), 0) << "the workers are joined";
        const auto caller = std::this_thread::get_id();
        // A plain bool will do, since these jobs are expected on this very thread.
        bool onCaller = true;
        pool.Run(5, [&](size_t) { onCaller = onCaller && std::this_thread::get_id() == caller; });
        EXPECT_TRUE(onCaller);
        pool.Stop();  // twice is harmless
    }
    // No pool at all: the jobs run on the calling thread.
    int sum = 0;
    // The indices 0 to 3 add up to 6.
    WorkerPool::RunOn(nullptr, 4, [&](size_t i) { sum += int(i); });
    EXPECT_EQ(sum, 6);
}
