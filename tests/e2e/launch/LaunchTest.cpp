// A player's first launch on a fresh phone, and the next one.
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/ClickEffView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "tests/support/GameFixture.hpp"

#include <filesystem>

namespace {

using LaunchTest = GameTest;

/// The first reward's stored text ("<id>_<unlock time>_<True/False>"), straight from the store.
std::string FirstRewardRecord() {
    const auto* rewards = Global::GetData<OnlineRewardConfig>();
    if (!rewards || rewards->data_cache.empty()) return "<no table>";
    return eng::Prefs::GetString(Storage::Key("online_reward_item") + std::to_string(rewards->data_cache.front().ID),
                                 "<absent>");
}

TEST_F(LaunchTest, AFreshPhoneLoadsToTheEndStoresTheLaunchAndARelaunchCountsOnFromIt) {
    auto loadingDone = [this] {
        ViewBase* v = Screen(LoadingView::kClassName);
        return v && v->GetStatu() == ViewStatu::关闭;
    };
    SetWallClock(2026, 3, 1, 9, 30, 0);
    ASSERT_FALSE(eng::Prefs::HasKey(Storage::Key("enter_count"))) << "a fresh data folder";
    Boot();
    ASSERT_NE(Global::VM, nullptr);
    ViewBase* loading = Screen(LoadingView::kClassName);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetStatu(), ViewStatu::开启);
    ASSERT_TRUE(Capture("e2e_launch_loading.png"));

    ASSERT_TRUE(StepUntil(loadingDone, LoadingView::kFillSeconds + 0.5f))
        << "the bar fills and the screen closes";
    ViewBase* click = Screen("ClickEffView");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->GetStatu(), ViewStatu::开启) << "the loading screen hands over to the click layer";
    // A tap anywhere now leaves a ripple on that layer.
    eng::Node* ripples = click->node().Find(ClickEffView::kRootPath);
    ASSERT_NE(ripples, nullptr);
    const size_t before = ripples->children().size();
    ASSERT_TRUE(Tap("GameHub/ClickRayLayer/Canvas/rayCheckLayer"));
    EXPECT_EQ(ripples->children().size(), before + 1);

    // The launch is stored on the data folder's store.
    EXPECT_TRUE(eng::Prefs::IsDurable());
    EXPECT_TRUE(std::filesystem::exists(h().dataDir() + "/prefs.db"));
    EXPECT_EQ(eng::Prefs::GetInt(Storage::Key("enter_count"), -1), 1);
    const std::int64_t firstLaunch = eng::UnixFromCivil(2026, 3, 1, 9, 30, 0);
    const std::string unlocked = FirstRewardRecord();
    EXPECT_NE(unlocked.find("_" + std::to_string(firstLaunch) + "_"), std::string::npos) << unlocked;

    // A day later, a new process on the same folder: the count goes on, the first unlock stays.
    SetWallClock(2026, 3, 2, 9, 30, 0);
    Relaunch();
    EXPECT_FALSE(loadingDone()) << "the loading screen runs again";
    EXPECT_EQ(eng::Prefs::GetInt(Storage::Key("enter_count"), -1), 2);
    EXPECT_EQ(Storage::Enter_Count(), 2);
    EXPECT_EQ(FirstRewardRecord(), unlocked) << "the reward unlocked at the first launch keeps its time";
    EXPECT_TRUE(StepUntil(loadingDone, LoadingView::kFillSeconds + 0.5f));
}

}  // namespace
