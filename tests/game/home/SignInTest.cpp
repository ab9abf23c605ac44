/*
 * Checks the seven-day sign-in: which days can be claimed, which need a video, what a claim grants
 * and how stored flags are repaired. A test boots on a chosen day, writes the login and taken
 * flags as comma-separated strings, and opens the screen through the menu. It then presses a day
 * and compares storage with the videos and events recorded by the hooks of RewardsTest. The flags
 * have to be written before the opening, because opening marks today's login and repairs damaged
 * strings.
 */
#include "engine/core/Log.hpp"
#include "engine/ui/Animation.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/data/Storage.hpp"
#include "game/home/DayItem.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/SignInView.hpp"
#include "game/widgets/GuideView.hpp"
#include "tests/game/home/RewardsFixture.hpp"

namespace {

class SignInTest : public RewardsTest {
protected:
    /// Opens the sign-in as the menu's button does.
    SignInView* OpenSignIn() {
        // A bag, guide or notice left by an earlier claim is closed first, along with the sign-in
        // itself, so repeated calls start from the bare menu.
        CloseRewardScreens();
        MenuView* menu = View<MenuView>();
        if (!menu || !menu->btnSignIn || !h().TapNode(menu->btnSignIn->node())) return nullptr;
        h().StepSeconds(0.1f);
        auto* view = View<SignInView>();
        return view && IsOpen(SignInView::kClassName) ? view : nullptr;
    }
    // A mark whose node is missing counts as not shown, so a false result does not prove that the
    // node exists.
    bool Shown(SignInView* v, int day, const char* mark) {
        eng::Node* n = v->dayItems[day]->node().Find(mark);
        return n && n->activeSelf();
    }
    /// "sele"/"received" of a day (day 7: its first box).
    bool Mark(SignInView* v, int day, const char* mark) {
        // Days are zero-based here, so 6 is day 7, whose marks sit one level deeper, under "box1".
        return day == 6 ? Shown(v, day, fmt::format("box1/{}", mark).c_str()) : Shown(v, day, mark);
    }
    RewardBagView* OpenBag() { return IsOpen(RewardBagView::kClassName) ? View<RewardBagView>() : nullptr; }
};

TEST_F(SignInTest, ClaimsByDayLoginTakenAndVideo) {
    // The day is counted from 1 but the press from 0, so press 2 is day 3. A bag of 0 means no
    // dress is expected in a reward bag, and an empty eventName means no event may be sent.
    struct Case {
        int day;
        const char *login, *taken;
        int press;
        int video;  // -1: none queued, 0 refused, 1 granted
        const char *loginAfter, *takenAfter, *videoAsked;
        std::int32_t bag;
        const char* eventName;
    };
    // An arrived day with login flag 1 is claimed directly; with 0 it was missed and costs a
    // video. On day 5 with logins 1,1,0,1,1, press 3 is granted at once, while press 2 asks for
    // "补签奖励day3" and sets the taken flag if the video is granted. The login flag of a missed day
    // stays 0 even then.
    const Case cases[] = {
        {1, "1,0,0,0,0,0,0", "0,0,0,0,0,0,0", 0, -1, "1,0,0,0,0,0,0", "1,0,0,0,0,0,0", "", 10300641, "第几天=1"},
        {5, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", 2, 0, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", "补签奖励day3", 0, ""},
        {5, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", 2, 1, "1,1,0,1,1,0,0", "1,1,1,0,0,0,0", "补签奖励day3", 10600271, "第几天=3"},
        {5, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", 3, -1, "1,1,0,1,1,0,0", "1,1,0,1,0,0,0", "", 11500081, "第几天=4"},
        {5, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", 5, -1, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", "", 0, ""},  // not arrived
        {5, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", 0, -1, "1,1,0,1,1,0,0", "1,1,0,0,0,0,0", "", 0, ""},  // taken
        // Today not marked yet (the game ran past midnight): opening the sign-in marks it.
        {3, "1,0,0,0,0,0,0", "1,0,0,0,0,0,0", 2, -1, "1,0,1,0,0,0,0", "1,0,1,0,0,0,0", "", 10600271, "第几天=3"},
        // Day nine: every day has arrived and nothing more is marked.
        {9, "1,0,1,1,0,0,0", "1,0,0,0,0,0,0", 1, 1, "1,0,1,1,0,0,0", "1,1,0,0,0,0,0", "补签奖励day2", 10600261, "第几天=2"},
        {9, "1,0,1,1,0,0,0", "1,0,0,0,0,0,0", 3, -1, "1,0,1,1,0,0,0", "1,0,0,1,0,0,0", "", 11500081, "第几天=4"},
        {8, "1,1,1,1,1,1,1", "1,1,1,1,1,1,0", 6, -1, "1,1,1,1,1,1,1", "1,1,1,1,1,1,1", "", 0, "第几天=7"},
    };
    BootOnDay(1);
    const std::int64_t firstDay = Utils::GetCurDateTimep();
    for (const auto& c : cases) {
        const std::string label = fmt::format("day {} press {} video {}", c.day, c.press, c.video);
        // The clock stays put and the first login moves back instead: for day 5 it lies 4 * 86400
        // = 345600 seconds before now.
        Storage::FirstLoginTime(Utils::FormatDateTime(firstDay - std::int64_t(c.day - 1) * 86400));
        Storage::SevenDayIsLogin(c.login);
        Storage::SevenDayIsSignIn(c.taken);
        SignInView* v = OpenSignIn();
        ASSERT_NE(v, nullptr) << label;
        EXPECT_EQ(v->currSignInDayIndex, c.day) << label;
        // The hooks append to these lists and an answer leaves the queue only when a video is
        // asked, so leftovers would spill into the next row.
        videosAsked.clear();
        events.clear();
        videoAnswers.clear();
        if (c.video >= 0) videoAnswers.push_back(c.video == 1);
        // Starts after the opening, so it holds lines logged by the press and not by the screen
        // coming up.
        eng::LogCapture log;
        ASSERT_TRUE(h().TapNode(v->dayItems[c.press]->node())) << label;
        h().Step();
        EXPECT_EQ(Storage::SevenDayIsLogin(), c.loginAfter) << label;
        EXPECT_EQ(Storage::SevenDayIsSignIn(), c.takenAfter) << label;
        EXPECT_EQ(videosAsked.empty() ? "" : videosAsked.front(), c.videoAsked) << label;
        RewardBagView* bag = OpenBag();
        // No bag and a bag without data both read as 0, which also covers day 7: its reward comes
        // in the card box.
        EXPECT_EQ(bag && bag->Data() ? bag->Data()->dressID : 0, c.bag) << label;
        if (c.bag) {
            EXPECT_TRUE(Storage::GetIsItemUnlock(c.bag)) << label;
        }
        if (*c.eventName) {
            ASSERT_EQ(events.size(), 1u) << label;
            EXPECT_EQ(events[0].first, "ActivityGet");
            EXPECT_EQ(Pair(events[0].second, "id"), "签到");
            EXPECT_EQ(Pair(events[0].second, "name"), c.eventName) << label;
            EXPECT_EQ(events[0].second.front().first, "g_total_coin");
            EXPECT_EQ(events[0].second.back().first, "install_version");
            EXPECT_TRUE(Mark(v, c.press, "received")) << label;
        } else {
            EXPECT_TRUE(events.empty()) << label;
        }
        // Flags are one character with a comma between, so the flag of press 2 is at index 4.
        // Press 5 on day 5 is ignored because 5 >= 5: the sixth day has not come. A refused video
        // is not an ignored press, so its log is left unchecked.
        const bool ignored = c.press >= c.day || c.taken[c.press * 2] == '1';
        if (ignored) {
            EXPECT_FALSE(log.Contains("点击的是哪个签到按钮")) << label << ": a day that cannot be claimed says nothing";
        }
        if (c.press == 6) {
            for (std::int32_t id : Storage::RewardsIDArrDay7) EXPECT_TRUE(Storage::GetIsItemUnlock(id));
            EXPECT_TRUE(v->theBoxAni->activeSelf()) << "day 7 shows its card box";
        }
    }
}

TEST_F(SignInTest, MarksShowArrivedMissedAndTakenDaysAndTheHandPointsAtTheLatest) {
    BootOnDay(5);
    Storage::SevenDayIsLogin("1,1,0,1,1,0,0");
    Storage::SevenDayIsSignIn("1,1,0,0,0,0,0");
    SignInView* v = OpenSignIn();
    ASSERT_NE(v, nullptr);
    //                         day:  1      2      3      4      5      6      7
    const bool received[7] = {true, true, false, false, false, false, false};
    // Selected means arrived and not yet taken: days 3, 4 and 5. Of these only day 3 has login
    // flag 0, so it alone carries the video mark.
    const bool sele[7] = {false, false, true, true, true, false, false};
    const bool ad[7] = {false, false, true, false, false, false, false};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(Mark(v, d, "received"), received[d]) << d;
        EXPECT_EQ(Mark(v, d, "sele"), sele[d]) << d;
        EXPECT_EQ(Shown(v, d, "ad"), ad[d]) << d;
    }
    ASSERT_TRUE(IsOpen(GuideView::kClassName));
    auto* guide = View<GuideView>();
    ASSERT_TRUE(guide->Data() && guide->Data()->isCanThroughClick);
    // Child 4 is the marker for day 5, the latest day that can be claimed, although days 3 and 4
    // are open as well.
    const eng::Node& mark = *v->guideRectAndPos->child(4);
    EXPECT_FLOAT_EQ(guide->Data()->handNewPos.x, mark.rect.anchoredPosition.x);
    EXPECT_FLOAT_EQ(guide->Data()->handNewPos.y, mark.rect.anchoredPosition.y);
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Capture("signin_day5.png"));
}

TEST_F(SignInTest, FirstDayShowsOneClaimableDayAndClosingHandsOverToTheNotice) {
    BootOnDay(1);
    // Closing the sign-in opens the notice while this flag is set, so it is set before the screen
    // comes up.
    Storage::openGameIsShowNoticesView = true;
    SignInView* v = OpenSignIn();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Mark(v, 0, "sele"));
    for (int d = 1; d < 7; ++d) EXPECT_FALSE(Mark(v, d, "sele")) << d;
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Capture("signin_day1.png"));
    ASSERT_TRUE(h().TapNode(v->btnClose->node()));
    h().Step();
    EXPECT_FALSE(IsOpen(SignInView::kClassName));
    EXPECT_TRUE(IsOpen("NoticesView"));
}

