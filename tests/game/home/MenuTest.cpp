/*
 * Runs the booted game and checks what the home menu makes of it: which parts show for the screen
 * in front, how login days become seven stored flags, and what the online-reward label and red dot
 * say. A test prepares storage and the clock, boots, then changes screens, stored values or time,
 * steps where a timer or refresh is involved, and compares. Two kinds of time are in play:
 * stepping runs frames and timers, while only the wall clock decides how long a reward has waited.
 * The countdown fixture builds on the menu fixture, so both read the same menu view.
 */
#include "engine/core/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/home/CurrencyBar.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/OnlineRewardClock.hpp"
#include "game/shell/Utils.hpp"
#include "tests/game/home/HomeFixture.hpp"

namespace {

class MenuTest : public HomeTest {
protected:
    // Looked up anew on each call, so a helper reads the menu that is open at that moment; the
    // helpers below use the result unchecked and need a booted game.
    MenuView* Menu() { return View<MenuView>(); }
    // A null reference counts as not shown. The test is activeSelf, so a part that is switched on
    // under a hidden parent still counts as shown.
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->node().activeSelf(); }
    static bool Shown(const eng::Ref<eng::Node>& n) { return n && n->activeSelf(); }
    // Joins the names of the shown parts with single spaces, in the fixed order of the calls
    // below. Expected strings must keep that order: "online top" can match, "top online" cannot.
    std::string Parts() {
        MenuView* m = Menu();
        std::string s;
        auto add = [&](const char* name, bool on) {
            if (on) s += std::string(s.empty() ? "" : " ") + name;
        };
        add("setting", Shown(m->btnSetting));
        add("gallery", Shown(m->btnGallery));
        add("signin", Shown(m->btnSignIn));
        add("online", Shown(m->btnOnlineReward));
        add("rank", Shown(m->btnRank));
        add("head", Shown(m->btnHead));
        add("bottom", Shown(m->goBottomBar));
        add("top", Shown(m->goTopBar));
        // The bar's look: its background and the head picture, which the empty bar goes without.
        add("background", Shown(m->imgBar0));
        add("picture", Shown(m->imgHead));
        return s;
    }
};

TEST_F(MenuTest, PartsFollowTheScreenInFront) {
    QuietHome();
    Boot();
    ASSERT_NE(Menu(), nullptr);
    const auto& gallery = Menu()->btnGallery;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* parts;
    };
    // The steps build on each other: the editor step closes the home view, the next opens a pop-up
    // over that editor, and the last closes both. Reordering or dropping one changes what the
    // later ones start from.
    const Step steps[] = {
        {"home", [] {}, "setting gallery signin online top background picture"},
        {"a pop-up over home", [] { Global::VM->OpenView("SettingView"); }, "top"},
        {"the pop-up closed", [] { Global::VM->CloseView("SettingView"); }, "setting gallery signin online top background picture"},
        {"the editor", [] {
             Global::VM->CloseView("HomeView");
             Global::VM->OpenView("DressUpView");
         },
         "online top"},
        {"a pop-up over the editor", [] { Global::VM->OpenView("GalleryView"); }, "top"},
        {"back home", [] {
             Global::VM->CloseView("GalleryView");
             Global::VM->CloseView("DressUpView");
             Global::VM->OpenView("HomeView");
         },
         "setting gallery signin online top background picture"},
    };
    for (const auto& s : steps) {
        s.act();
        // The menu is read one step after the screens change, not straight after the call.
        h().Step();
        EXPECT_EQ(Parts(), s.parts) << s.what;
        if (std::string(s.what) == "the editor") {
            // In the editor the reward button sits where that screen's marker is. World positions
            // are compared because the two nodes belong to different views, and half a unit is
            // left for rounding.
            const eng::Vec2 at = Menu()->btnOnlineReward->node().WorldPosition();
            const eng::Vec2 marker = Screen("DressUpView")->node().Find("BtnOnlineGiftPos")->WorldPosition();
            EXPECT_NEAR(at.x, marker.x, 0.5f) << "at the editor's marker";
            EXPECT_NEAR(at.y, marker.y, 0.5f);
        }
        if (std::string(s.what) == "a pop-up over home") {
            h().StepSeconds(0.5f);
            ASSERT_TRUE(Capture("menu_over_popup.png"));
        }
    }
    // Back home the button must be exactly at the x the menu remembers as initial; a leftover from
    // the editor's marker would show here.
    EXPECT_EQ(Menu()->btnOnlineReward->node().rect.anchoredPosition.x, Menu()->btnOnlineRewardInitPos.x);
    (void)gallery;
    for (auto& [type, bar] : Menu()->_dicCurrency) EXPECT_FALSE(bar->node().activeSelf()) << "every screen gets no currency";
}

