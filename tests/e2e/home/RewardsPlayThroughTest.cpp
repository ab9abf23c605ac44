#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/Storage.hpp"
#include "game/home/DayItem.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/SignInView.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"
#include "tests/game/home/RewardsFixture.hpp"

namespace {

class RewardsPlayThrough : public RewardsTest {
protected:
    /// The editor stand-in going back home, as the dress-up screen does when it is left.
    void BackHome() {
        Global::VM->CloseView("DressUpView");
        Global::VM->OpenView("HomeView");
        h().Step();
    }
    SignInView* SignIn() { return IsOpen(SignInView::kClassName) ? View<SignInView>() : nullptr; }
    bool Marked(int day, const char* mark) {
        SignInView* v = SignIn();
        eng::Node* n = v ? v->dayItems[day]->node().Find(mark) : nullptr;
        return n && n->activeSelf();
    }
    std::int32_t BagItem() {
        auto* bag = IsOpen(RewardBagView::kClassName) ? View<RewardBagView>() : nullptr;
        return bag && bag->Data() ? bag->Data()->dressID : 0;
    }
    /// The guide hand's spot, as the guide was asked for it.
    eng::Vec3 Hand() {
        auto* g = IsOpen(GuideView::kClassName) ? View<GuideView>() : nullptr;
        return g && g->Data() ? g->Data()->handNewPos : eng::Vec3{-1, -1, -1};
    }
    eng::Vec2 HandMark(int day) { return SignIn()->guideRectAndPos->child(size_t(day))->rect.anchoredPosition; }
    void TapBagWhenItMayClose() {
        h().StepSeconds(RewardBagView::kTouchDelay + 0.1f);
        ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
        h().Step();
    }
};

TEST_F(RewardsPlayThrough, H1_FirstWeekWithAMissedDay) {
    SetWallClock(2025, 3, 3, 10, 0, 0);
    Boot();
    EXPECT_EQ(Storage::FirstLoginTime(), "2025-03-03 10:00:00");
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,0,0,0,0,0");
    ASSERT_TRUE(IsOpen(GuideView::kClassName));
    ASSERT_TRUE(h().TapNode(View<GuideView>()->btnPot->node()));
    h().Step();
    ASSERT_TRUE(IsOpen("DressUpView"));
    EXPECT_EQ(Storage::GuideStep(), 1);

    // Back home: the day's sign-in, today marked and the hand on it.
    BackHome();
    ASSERT_NE(SignIn(), nullptr) << "home offers the sign-in once the first-run guide is done";
    EXPECT_TRUE(Storage::IsOpenedSignInView());
    EXPECT_TRUE(Marked(0, "sele"));
    EXPECT_FLOAT_EQ(Hand().x, HandMark(0).x);
    EXPECT_FLOAT_EQ(Hand().y, HandMark(0).y);
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[0]->node()));
    h().Step();
    EXPECT_EQ(BagItem(), 10300641);
    EXPECT_TRUE(Storage::GetIsItemUnlock(10300641));
    EXPECT_EQ(Storage::SevenDayIsSignIn(), "1,0,0,0,0,0,0");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Pair(events[0].second, "name"), "第几天=1");
    h().StepSeconds(1);
    ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
    EXPECT_EQ(BagItem(), 10300641) << "the bag stays during its first two seconds";
    h().StepSeconds(1.1f);
    ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
    h().Step();
    EXPECT_EQ(BagItem(), 0);

    // Closing hands over to the day's notice; closing that leaves home with nothing over it.
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    ASSERT_TRUE(IsOpen(NoticesView::kClassName));
    EXPECT_TRUE(Storage::IsOpenedNoticesView());
    ASSERT_TRUE(TapIn(NoticesView::kClassName, "panel/btnClose"));
    h().Step();
    EXPECT_TRUE(IsOpen(HomeView::kClassName));
    for (const char* name : {"SignInView", "NoticesView", "GuideView", "RewardBagView"}) EXPECT_FALSE(IsOpen(name)) << name;

    // Wednesday: Tuesday was missed.
    NewProcess(2025, 3, 5, 9);
    Boot();
    InstallHooks();
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,1,0,0,0,0");
    ASSERT_NE(SignIn(), nullptr);
    EXPECT_TRUE(Marked(1, "ad"));
    EXPECT_TRUE(Marked(2, "sele"));
    EXPECT_FALSE(Marked(2, "ad"));
    EXPECT_FLOAT_EQ(Hand().x, HandMark(2).x);
    ASSERT_TRUE(Capture("h1_wednesday_signin.png"));

    videoAnswers = {false, true};
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[1]->node()));
    h().Step();
    EXPECT_EQ(Storage::SevenDayIsSignIn(), "1,0,0,0,0,0,0") << "a refused video changes nothing";
    EXPECT_EQ(BagItem(), 0);
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[1]->node()));
    h().Step();
    ASSERT_EQ(videosAsked.size(), 2u);
    EXPECT_EQ(videosAsked[1], "补签奖励day2");
    EXPECT_EQ(BagItem(), 10600261);
    EXPECT_EQ(Storage::SevenDayIsSignIn(), "1,1,0,0,0,0,0");
    TapBagWhenItMayClose();
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[2]->node()));
    h().Step();
    EXPECT_EQ(videosAsked.size(), 2u) << "a day the game was started on needs no video";
    EXPECT_EQ(BagItem(), 10600271);
    EXPECT_EQ(Storage::SevenDayIsSignIn(), "1,1,1,0,0,0,0");
    TapBagWhenItMayClose();
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    EXPECT_TRUE(IsOpen(NoticesView::kClassName)) << "a new day offers the notice again";
    ASSERT_TRUE(TapIn(NoticesView::kClassName, "panel/btnGo"));
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName));
    EXPECT_TRUE(IsOpen("OnlineRewardView"));
}