TEST_F(SignInTest, ADoubledVideoAnswerAndFiveReopeningsGrantOnce) {
    BootOnDay(5);
    Storage::SevenDayIsLogin("1,1,0,1,1,0,0");
    Storage::SevenDayIsSignIn("1,1,0,0,0,0,0");
    // Reopening must not pile up handlers on the day buttons; if it did, one press would ask for
    // several videos.
    for (int i = 0; i < 5; ++i) ASSERT_NE(OpenSignIn(), nullptr);
    SignInView* v = View<SignInView>();
    // The hook takes one answer from the queue and calls back twice with it, so the second call
    // also says granted and must not grant again.
    videoRepeats = 2;
    videoAnswers = {true};
    ASSERT_TRUE(h().TapNode(v->dayItems[2]->node()));
    h().Step();
    EXPECT_EQ(videosAsked.size(), 1u);
    EXPECT_EQ(EventsNamed("ActivityGet"), 1);
    EXPECT_EQ(Storage::SevenDayIsSignIn(), "1,1,1,0,0,0,0");
    // The taken day ignores further presses.
    ASSERT_TRUE(h().TapNode(v->dayItems[2]->node()));
    EXPECT_EQ(videosAsked.size(), 1u);
    EXPECT_EQ(EventsNamed("ActivityGet"), 1);
}

