/*
 * Plays the daily sign-in, the notice, the online reward sets and the create guide as a player
 * would meet them over several days. A test sets the wall clock, boots, taps real nodes, and then
 * checks both the views that are open and the values in Storage. NewProcess followed by Boot acts
 * as a relaunch on a chosen date, and whatever was stored earlier carries over unless a test
 * deletes it. Video answers, asked videos, interstitials and events sit in lists shared with the
 * fixture, so a test fills or clears them before the press they concern. The clock has to be moved
 * before the frames are stepped, because the countdown texts follow the wall clock and not the
 * stepped time.
 */
#include "engine/ui/Animation.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/Storage.hpp"
#include "game/home/DayItem.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/SignInView.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"
#include "tests/game/home/RewardsFixture.hpp"

namespace {

// Helpers that look their view up again on each call, since views open and close all through a
// test. Several of them give null, zero or false for a closed view, so a check fails there instead
// of reading through a null pointer.
class RewardsPlayThrough : public RewardsTest {
protected:
    /// The editor stand-in going back home, as the dress-up screen does when it is left.
    void BackHome() {
        // The editor is closed before home opens, and the step comes last because callers inspect
        // the sign-in or the guide straight after this returns.
        Global::VM->CloseView("DressUpView");
        Global::VM->OpenView("HomeView");
        h().Step();
    }
    SignInView* SignIn() { return IsOpen(SignInView::kClassName) ? View<SignInView>() : nullptr; }
    // The day counts from zero, so 1 is the second day. A closed sign-in, an absent mark and an
    // inactive mark all give false, so assert that SignIn() is not null before expecting a mark to
    // be off.
    bool Marked(int day, const char* mark) {
        SignInView* v = SignIn();
        eng::Node* n = v ? v->dayItems[day]->node().Find(mark) : nullptr;
        return n && n->activeSelf();
    }
    // Zero means that no bag is open or that it has no data, which lets tests use it as the sign
    // that the bag has closed.
    std::int32_t BagItem() {
        auto* bag = IsOpen(RewardBagView::kClassName) ? View<RewardBagView>() : nullptr;
        return bag && bag->Data() ? bag->Data()->dressID : 0;
    }
    /// The guide hand's spot, as the guide was asked for it.
    eng::Vec3 Hand() {
        auto* g = IsOpen(GuideView::kClassName) ? View<GuideView>() : nullptr;
        // The point with -1 on each axis stands for no guide, or for a guide without data.
        return g && g->Data() ? g->Data()->handNewPos : eng::Vec3{-1, -1, -1};
    }
    // Needs the sign-in open: unlike Marked, it reads through SignIn() without a check. The
    // children of guideRectAndPos are taken in day order, from zero.
    eng::Vec2 HandMark(int day) { return SignIn()->guideRectAndPos->child(size_t(day))->rect.anchoredPosition; }
    OnlineRewardView* Rewards() { return IsOpen(OnlineRewardView::kClassName) ? View<OnlineRewardView>() : nullptr; }
    OnlineRewardItem* Cell(int set) {
        // A closed view counts as an empty list. The cast turns a negative set into a huge index,
        // so it gives null like one past the end.
        auto cells = Rewards() ? Rewards()->Cells() : std::vector<OnlineRewardItem*>{};
        return size_t(set) < cells.size() ? cells[size_t(set)] : nullptr;
    }
    bool OpenRewards() {
        if (!h().TapNode(View<MenuView>()->btnOnlineReward->node())) return false;
        h().Step();
        return Rewards() != nullptr;
    }
    /// Scrolls the list to the set's cell and presses its button.
    bool PressSet(int set) {
        // The view must be open and the set must exist, since both are read without a check. With
        // three cells the positions are 1, 0.5 and 0 for sets 0, 1 and 2. A single cell skips the
        // scroll, which would otherwise divide by zero.
        const size_t n = Rewards()->Cells().size();
        if (auto* scroll = Rewards()->scrollItems->GetComponent<eng::ScrollRect>(); scroll && n > 1) {
            scroll->SetVerticalNormalizedPosition(1.f - float(set) / float(n - 1));
            h().Step();
        }
        // The tap's result is kept before the step because the press can close the whole view, as
        // the wear button does.
        const bool ok = h().TapNode(Cell(set)->btnAD->node());
        h().Step();
        return ok;
    }
    void DismissBox() {
        // The box gets 1.3 seconds before the background is tapped. A failed ASSERT in a void
        // helper like this one leaves only the helper, so the calling test still runs on.
        h().StepSeconds(1.3f);
        ASSERT_TRUE(h().TapNode(Rewards()->btnBg->node()));
        h().Step();
    }
    int Owned(int set) {
        int n = 0;
        // Each unlocked id adds one, so the result is the number of pieces owned in that set,
        // counted from zero in sets.
        for (std::int32_t id : sets[set]) n += Storage::GetIsItemUnlock(id);
        return n;
    }
    std::string MenuText() { return View<MenuView>()->txtOnlineRewardTime->text(); }
    bool RedDot() { return View<MenuView>()->reddot->activeSelf(); }
    /// Closes the day's sign-in and notice, as a player does after a relaunch.
    void CloseDailyOffers() {
        // The order matters: closing the sign-in can open the notice, which the second round then
        // finds and closes.
        for (const char* offer : {"SignInView", "NoticesView"})
            if (IsOpen(offer)) {
                // An open guide is put away first, so the tap on the cross does not depend on
                // whether that guide lets touches through.
                if (IsOpen("GuideView")) Global::VM->CloseView("GuideView");
                ASSERT_TRUE(TapIn(offer, "panel/btnClose"));
                h().Step();
            }
    }
    /// The create-a-character guide: the hand on home's marker, letting touches through.
    bool CreateGuideShown() {
        // The guide view also serves the first run and the sign-in, so being open is not enough.
        // The hand must sit exactly on home's marker, whose origin is converted to its parent's
        // space, and touches must pass through.
        if (!IsOpen(GuideView::kClassName) || !View<GuideView>()->Data()) return false;
        const auto& d = *View<GuideView>()->Data();
        const eng::Vec2 mark = View<HomeView>()->guideCreateRolePos->LocalToParent().Apply({0, 0});
        return d.isCanThroughClick && d.handNewPos.x == mark.x && d.handNewPos.y == mark.y;
    }
    void TapBagWhenItMayClose() {
        // The extra 0.1 second carries the tap past the delay during which the bag ignores
        // touches.
        h().StepSeconds(RewardBagView::kTouchDelay + 0.1f);
        ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
        h().Step();
    }
};

// Monday is the first login, Tuesday is skipped and Wednesday comes back. The stored strings hold
// one flag per day, first day on the left, with logins and collected rewards kept apart.
TEST_F(RewardsPlayThrough, H1_FirstWeekWithAMissedDay) {
    SetWallClock(2025, 3, 3, 10, 0, 0);
    Boot();
    EXPECT_EQ(Storage::FirstLoginTime(), "2025-03-03 10:00:00");
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,0,0,0,0,0");
    ASSERT_TRUE(IsOpen(GuideView::kClassName));
    // The tap on the guide's spot does two things checked below: it opens the editor and stores
    // guide step 1, without which home would not offer the sign-in.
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
    // The event counts days from 1, while dayItems counts from 0, so the item at index 0 reports
    // 1.
    EXPECT_EQ(Pair(events[0].second, "name"), "第几天=1");
    // One second in, the tap comes too early and the bag stays. Another 1.1 seconds bring the
    // total above two, and the same tap closes it.
    h().StepSeconds(1);
    ASSERT_TRUE(Capture("h1_day1_bag.png"));
    ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
    EXPECT_EQ(BagItem(), 10300641) << "the bag stays during its first two seconds";
    h().StepSeconds(1.1f);
    ASSERT_TRUE(TapIn(RewardBagView::kClassName, "btnBg"));
    h().Step();
    EXPECT_EQ(BagItem(), 0);

    // Closing hands over to the day's notice; putting that away leaves home with the create guide
    // over the card bar and nothing else.
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    ASSERT_TRUE(IsOpen(NoticesView::kClassName));
    EXPECT_TRUE(Storage::IsOpenedNoticesView());
    ASSERT_TRUE(TapIn(NoticesView::kClassName, "panel/btnClose"));
    h().Step();
    EXPECT_TRUE(IsOpen(HomeView::kClassName));
    EXPECT_TRUE(CreateGuideShown());
    for (const char* name : {"SignInView", "NoticesView", "RewardBagView"}) EXPECT_FALSE(IsOpen(name)) << name;

    // Wednesday: Tuesday was missed.
    NewProcess(2025, 3, 5, 9);
    Boot();
    // The hooks are put in again after the relaunch, ahead of the first press that asks for a
    // video.
    InstallHooks();
    // The launch sets only its own flag. Wednesday is the third slot, and Tuesday's stays 0, which
    // is what later makes that day cost a video.
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,1,0,0,0,0");
    ASSERT_NE(SignIn(), nullptr);
    EXPECT_TRUE(Marked(1, "ad"));
    EXPECT_TRUE(Marked(2, "sele"));
    EXPECT_FALSE(Marked(2, "ad"));
    EXPECT_FLOAT_EQ(Hand().x, HandMark(2).x);
    ASSERT_TRUE(Capture("h1_wednesday_signin.png"));

    // Answers are used up in order: the first press is refused and the second is granted, so both
    // outcomes are seen on the same missed day.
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
    // The go button leads on to the online rewards, where the cross would have led back to home.
    ASSERT_TRUE(TapIn(NoticesView::kClassName, "panel/btnGo"));
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName));
    EXPECT_TRUE(IsOpen("OnlineRewardView"));
}