TEST_F(MenuTest, LoginDayIsMarkedOnDaysOneToSevenOnly) {
    for (int day = 1; day <= 9; ++day) {
        SCOPED_TRACE(day);
        // Day 1 is 5 March, the date of the first login below, so day 9 falls on 13 March. Every
        // round starts a new process with emptied prefs, so the flags come from one boot alone and
        // not from earlier rounds.
        NewProcess(2026, 3, 4 + day);
        OpenStore();
        eng::Prefs::DeleteAll();
        Storage::GuideStep(1);
        Storage::createRoleCount(2);
        // Stored ahead of Boot, because the boot counts the login day from it.
        Storage::FirstLoginTime("2026-03-05 09:30:00");
        Boot();
        std::string expected;
        // Day 3 gives "0,0,1,0,0,0,0". On days 8 and 9 no index matches, which leaves seven zeros.
        for (int i = 0; i < 7; ++i) expected += std::string(i ? "," : "") + (i == day - 1 ? "1" : "0");
        if (day > 7) expected = "0,0,0,0,0,0,0";
        EXPECT_EQ(MenuView::ReadLoginFlags().size(), 7u);
        std::string stored = Storage::SevenDayIsLogin();
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(MenuTest, GarbledOrShortFlagsAreRepairedToSevenWhenMarking) {
    struct Case {
        const char* stored;
        int index;
        const char* after;
    };
    // Marking first brings the text to seven flags: "1,0" is filled up with zeros before flag 3 is
    // set. In the third row the empty entry becomes 0, the eighth and ninth entries are dropped,
    // and the unreadable second one is then marked by index 1.
    const Case cases[] = {
        {"0,0,0,0,0,0,0", 2, "0,0,1,0,0,0,0"},
        {"1,0", 3, "1,0,0,1,0,0,0"},
        {"1,x,1,,0,0,0,1,1", 1, "1,1,1,0,0,0,0"},
        {"garbage", 0, "1,0,0,0,0,0,0"},
        {"1,1,0,0,0,0,0", 7, "1,1,0,0,0,0,0"},   // out of range: nothing stored
        {"1,1,0,0,0,0,0", -1, "1,1,0,0,0,0,0"},
    };
    OpenStore();
    for (const auto& c : cases) {
        Storage::SevenDayIsLogin(c.stored);
        MenuView::SaveIsLoginData(c.index);
        EXPECT_EQ(Storage::SevenDayIsLogin(), c.after) << c.stored << " @" << c.index;
    }
}

TEST_F(MenuTest, AGameLeftRunningPastMidnightMarksTheNewDayWhenHomeOpens) {
    // One minute before midnight on the first login day, so the boot marks day 1.
    SetWallClock(2026, 3, 5, 23, 59, 0);
    QuietHome();
    Storage::FirstLoginTime("2026-03-05 09:00:00");
    Boot();
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,0,0,0,0,0");
    eng::WallClock::AdvanceSeconds(120);  // 00:01 the next day, still running
    h().Step(60);
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,0,0,0,0,0,0") << "nothing marks a day by itself";
    // Reopening home does the marking. The flags are checked without a step in between, so it has
    // to happen within OpenView.
    Global::VM->CloseView("HomeView");
    Global::VM->OpenView("HomeView");
    EXPECT_EQ(Storage::SevenDayIsLogin(), "1,1,0,0,0,0,0");
}

class CountdownTest : public MenuTest {
protected:
    // Points into the config's own cache, so the pointer is good only while that table stays
    // loaded and unchanged. Null when the table is absent or empty.
    const OnlineRewardData* FirstSet() {
        auto* table = Global::GetData<OnlineRewardConfig>();
        return table && !table->data_cache.empty() ? &table->data_cache.front() : nullptr;
    }
    // Despite its name, UnlockTime holds the moment the wait began, not the moment it ends; -1
    // stands for never started.
    void StoreStart(std::int32_t set, std::int64_t unlockTime) {
        OnlineRewardItemData r;
        r.ActID = set;
        r.UnlockTime = unlockTime;
        Storage::SetOnlineReward(r);
    }
    /// One tick of the one-second timer.
    void Tick() { h().StepSeconds(1.f); }
    std::string Label() { return Menu()->txtOnlineRewardTime->text(); }
    bool LabelShown() { return Menu()->txtOnlineRewardTime->node().activeSelf(); }
    bool Dot() { return Menu()->reddot->activeSelf(); }
};

TEST_F(CountdownTest, TextFollowsTheFirstIncompleteSet) {
    QuietHome();
    Boot();
    const OnlineRewardData* set = FirstSet();
    ASSERT_NE(set, nullptr);
    // The "61 s left" case starts at now - wait + 61, which lies in the past only if the wait is
    // longer than 61 seconds.
    ASSERT_GT(set->EachCountDownTime, 61);
    // Taken once for the whole table: stepping does not move the wall clock, so the value still
    // holds in the last case.
    const std::int64_t now = Utils::GetCurDateTimep();
    const std::int64_t wait = set->EachCountDownTime;
    const std::string claim = LanguageConfig::GetTextOrEmpty("10004");
    struct Case {
        const char* what;
        std::int64_t start;
        std::string text;
        bool dot;
        std::int64_t storedAfter;
    };
    // What is left is start + wait - now. At 61 the label reads 01:01; at zero or below it turns
    // into the claim text with the dot. A start in the future is rewritten to now, and the full
    // wait shows again.
    const Case cases[] = {
        {"never started", -1, claim, true, -1},
        {"long past", now - wait - 500, claim, true, now - wait - 500},
        {"exactly the wait", now - wait, claim, true, now - wait},
        {"61 s left", now - wait + 61, "01:01", false, now - wait + 61},
        {"clock set back", now + 500, Utils::FormatTimep(wait), false, now},
    };
    for (const auto& c : cases) {
        StoreStart(set->ID, c.start);
        Tick();
        EXPECT_TRUE(LabelShown()) << c.what;
        EXPECT_EQ(Label(), c.text) << c.what;
        EXPECT_EQ(Dot(), c.dot) << c.what;
        EXPECT_EQ(Storage::GetOnlineReward(set->ID)->UnlockTime, c.storedAfter) << c.what;
        if (std::string(c.what) == "61 s left") {
            ASSERT_TRUE(Capture("menu_countdown.png"));
        }
        if (std::string(c.what) == "long past") {
            ASSERT_TRUE(Capture("menu_ready_reddot.png"));
        }
    }
    // Counting down a live second at a time.
    StoreStart(set->ID, now - wait + 3);
    Tick();
    EXPECT_EQ(Label(), "00:03");
    // The label needs both: the wall clock to move a second, and then a timer tick to redraw it.
    eng::WallClock::AdvanceSeconds(1);
    Tick();
    EXPECT_EQ(Label(), "00:02");

    // Unlocking all items of all rows leaves no incomplete set; the clock reports that as set 0
    // and the label hides instead of offering a claim.
    for (const auto& row : Global::GetData<OnlineRewardConfig>()->data_cache)
        for (std::int32_t id : row.ListContainID) Storage::SetItemUnlockForever(id);
    Tick();
    EXPECT_FALSE(LabelShown()) << "all sets complete";
    EXPECT_FALSE(Dot());
    EXPECT_EQ(OnlineRewardClock::FirstIncompleteSet(), 0);
    EXPECT_TRUE(HomeView::isGetAllOnlineGift());
}

}  // namespace