TEST_F(SignInTest, TheDaySevenBoxIsDismissedOnlyAfterItsClip) {
    BootOnDay(7);
    Storage::SevenDayIsLogin("1,1,1,1,1,1,1");
    SignInView* v = OpenSignIn();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(h().TapNode(v->dayItems[6]->node()));
    h().Step();
    ASSERT_TRUE(v->theBoxAni->activeSelf());
    eng::Node* tips = v->theBoxAni->Find("tips");
    EXPECT_FALSE(tips->activeSelf());
    EXPECT_EQ(v->rolePartIcon1->Data()->DressID, Storage::RewardsIDArrDay7[0]);
    EXPECT_EQ(v->rolePartIcon2->Data()->DressID, Storage::RewardsIDArrDay7[1]);
    h().StepSeconds(0.3f);
    // Dismissal is refused while the clip runs. This needs a clip longer than the 0.3 s already
    // stepped.
    ASSERT_TRUE(h().TapNode(v->btnBg->node()));
    EXPECT_TRUE(v->theBoxAni->activeSelf()) << "too early: the clip is still playing";
    const float clip = v->theBoxAni->GetComponent<eng::Animator>()->FirstClipLength();
    // With the 0.3 s before it, this passes the end of the clip, when the tips appear and a press
    // closes the box.
    h().StepSeconds(clip);
    EXPECT_TRUE(tips->activeSelf());
    ASSERT_TRUE(Capture("signin_day7_box.png"));
    ASSERT_TRUE(h().TapNode(v->btnBg->node()));
    EXPECT_FALSE(v->theBoxAni->activeSelf());
    EXPECT_TRUE(Mark(v, 6, "received"));
}