// The headless door's three runs on one folder, launch by launch: the first-run guide into the
// studio and back; two days later the sign-in with the missed day; a day after that the sign-in
// put away, the notice, and after the notice the create guide, whose spot adds a card.
TEST_F(RewardsPlayThrough, ThreeLaunchesEndWithTheNoticeFollowedByTheCreateGuide) {
    SetWallClock(2025, 3, 3, 10, 0, 0);
    Boot();
    ASSERT_TRUE(h().TapNode(View<GuideView>()->btnPot->node()));
    h().Step();
    BackHome();
    ASSERT_NE(SignIn(), nullptr);

    // The fifth is the third day counted from the first login on the third, so index 1 is the
    // missed day and index 2 is today.
    NewProcess(2025, 3, 5, 10);
    Boot();
    ASSERT_NE(SignIn(), nullptr);
    EXPECT_TRUE(Marked(1, "ad"));
    EXPECT_TRUE(Marked(2, "sele"));
    EXPECT_FALSE(Marked(2, "ad"));
    EXPECT_FLOAT_EQ(Hand().x, HandMark(2).x);
    EXPECT_FLOAT_EQ(Hand().y, HandMark(2).y);

    // No hooks are installed after these relaunches, as nothing below reads the video or event
    // records.
    NewProcess(2025, 3, 6, 10);
    Boot();
    ASSERT_NE(SignIn(), nullptr);
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    ASSERT_TRUE(IsOpen(NoticesView::kClassName));
    EXPECT_FALSE(IsOpen(GuideView::kClassName)) << "no hand over the notice";
    ASSERT_TRUE(TapIn(NoticesView::kClassName, "panel/btnClose"));
    h().Step();
    ASSERT_TRUE(CreateGuideShown());
    ASSERT_TRUE(Capture("three_launches_create_guide.png"));
    ASSERT_TRUE(h().TapNode(View<GuideView>()->btnPot->node()));
    h().Step();
    // The first card already exists, so the card added through the guide gets id 2 while the count
    // of added cards goes from 0 to 1.
    EXPECT_EQ(Storage::createRoleCount(), 1);
    EXPECT_EQ(Storage::MaxRoleEditID(), 2);
    EXPECT_FALSE(IsOpen(GuideView::kClassName));
}

