#include "engine/render/DecodeQueue.hpp"
#include "tests/support/TempFolder.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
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

// On the CPU compositing path textures keep their pixels packed: the worker packs them, so the
// main loop makes the texture without copying, and the sprite comes out as from a surface.
TEST_F(DecodeQueueTest, PixelsForTexturesKeptOnTheCpuArePackedOnTheWorker) {
    // A folder of its own: the test runs on both drawing paths at once, in two processes.
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::filesystem::path file = folder.Path("packed.png");
    {
        Surface s = Surface::CreateRgba(5, 3);
        ASSERT_TRUE(s);
        auto* px = static_cast<uint8_t*>(s.get()->pixels);
        for (int i = 0; i < s.get()->pitch * 3; ++i) px[i] = uint8_t(i * 7);
        ASSERT_EQ(IMG_SavePNG(s.get(), file.string().c_str()), 0);
    }
    DecodedPicture direct = DecodeQueue::DecodeFileNow(file.string());
    ASSERT_TRUE(direct.pixels);
    auto expected = PixelBufferFromSurface(direct.pixels.get());
    const bool before = Texture::deferUploads;
    for (bool keepOnCpu : {false, true}) {
        SCOPED_TRACE(keepOnCpu);
        Texture::deferUploads = keepOnCpu;
        DecodedPicture got;
        DecodeQueue::DecodeFile(file.string(), [&got](DecodedPicture p) { got = std::move(p); });
        DecodeQueue::Finish();
        ASSERT_TRUE(got.ok()) << got.error;
        EXPECT_EQ(bool(got.packed), keepOnCpu);
        EXPECT_EQ(bool(got.pixels), !keepOnCpu);
        if (got.packed) {
            EXPECT_EQ(got.packed->width, 5);
            EXPECT_EQ(got.packed->height, 3);
            EXPECT_EQ(got.packed->rgba, expected->rgba) << "premultiplied, rows packed";
        }
        auto sprite = SpriteFromDecoded(got, "packed", nullptr);  // no renderer: geometry only
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->region.w, 5);
        EXPECT_EQ(sprite->region.h, 3);
        EXPECT_FLOAT_EQ(sprite->size.x, 5);
    }
    Texture::deferUploads = before;
}

// Pixels waiting to be drawn are held within a budget. Those drawn before go first; pixels that
// nothing has drawn yet (a screen's pictures decoded for its first frame) only beyond two
// budgets, oldest first, and each one given up comes back through its reload.
TEST(ReloadablePixels, DrawnPixelsGoFirstAndUndrawnOnesOnlyBeyondTwoBudgets) {
    const size_t budget = Texture::reloadableBudget;
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = buffer->height = 50;
    buffer->rgba.assign(50 * 50 * 4, 9);  // 10 000 bytes
    ASSERT_EQ(Texture::reloadableBytes(), 0u);
    Texture::reloadableBudget = 25000;
    int reloads = 0;
    std::vector<std::shared_ptr<Texture>> t;
    auto add = [&] {
        t.push_back(Texture::FromPixels(nullptr, std::make_shared<PixelBuffer>(*buffer), "t" + std::to_string(t.size())));
        t.back()->SetReload([&reloads, buffer] {
            ++reloads;
            return std::make_shared<PixelBuffer>(*buffer);
        });
    };
    auto held = [&] {
        std::vector<bool> out;
        for (auto& x : t) out.push_back(bool(x->cpuPixels()));
        return out;
    };
    for (int i = 0; i < 5; ++i) add();
    EXPECT_EQ(held(), std::vector<bool>(5, true)) << "twice the budget, none drawn yet: all stay";
    ASSERT_TRUE(t[3]->LoadCpuPixels());  // drawn (its pixels are still needed until it is scaled)
    add();
    EXPECT_EQ(held(), (std::vector<bool>{true, true, true, false, true, true})) << "the drawn one went";
    for (int i = 0; i < 7; ++i) add();  // 12 undrawn: beyond two budgets the oldest go
    EXPECT_EQ(held(), (std::vector<bool>{false, false, false, false, false, false, false, false, true, true, true, true, true}));
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(t[0]->LoadCpuPixels()) << "given up, decoded again";
    EXPECT_EQ(reloads, 1);
    t.clear();
    Texture::reloadableBudget = budget;
}

}  // namespace