TEST_F(RewardsPlayThrough, H6_DayNineEverythingComplete) {
    SetWallClock(2025, 3, 11, 10, 0, 0);
    OpenStore();
    Storage::GuideStep(1);
    Storage::createRoleCount(2);
    Storage::FirstLoginTime("2025-03-03 10:00:00");
    Storage::SevenDayIsLogin("1,0,1,1,0,0,0");
    Storage::SevenDayIsSignIn("1,0,0,0,0,0,0");
    if (auto table = OnlineRewardConfig::Load())
        for (const auto& row : table->data_cache)
            for (std::int32_t id : row.ListContainID) Storage::SetItemUnlockForever(id);
    Boot();
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,1,1,0,0,0") << "day nine marks no login";
    MenuView* menu = View<MenuView>();
    EXPECT_FALSE(menu->txtOnlineRewardTime->node().activeSelf());
    EXPECT_FALSE(menu->reddot->activeSelf());
    ASSERT_NE(SignIn(), nullptr);
    for (int d = 1; d < 7; ++d) EXPECT_TRUE(Marked(d, "sele") || Marked(d, "ad")) << "day " << d + 1 << " has arrived";
    for (int d : {2, 3}) {
        ASSERT_TRUE(h().TapNode(SignIn()->dayItems[d]->node()));
        h().Step();
        EXPECT_TRUE(videosAsked.empty()) << "day " << d + 1;
        EXPECT_EQ(BagItem(), Storage::RewardsIDArr[d]);
        TapBagWhenItMayClose();
    }
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[1]->node()));
    h().Step();
    ASSERT_EQ(videosAsked.size(), 1u);
    EXPECT_EQ(videosAsked[0], "补签奖励day2");
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName)) << "with every set complete the notice has nothing to offer";
    NewProcess(2025, 3, 12, 10);
    Boot();
    if (SignInView* v = SignIn()) {
        ASSERT_TRUE(h().TapNode(v->btnClose->node()));
    }
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName)) << "nor on a later day";
}

}  // namespace