// What follows when the day's offers are put away over home, by how they are put away.
TEST_F(RewardsPlayThrough, TheCreateGuideFollowsTheDaysOffersOnlyBackOnHome) {
    // The ways to leave the offers. The last one is a sign-in closed when no notice follows it.
    enum class Leave { NoticeClose, NoticeGo, SignInWithNoNotice };
    struct Case {
        const char* name;
        Leave leave;
        // Cards added before the launch. The table tries 0, 1 and 2 because the guide still shows
        // at 1 and stops at 2.
        int createRoleCount;
        bool guide;
    };
    const Case cases[] = {
        {"the notice's cross, no card added yet", Leave::NoticeClose, 0, true},
        {"the notice's cross, one card added", Leave::NoticeClose, 1, true},
        {"the notice's cross, two cards added", Leave::NoticeClose, 2, false},
        {"the notice's go: the online rewards, no hand over them", Leave::NoticeGo, 0, false},
        {"the sign-in with every set owned (no notice)", Leave::SignInWithNoNotice, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewProcess(2025, 3, 4, 10);
        // The store is opened and emptied before seeding, so nothing from the previous case leaks
        // in, and seeding ends before Boot so that the launch starts from these values.
        OpenStore();
        eng::Prefs::DeleteAll();
        Storage::GuideStep(1);
        Storage::FirstLoginTime("2025-03-03 10:00:00");
        Storage::createRoleCount(c.createRoleCount);
        // Owning every piece of every online set is what keeps the notice away, so this case goes
        // straight from the sign-in to home.
        if (c.leave == Leave::SignInWithNoNotice)
            if (auto table = OnlineRewardConfig::Load())
                for (const auto& row : table->data_cache)
                    for (std::int32_t id : row.ListContainID) Storage::SetItemUnlockForever(id);
        Boot();
        InstallHooks();
        ASSERT_NE(SignIn(), nullptr);
        ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
        h().Step();
        // This has to hold before the next tap, which needs the notice open in every case but the
        // last.
        ASSERT_EQ(IsOpen(NoticesView::kClassName), c.leave != Leave::SignInWithNoNotice);
        if (c.leave != Leave::SignInWithNoNotice) {
            ASSERT_TRUE(TapIn(NoticesView::kClassName, c.leave == Leave::NoticeGo ? "panel/btnGo" : "panel/btnClose"));
            h().Step();
        }
        EXPECT_EQ(IsOpen(OnlineRewardView::kClassName), c.leave == Leave::NoticeGo);
        EXPECT_EQ(IsOpen(GuideView::kClassName), c.guide);
        if (c.guide) EXPECT_TRUE(CreateGuideShown());
    }
}

TEST_F(RewardsPlayThrough, H6_DayNineEverythingComplete) {
    // With the first login on 3 March as day one, 11 March is day nine, past the seven slots of
    // the week.
    SetWallClock(2025, 3, 11, 10, 0, 0);
    OpenStore();
    Storage::GuideStep(1);
    Storage::createRoleCount(2);
    Storage::FirstLoginTime("2025-03-03 10:00:00");
    // Days 1, 3 and 4 were played but only day 1 was collected. That leaves days 3 and 4 free to
    // take and day 2 to be had through a video.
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
    // The loop starts at index 1 because day 1 is already collected. Either mark will do, as it
    // depends on whether that day was played.
    for (int d = 1; d < 7; ++d) EXPECT_TRUE(Marked(d, "sele") || Marked(d, "ad")) << "day " << d + 1 << " has arrived";
    for (int d : {2, 3}) {
        ASSERT_TRUE(h().TapNode(SignIn()->dayItems[d]->node()));
        h().Step();
        EXPECT_TRUE(videosAsked.empty()) << "day " << d + 1;
        EXPECT_EQ(BagItem(), Storage::RewardsIDArr[d]);
        TapBagWhenItMayClose();
    }
    // Day 2 was not played, so it asks for a video even this late. Only the request is checked
    // here, not the reward.
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[1]->node()));
    h().Step();
    ASSERT_EQ(videosAsked.size(), 1u);
    EXPECT_EQ(videosAsked[0], "补签奖励day2");
    ASSERT_TRUE(TapIn(SignInView::kClassName, "panel/btnClose"));
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName)) << "with every set complete the notice has nothing to offer";
    NewProcess(2025, 3, 12, 10);
    Boot();
    // Day ten is accepted with or without a sign-in. If one is up it is closed, since closing it
    // is the moment at which a notice would appear.
    if (SignInView* v = SignIn()) {
        ASSERT_TRUE(h().TapNode(v->btnClose->node()));
    }
    h().Step();
    EXPECT_FALSE(IsOpen(NoticesView::kClassName)) << "nor on a later day";
}

