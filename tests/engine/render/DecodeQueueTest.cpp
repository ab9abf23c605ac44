#include "engine/render/DecodeQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace eng;

namespace {

class DecodeQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        DecodeQueue::Reset();
        workers_ = DecodeQueue::WorkerCount();
    }
    void TearDown() override {
        DecodeQueue::Reset();
        DecodeQueue::SetWorkerCount(workers_);
    }
    int workers_ = 0;
};

// The app ends the workers when it closes; a relaunch in the same process (and the next test of
// an executable) must find them again with its first job, with and without worker threads.
TEST_F(DecodeQueueTest, JobsAfterAShutdownStillRunAndDeliver) {
    for (int workers : {2, 0}) {
        DecodeQueue::SetWorkerCount(workers);
        for (int round = 0; round < 3; ++round) {
            std::atomic<int> worked{0};
            int delivered = 0;
            for (int i = 0; i < 20; ++i) DecodeQueue::Run([&worked] { ++worked; }, [&delivered] { ++delivered; });
            EXPECT_EQ(DecodeQueue::Pending(), 20);
            DecodeQueue::Finish();
            EXPECT_EQ(worked.load(), 20) << workers << " workers, round " << round;
            EXPECT_EQ(delivered, 20) << workers << " workers, round " << round;
            EXPECT_EQ(DecodeQueue::Pending(), 0);
            DecodeQueue::Shutdown();
        }
    }
}

// A completion that resets the queue (a relaunch, a test fixture) drops every other completion,
// also those already finished in the same batch, and leaves nothing counted as pending.
TEST_F(DecodeQueueTest, AResetInsideACompletionDropsTheRestOfItsBatch) {
    DecodeQueue::SetWorkerCount(0);  // both jobs run and finish inside the same Deliver
    std::vector<int> ran;
    DecodeQueue::Run({}, [&ran] {
        ran.push_back(1);
        DecodeQueue::Reset();
    });
    DecodeQueue::Run({}, [&ran] { ran.push_back(2); });
    EXPECT_EQ(DecodeQueue::Deliver(), 1);
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_EQ(DecodeQueue::Pending(), 0);
    // The queue goes on working, and counts right, after it.
    DecodeQueue::Run({}, [&ran] { ran.push_back(3); });
    EXPECT_EQ(DecodeQueue::Pending(), 1);
    DecodeQueue::Finish();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(DecodeQueue::Pending(), 0);
}

}  // namespace