TEST_F(SignInTest, GarbledFlagsAndUnreadableDatesGiveOneLineAndGrantNothingTwice) {
    BootOnDay(2);
    struct Case {
        const char *first, *taken, *takenAfter;
        int dayIndex;
        eng::LogLevel level;
    };
    const std::string today = Utils::FormatDateTime(Utils::GetCurDateTimep());
    // Taken flags end up as exactly seven: an unreadable one becomes 0, a short list is filled
    // with 0 and a long one is cut. An unreadable date gives day 0, when nothing has arrived, and
    // a date in the future gives day 1.
    const Case cases[] = {
        {"", "1,x", "1,0,0,0,0,0,0", 2, eng::LogLevel::Warn},
        {"", "1,1", "1,1,0,0,0,0,0", 2, eng::LogLevel::Warn},
        {"", "1,1,0,0,0,0,0,1,1", "1,1,0,0,0,0,0", 2, eng::LogLevel::Warn},
        {"yesterday", "0,0,0,0,0,0,0", "0,0,0,0,0,0,0", 0, eng::LogLevel::Error},
        {"9999-12-31 00:00:00", "0,0,0,0,0,0,0", "0,0,0,0,0,0,0", 1, eng::LogLevel::Warn},
    };
    const std::string dayTwo = Storage::FirstLoginTime();
    for (const auto& c : cases) {
        // A row without a date of its own goes back to day two; otherwise it would inherit the
        // date of the row before.
        Storage::FirstLoginTime(*c.first ? c.first : dayTwo.c_str());
        Storage::SevenDayIsSignIn(c.taken);
        // OpenSignIn closes the screens too, but doing it here keeps lines logged by the closing
        // out of the capture.
        CloseRewardScreens();
        eng::LogCapture log;
        SignInView* v = OpenSignIn();
        ASSERT_NE(v, nullptr) << c.taken;
        EXPECT_EQ(v->currSignInDayIndex, c.dayIndex) << c.first;
        EXPECT_EQ(Storage::SevenDayIsSignIn(), c.takenAfter) << c.taken;
        // The sum rules out a second line of the other level, and the next check settles which
        // level the single line has.
        EXPECT_EQ(log.Count(eng::LogLevel::Warn) + log.Count(eng::LogLevel::Error), 1) << c.first << " " << c.taken;
        EXPECT_EQ(log.Count(c.level), 1) << c.first << " " << c.taken;
        // The one-based day number is also the zero-based index of the first day still to come, so
        // day 0 checks all seven.
        for (int d = c.dayIndex; d < 7; ++d) EXPECT_FALSE(Mark(v, d, "sele")) << "day " << d + 1 << " has not arrived";
    }
}

}  // namespace