TEST_F(RewardsPlayThrough, H2_AcrossMidnightAndAClockSetBack) {
    SetWallClock(2025, 3, 3, 23, 50, 0);
    QuietHome();
    Boot();
    UseSetTable(false, false, {600, 600, 900});
    // StoredStart and StartAt number the sets from 1, while sets, Cell and Owned number them from
    // 0.
    StartAt(1, Utils::GetCurDateTimep());
    // 599 of the first set's 600 seconds have passed, so one is left. The stepped 1.05 seconds
    // give the menu time to refresh and do not move the wall clock, or the text would not read
    // 00:01.
    SetWallClock(2025, 3, 3, 23, 59, 59);
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), "00:01");
    SetWallClock(2025, 3, 4, 0, 0, 0);
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), LanguageConfig::GetTextOrEmpty("10004"));
    EXPECT_TRUE(RedDot());

    // Still running at 00:03: into the studio and back, and home offers Tuesday's sign-in.
    SetWallClock(2025, 3, 4, 0, 3, 0);
    ASSERT_TRUE(TapIn("HomeView", "btnStart"));
    h().Step();
    BackHome();
    // The first three characters are the flags of days one and two: passing midnight in a running
    // game marks Tuesday once home opens again.
    EXPECT_EQ(Storage::SevenDayIsLogin().substr(0, 3), "1,1");
    ASSERT_NE(SignIn(), nullptr);
    ASSERT_TRUE(h().TapNode(SignIn()->dayItems[1]->node()));
    h().Step();
    EXPECT_TRUE(videosAsked.empty());
    EXPECT_EQ(BagItem(), 10600261);
    TapBagWhenItMayClose();
    CloseDailyOffers();

    ASSERT_TRUE(OpenRewards());
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    ASSERT_TRUE(PressSet(0));
    EXPECT_EQ(Owned(0), 2);
    const std::int64_t tue0003 = Utils::GetCurDateTimep();
    // The first claim gives two of the four pieces and starts the same set's wait again from the
    // moment of the claim.
    EXPECT_EQ(StoredStart(1), tue0003);
    DismissBox();

    // The clock goes back to Monday 22:00: the wait starts again from there, never 02:13:00.
    SetWallClock(2025, 3, 3, 22, 0, 0);
    h().StepSeconds(1.05f);
    EXPECT_EQ(StoredStart(1), Utils::GetCurDateTimep());
    EXPECT_EQ(MenuText(), "10:00");
    EXPECT_EQ(Cell(0)->txtTips->text(), LanguageConfig::Get_TextFormat("10023", {"10:00", "2"}));
    eng::WallClock::AdvanceSeconds(1);
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), "09:59");
    EXPECT_EQ(Cell(0)->txtTips->text(), LanguageConfig::Get_TextFormat("10023", {"09:59", "2"}));

    // Counted from the new start at Monday 22:00, two hours and twenty minutes have gone by, well
    // over the 600 seconds, so the second half is ready.
    SetWallClock(2025, 3, 4, 0, 20, 0);
    h().StepSeconds(1.05f);
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    ASSERT_TRUE(PressSet(0));
    EXPECT_EQ(Owned(0), 4);
    EXPECT_EQ(StoredStart(2), Utils::GetCurDateTimep()) << "completing A starts B";
}

TEST_F(RewardsPlayThrough, H3_H4_TheOnlineChainOverTwoDaysAndTheSetReveal) {
    SetWallClock(2025, 3, 10, 10, 0, 0);
    QuietHome();
    Boot();
    UseSetTable();
    // Starting 30 seconds in the past leaves 270 of the 300 seconds, hence 04:30.
    StartAt(1, Utils::GetCurDateTimep() - 30);
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), "04:30");
    ASSERT_TRUE(OpenRewards());
    EXPECT_EQ(Cell(0)->txtTips->text(), LanguageConfig::Get_TextFormat("10023", {"04:30", "2"}));
    for (int s : {1, 2}) EXPECT_EQ(Cell(s)->txtTips->text(), LanguageConfig::Get_TextFormat("10024", {"2"}));
    EXPECT_TRUE(Cell(0)->Items()[0]->waitSelectionEff->activeSelf());
    EXPECT_TRUE(Cell(0)->Items()[1]->waitSelectionEff->activeSelf());

    // The wait is still running, so this press needs a video. It gives two pieces and sets the
    // start to now, just as a claim after the wait does.
    videoAnswers = {true};
    ASSERT_TRUE(PressSet(0));
    EXPECT_EQ(Owned(0), 2);
    EXPECT_EQ(StoredStart(1), Utils::GetCurDateTimep());
    DismissBox();
    EXPECT_FALSE(Rewards()->theBoxAni->activeSelf());

    eng::WallClock::AdvanceSeconds(300);
    h().StepSeconds(1.05f);
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    EXPECT_EQ(Cell(0)->txtTips->text(), LanguageConfig::GetTextOrEmpty("10081"));
    EXPECT_TRUE(RedDot());
    ASSERT_TRUE(PressSet(0));
    EXPECT_EQ(Owned(0), 4);
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
    EXPECT_EQ(StoredStart(2), Utils::GetCurDateTimep());
    // The list is compared whole, so it also shows that the earlier claim by video added no
    // interstitial.
    EXPECT_EQ(interstitials, std::vector<std::string>{"6:1"});
    DismissBox();

    videoAnswers = {true};
    ASSERT_TRUE(PressSet(2));
    EXPECT_EQ(Owned(2), 2);
    // -1 is the stored start of a set whose countdown has not begun.
    EXPECT_EQ(StoredStart(3), -1) << "items taken early start no countdown";
    DismissBox();

    // A day later: B's wait passed while the game was closed.
    NewProcess(2025, 3, 11, 10);
    Boot();
    InstallHooks();
    // The set table is put in place again after the relaunch. B's start was stored a full day
    // earlier, so its wait is long over.
    UseSetTable(false, true);
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), LanguageConfig::GetTextOrEmpty("10004"));
    EXPECT_TRUE(RedDot());
    CloseDailyOffers();
    ASSERT_TRUE(OpenRewards());
    EXPECT_EQ(Cell(1)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    ASSERT_TRUE(PressSet(1));
    EXPECT_EQ(Owned(1), 2);
    // Kept to show further down that completing B on the reveal leaves this start as it was.
    const std::int64_t bStart = Utils::GetCurDateTimep();
    EXPECT_EQ(StoredStart(2), bStart);

    // The card box's try-on: the reveal on the selected card.
    const std::int32_t card = Storage::CurSelectRoleEditID();
    // The outfit is noted before the try-on, so that the video presses can be shown to leave the
    // card's clothes alone.
    const auto stored = Storage::GetRoleEditData(card)->RoleData->dicBodyID;
    h().StepSeconds(1.3f);
    ASSERT_TRUE(h().TapNode(Rewards()->btnTry->node()));
    h().StepSeconds(OnlineRewardView::kRevealDelay + 0.05f);
    GetTheSet* reveal = Rewards()->Reveal();
    ASSERT_TRUE(reveal && Rewards()->GetTheSetView->activeSelf());
    EXPECT_EQ(reveal->editRoleId, card);
    // The first two effects are on for the two pieces of B owned so far, and the third is off.
    EXPECT_TRUE(reveal->effectitems[0]->activeSelf() && reveal->effectitems[1]->activeSelf());
    EXPECT_FALSE(reveal->effectitems[2]->activeSelf());
    EXPECT_TRUE(reveal->iconAd->activeSelf());
    // The reveal's opening clip, its delay and a small margin are waited out before the button is
    // pressed. Later presses add kBackDelay on top.
    const float settle = reveal->animEffect->FirstClipLength() + GetTheSet::kOpenDelay + 0.05f;
    h().StepSeconds(settle);
    // One answer for each video press: B goes from 2 to 4 pieces, then to all 5. The third press
    // finds nothing left to unlock and dresses the card instead.
    videoAnswers = {true, true};
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    EXPECT_EQ(Owned(1), 4);
    EXPECT_EQ(Storage::GetRoleEditData(card)->RoleData->dicBodyID, stored) << "a video on the reveal only unlocks";
    h().StepSeconds(GetTheSet::kBackDelay + settle);
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    EXPECT_EQ(Owned(1), 5);
    EXPECT_EQ(reveal->textBtnDress->text(), LanguageConfig::GetTextOrEmpty("10077"));
    EXPECT_EQ(StoredStart(3), -1) << "B was completed on the reveal: C gets no countdown";
    EXPECT_EQ(StoredStart(2), bStart);
    h().StepSeconds(GetTheSet::kBackDelay + settle);
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    EXPECT_FALSE(IsOpen(OnlineRewardView::kClassName));
    EXPECT_FALSE(IsOpen("HomeView"));
    ASSERT_TRUE(LastEditorRecord());
    EXPECT_EQ(LastEditorRecord()->ID, card);
    const DressConfig* dress = Global::GetData<DressConfig>();
    const auto worn = Storage::GetRoleEditData(card)->RoleData->dicBodyID;
    // Each piece is looked up under its own GoodsTy. An empty slot gives 0, which matches no piece
    // and fails the check.
    for (std::int32_t item : sets[1]) EXPECT_EQ(worn.Get(dress->GetDataByID(item)->GoodsTy, 0), item);

    // Back home: C is open and was never started, so it is ready at once.
    BackHome();
    CloseDailyOffers();
    h().StepSeconds(1.05f);
    EXPECT_EQ(MenuText(), LanguageConfig::GetTextOrEmpty("10004"));
    EXPECT_TRUE(RedDot());
    ASSERT_TRUE(OpenRewards());
    EXPECT_EQ(Cell(2)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    // Cleared so that the comparison below sees only what this claim adds.
    interstitials.clear();
    ASSERT_TRUE(PressSet(2));
    EXPECT_EQ(Owned(2), 4);
    EXPECT_EQ(interstitials, std::vector<std::string>{"6:1"});
    DismissBox();
    h().StepSeconds(1.05f);
    EXPECT_FALSE(View<MenuView>()->txtOnlineRewardTime->node().activeSelf()) << "every set complete: no countdown";

    // A's wear button: the default character wearing A, on the selected card.
    ASSERT_TRUE(PressSet(0));
    EXPECT_FALSE(IsOpen(OnlineRewardView::kClassName));
    EXPECT_FALSE(IsOpen("HomeView"));
    EXPECT_EQ(LastEditorRecord()->ID, card);
    // The expected outfit is the reset body with A's pieces laid over it by GoodsTy. Comparing the
    // whole dictionary also shows that wearing A replaced the outfit with B that the card had on,
    // rather than adding to it.
    RoleBodyData fresh;
    fresh.ResetData();
    for (std::int32_t item : sets[0]) fresh.dicBodyID[dress->GetDataByID(item)->GoodsTy] = item;
    EXPECT_EQ(Storage::GetRoleEditData(card)->RoleData->dicBodyID, fresh.dicBodyID);
}

}  // namespace
