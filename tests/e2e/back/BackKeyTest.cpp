// The phone's back key (Escape) on the whole game, booted headless on a data folder of its own:
// on every screen and dialog it does what that screen's back or close button does, click and all,
// or nothing; never during a mode switch, under the ad mask or an ad, twice for one dialog, or to
// the screens behind the first-run guide.
#include "engine/core/Screen.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/ads/AdvertView.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/home/SettingView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "sdk/ads/AdMediation.hpp"
#include "tests/support/GameFixture.hpp"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The screens are driven through public helpers because the table's rows are lambdas outside the
// class and reach the game through a BackKeyTest&. An ASSERT that fails inside a helper leaves
// that helper alone, so a caller that must not go on has to look at HasFatalFailure itself.
class BackKeyTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        // The clock is set before a test boots the game, so anything that depends on the day
        // starts from the same date and hour in each run.
        SetWallClock(2026, 3, 1, 9, 30, 0);
    }

    /// A fresh run up to the loading screen (the first-run guide waits on home behind it).
    void BootFirstRun() { Boot(); }
    /// Home with nothing over it: no guide, no notice, no sign-in.
    void BootQuietHome() {
        // The store is opened and given its quiet-home values ahead of Boot, so the game finds
        // them there when it starts.
        ASSERT_TRUE(eng::Prefs::Open(h().dataDir() + "/prefs.db"));
        StoreQuietHome();
        Boot();
        // Both conditions are needed, since home can already be open behind the loading screen.
        // The extra second over the fill time leaves room for the loading screen to go.
        ASSERT_TRUE(StepUntil([this] { return Open("HomeView") && !Open("LoadingView"); }, LoadingView::kFillSeconds + 1));
        h().Step();
    }
    void Studio() {
        BootQuietHome();
        ASSERT_TRUE(TapIn("HomeView", "btnStart"));
        // studio() is null until the view exists, so the null test has to come before IsReady.
        ASSERT_TRUE(StepUntil([this] { return studio() && studio()->IsReady(); }, 5));
        h().Step();
    }
    void MakeUp() {
        Studio();
        TapStudio("GoDressUp/goBar/btnMakeUp");
        // The wait outlasts the switch into make-up; the row AModeSwitchIsNotInterrupted shows
        // that it is still running 0.4 s after the same tap.
        StepSeconds(1.6f);
        ASSERT_EQ(studio()->_curPrimpType, PrimpType::MakeUp);
    }
    /// A dialog asked by a tap in the studio, popped in.
    void StudioDialog(const char* button) {
        Studio();
        TapStudio(button);
        StepSeconds(0.7f);
        ASSERT_TRUE(Open("PromptBoxView"));
    }
    void Settings() {
        BootQuietHome();
        ASSERT_TRUE(TapIn("MenuView", "goTopBar/btnSetting"));
        StepSeconds(0.3f);
        ASSERT_TRUE(Open("SettingView"));
    }

    void TapStudio(const std::string& path) {
        ASSERT_TRUE(TapIn("DressUpView", path)) << path;
        h().Step();
    }
    // Works the cell's toggle directly instead of sending a pointer, with a tap's rules: a toggle
    // that is not interactable stays as it is, and so does one already on in a group that forbids
    // switching off. Otherwise the state flips. The cell must be in the active hierarchy, so its
    // category has to be on show first.
    void TapCell(const std::string& name) {
        eng::Node* n = studio() ? studio()->node().FindDeep(name) : nullptr;
        TgItem* c = n && n->activeInHierarchy() ? n->GetComponent<TgItem>() : nullptr;
        ASSERT_TRUE(c) << name;
        eng::Toggle& t = *c->tgItem;
        if (t.interactable && !(t.isOn() && t.group() && !t.group()->allowSwitchOff)) t.SetIsOn(!t.isOn());
        h().Step();
    }
    // The condition never comes true, so the whole time is stepped through, and the result of
    // StepUntil means nothing here.
    void StepSeconds(float s) { StepUntil([] { return false; }, s); }
    bool Until(const std::function<bool()>& done, float seconds) { return StepUntil(done, seconds); }
    void Tap(const std::string& screen, const std::string& path) { ASSERT_TRUE(TapIn(screen, path)) << path; }
    ViewBase* ScreenOf(const std::string& name) const { return Screen(name); }
    /// A rewarded video asked for in the studio, its answers kept in `rewards`.
    void AskVideo() {
        // The callback holds this fixture, and an answer may come many frames after the request.
        Global::AD->ShowReward([this](bool ok) { rewards.push_back(ok); }, "随机装扮");
    }
    // One entry per answered request, in order of the answers. A request still waiting adds
    // nothing, so the size tells answered from pending.
    std::vector<bool> rewards;
    /// What the character wore before a step that must change nothing.
    decltype(RoleBodyData::dicBodyID) worn;

    DressUpView* studio() { return dynamic_cast<DressUpView*>(Screen("DressUpView")); }
    bool Open(const std::string& name) {
        // A view that exists but has another status, such as one on its way out, does not count as
        // open.
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启;
    }
    /// The screen below the menu frame that the player is on (the latest open pop-up, else the
    /// latest open normal screen), or "".
    std::string Front() {
        // Pop-ups are searched before normal screens, and each depth from its last entry back.
        // With HomeView open and PromptBoxView over it the answer is "PromptBoxView". Views at
        // other depths are passed over, which is why the first-run guide can be up while this
        // still says "HomeView".
        for (ViewDepth depth : {ViewDepth::PopUI, ViewDepth::NormalUI}) {
            const auto views = Global::VM->ViewsOn(depth);
            for (size_t i = views.size(); i-- > 0;)
                if (views[i]->GetStatu() == ViewStatu::开启) return views[i]->TypeName();
        }
        return "";
    }
    /// Click sounds playing now.
    static int Clicks() {
        // Counts entries in the play cache, so two overlapping clicks count as two. Before the
        // audio view exists the count is 0.
        int n = 0;
        if (Global::A)
            for (const auto& p : Global::A->_playCache)
                if (p && p->clip && p->clip->name() == "Audio/Click") ++n;
        return n;
    }
    /// Escape, counting the click sounds it starts.
    using GameTest::PressBack;
    int PressBackCountingClicks() {
        // The difference leaves out clicks still sounding from the taps that led here: with one
        // playing before and two after, the press made 1.
        const int before = Clicks();
        PressBack();
        return Clicks() - before;
    }
    // The raw stored text of card 1, or "" when there is none. It shows what was saved, whatever
    // the studio has on screen.
    static std::string Card() { return eng::Prefs::GetString(Storage::Key("role_edit_data") + "1", ""); }
};

// One case of the table, run in the order reach, press, check. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct BackRow {
    const char* name;
    /// Brings the game to the screen or dialog.
    std::function<void(BackKeyTest&)> reach;
    /// The press is a button's: one click sound. Without, nothing may sound.
    bool clicks;
    /// What the player sees after the press (and any closing animation).
    std::function<void(BackKeyTest&)> check;
};

// The parameter is added in a class of its own, so BackKeyTest stays a plain fixture for the
// TEST_F cases further down.
class BackKeyTable : public BackKeyTest, public ::testing::WithParamInterface<BackRow> {};

// GoogleTest finds this by argument lookup, so it must stay in BackRow's namespace. Without it a
// failing row would be printed as raw bytes.
void PrintTo(const BackRow& row, std::ostream* os) { *os << row.name; }

const BackRow kRows[] = {
    {"Loading",
     [](BackKeyTest& t) {
         t.BootFirstRun();
         t.StepSeconds(1);
         ASSERT_TRUE(t.Open("LoadingView"));
     },
     false,
     [](BackKeyTest& t) {
         EXPECT_TRUE(t.Open("LoadingView")) << "loading goes on";
         // The press must neither skip nor stall the loading: it still ends within its usual time
         // and hands over to home.
         ASSERT_TRUE(t.Until([&t] { return !t.Open("LoadingView"); }, LoadingView::kFillSeconds));
         EXPECT_EQ(t.Front(), "HomeView");
     }},
    {"HomeUnderTheFirstRunGuide",
     [](BackKeyTest& t) {
         t.BootFirstRun();
         ASSERT_TRUE(t.Until([&t] { return t.Open("GuideView"); }, LoadingView::kFillSeconds + 1));
         t.StepSeconds(0.5f);
     },
     false,
     [](BackKeyTest& t) {
         EXPECT_TRUE(t.Open("GuideView")) << "the guide waits for its tap";
         EXPECT_EQ(t.Front(), "HomeView");
     }},
    {"HomeWithNothingOpen", [](BackKeyTest& t) { t.BootQuietHome(); }, false,
     [](BackKeyTest& t) {
         EXPECT_EQ(t.Front(), "HomeView");
         // Home has no screen to go back to, and the key must not raise a question there either.
         EXPECT_FALSE(t.Open("PromptBoxView"));
     }},
    {"StudioGoesHome", [](BackKeyTest& t) { t.Studio(); }, true,
     [](BackKeyTest& t) {
         EXPECT_EQ(t.Front(), "HomeView");
         EXPECT_FALSE(t.Open("DressUpView"));
     }},
    {"StudioWithChangesAsksToSave",
     [](BackKeyTest& t) {
         t.Studio();
         // The name is put in without a tap, so the field has no focus. A focused field would take
         // the key for itself, as the last row shows, and no question would come.
         t.studio()->inputName->SetTextWithoutNotify("Mia");
     },
     true,
     [](BackKeyTest& t) {
         ASSERT_EQ(t.Front(), "PromptBoxView");
         EXPECT_TRUE(t.Open("DressUpView"));
     }},
    {"StudioWithItsControlsHiddenBringsThemBack",
     [](BackKeyTest& t) {
         t.Studio();
         t.TapStudio("goUI/goBtnList/btnHideUI");
         t.StepSeconds(0.6f);
         ASSERT_FALSE(t.studio()->goBtnList->activeSelf());
     },
     true,
     [](BackKeyTest& t) {
         // The controls come back over an animation, so their state is read after it has had time
         // to end.
         t.StepSeconds(0.6f);
         EXPECT_TRUE(t.studio()->goBtnList->activeSelf());
         EXPECT_TRUE(t.studio()->btnBack->node().activeSelf());
         EXPECT_EQ(t.Front(), "DressUpView");
     }},
    {"MakeUpReturnsToDressing", [](BackKeyTest& t) { t.MakeUp(); }, true,
     [](BackKeyTest& t) {
         t.StepSeconds(1.2f);
         EXPECT_EQ(t.studio()->_curPrimpType, PrimpType::DressUp);
         EXPECT_EQ(t.Front(), "DressUpView");
     }},
    {"MakeUpWithChangesAsksToSave",
     [](BackKeyTest& t) {
         t.MakeUp();
         // Putting on an item that is not saved is what makes the next press ask instead of
         // returning to dressing.
         t.TapCell("shop_20200011");
     },
     true,
     [](BackKeyTest& t) {
         EXPECT_EQ(t.Front(), "PromptBoxView");
         EXPECT_EQ(t.studio()->_curPrimpType, PrimpType::MakeUp);
     }},
    {"RandomPromptIsAnsweredNo", [](BackKeyTest& t) { t.StudioDialog("goUI/goBtnList/btnRandom"); }, true,
     [](BackKeyTest& t) {
         t.StepSeconds(0.6f);
         EXPECT_EQ(t.Front(), "DressUpView");
         // A yes would have spent one of the free randoms, so an untouched count of 3 proves the
         // answer was no.
         EXPECT_EQ(Storage::RandFree(), 3) << "no free random used";
     }},
    {"ResetPromptIsAnsweredNo",
     [](BackKeyTest& t) {
         t.Studio();
         // The category comes first, because TapCell needs the shop cell to be active.
         t.TapCell("type_4");
         t.TapCell("shop_10400010");
         // Noted after the item is put on and before the question is asked. Had nothing been
         // changed, a reset would leave the same outfit and the check could not tell a yes from a
         // no.
         t.worn = t.studio()->ShowRoleData()->dicBodyID;
         t.TapStudio("goUI/goBtnList/btnReset");
         t.StepSeconds(0.7f);
         ASSERT_TRUE(t.Open("PromptBoxView"));
     },
     true,
     [](BackKeyTest& t) {
         t.StepSeconds(0.6f);
         EXPECT_EQ(t.Front(), "DressUpView");
         EXPECT_EQ(t.studio()->ShowRoleData()->dicBodyID, t.worn) << "nothing reset";
     }},
    {"SavePromptClosesByItsCross",
     [](BackKeyTest& t) {
         t.Studio();
         t.studio()->inputName->SetTextWithoutNotify("Mia");
         t.TapStudio("goUI/btnBack");
         t.StepSeconds(0.7f);
         ASSERT_TRUE(t.Open("PromptBoxView"));
     },
     true,
     [](BackKeyTest& t) {
         t.StepSeconds(0.6f);
         // This question has three ways out: save, leave without saving, or the cross. Staying in
         // the studio rules out the first two, and the stored card is read as well to show that
         // the name was not written.
         EXPECT_EQ(t.Front(), "DressUpView") << "neither saved nor left";
         EXPECT_EQ(t.Card().find("Mia"), std::string::npos);
     }},
    {"MakeUpSavePromptClosesByItsCross",
     [](BackKeyTest& t) {
         t.MakeUp();
         t.TapCell("shop_20200011");
         t.TapStudio("goUI/btnBack");
         t.StepSeconds(0.7f);
         ASSERT_TRUE(t.Open("PromptBoxView"));
     },
     true,
     [](BackKeyTest& t) {
         t.StepSeconds(0.6f);
         EXPECT_EQ(t.Front(), "DressUpView");
         EXPECT_EQ(t.studio()->_curPrimpType, PrimpType::MakeUp) << "the make-up stays, unanswered";
         // Get falls back to 0 when no blusher is worn, so finding the tapped id proves the change
         // is still on the character.
         EXPECT_EQ(t.studio()->ShowRoleData()->dicBodyID.Get(GoodsType::Blusher, 0), 20200011);
     }},
    {"DeletePromptKeepsTheCard",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         auto* home = dynamic_cast<HomeView*>(t.ScreenOf("HomeView"));
         // The list is checked for being empty before front() is called on it, which would be
         // undefined on an empty one.
         ASSERT_TRUE(home && home->currRoleEdit && !home->currRoleEdit->Items().empty());
         // The card's delete button asks; the card on show is the one tapped.
         home->currRoleEdit->Items().front()->OnDeleteCallback();
         t.StepSeconds(0.7f);
         ASSERT_TRUE(t.Open("PromptBoxView"));
     },
     true,
     [](BackKeyTest& t) {
         t.StepSeconds(0.6f);
         EXPECT_EQ(t.Front(), "HomeView");
         EXPECT_TRUE(Storage::GetRoleEditData(1)) << "answered no: the card stays";
     }},
    {"SettingsClose", [](BackKeyTest& t) { t.Settings(); }, true,
     [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"HeadPickerClosesAndTheSettingsStay",
     [](BackKeyTest& t) {
         t.Settings();
         t.Tap("SettingView", "panel/MyAvatar");
         t.StepSeconds(0.2f);
         // The picker is a node inside the settings and not a view of its own, so Open and Front
         // cannot see it and its active flag is read instead.
         ASSERT_TRUE(dynamic_cast<SettingView*>(t.ScreenOf("SettingView"))->AvatarListView->activeSelf());
     },
     true,
     [](BackKeyTest& t) {
         EXPECT_FALSE(dynamic_cast<SettingView*>(t.ScreenOf("SettingView"))->AvatarListView->activeSelf());
         EXPECT_EQ(t.Front(), "SettingView");
     }},
    {"NoticeCloses",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         // Opened through the view manager, because the quiet home is set up so that the notice
         // does not come by itself.
         Global::VM->OpenView("NoticesView");
         t.StepSeconds(0.7f);
     },
     true, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"RatingCloses",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         Global::VM->OpenView("ReputationView");
         t.StepSeconds(0.3f);
     },
     false,  // the star box's cross makes no click of its own, by tap or by key
     [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"SignInCloses",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         Global::VM->OpenView("SignInView");
         t.StepSeconds(0.7f);
     },
     true, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"OnlineRewardsClose",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         Global::VM->OpenView("OnlineRewardView");
         t.StepSeconds(0.7f);
     },
     true, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"GalleryGoesHome",
     [](BackKeyTest& t) {
         t.BootQuietHome();
         Global::VM->OpenView("GalleryView");
         t.StepSeconds(0.7f);
         ASSERT_TRUE(t.Open("GalleryView"));
     },
     true, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "HomeView"); }},
    {"PhotoStudioIsLeft",
     [](BackKeyTest& t) {
         t.Studio();
         t.TapStudio("goUI/goBtnList/btnPhoto");
         t.StepSeconds(1.0f);
         ASSERT_TRUE(t.Open("PhotoView"));
     },
     true, [](BackKeyTest& t) { EXPECT_FALSE(t.Open("PhotoView")); }},
    {"RewardBagClosesOnceItMay",
     [](BackKeyTest& t) {
         t.Studio();
         auto bag = std::make_shared<RewardBagViewData>();
         bag->dressID = 10400111;
         Global::VM->OpenView("RewardBagView", bag);
         // The bag refuses to close until its touch delay has passed, so the press comes 0.2 s
         // after that. The next row presses within the delay and expects the bag to stay.
         t.StepSeconds(RewardBagView::kTouchDelay + 0.2f);
     },
     true, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "DressUpView"); }},
    {"RewardBagWaitsOutItsFirstSeconds",
     [](BackKeyTest& t) {
         t.Studio();
         auto bag = std::make_shared<RewardBagViewData>();
         bag->dressID = 10400111;
         Global::VM->OpenView("RewardBagView", bag);
         t.StepSeconds(0.5f);
     },
     false, [](BackKeyTest& t) { EXPECT_EQ(t.Front(), "RewardBagView"); }},
    {"AModeSwitchIsNotInterrupted",
     [](BackKeyTest& t) {
         t.Studio();
         t.TapStudio("GoDressUp/goBar/btnMakeUp");
         // Early enough to land inside the switch; the assertion below makes sure the press really
         // comes in the middle of it.
         t.StepSeconds(0.4f);
         ASSERT_TRUE(t.studio()->IsSwitching());
     },
     false,
     [](BackKeyTest& t) {
         t.StepSeconds(1.5f);
         EXPECT_EQ(t.studio()->_curPrimpType, PrimpType::MakeUp) << "the switch ends where it was going";
         EXPECT_EQ(t.Front(), "DressUpView");
     }},
    {"AnAdClosesItselfAndTheStudioStays",
     [](BackKeyTest& t) {
         t.Studio();
         t.AskVideo();
         ASSERT_TRUE(t.Until([] { return sdk::AdMediation::Get().IsShowing(); }, 8));
         t.StepSeconds(1);
     },
     false,
     [](BackKeyTest& t) {
         t.StepSeconds(0.1f);
         EXPECT_FALSE(sdk::AdMediation::Get().IsShowing()) << "closed early, as its own close does";
         // Compares the whole list: exactly one answer, and it is false, since a video closed
         // early earns nothing.
         EXPECT_EQ(t.rewards, std::vector<bool>{false});
         EXPECT_FALSE(Global::AD->MaskShown());
         EXPECT_EQ(t.Front(), "DressUpView") << "the key did not also leave the studio";
     }},
    {"TheAdMaskHoldsTheKey",
     [](BackKeyTest& t) {
         t.Studio();
         // Right after a video the next one is still loading: the mask waits for it.
         t.AskVideo();
         ASSERT_TRUE(t.Until([] { return sdk::AdMediation::Get().IsShowing(); }, 8));
         // This press closes the first video and belongs to the setup. The one under test comes
         // later, when clicks are counted.
         t.PressBack();
         t.StepSeconds(0.1f);
         ASSERT_EQ(t.rewards.size(), 1u);
         t.AskVideo();
         // Kept short so that the mask is already up while the second video has not begun to show.
         t.StepSeconds(0.1f);
         ASSERT_TRUE(Global::AD->MaskShown());
         ASSERT_FALSE(sdk::AdMediation::Get().IsShowing()) << "the video is still on its way";
     },
     false,
     [](BackKeyTest& t) {
         EXPECT_TRUE(Global::AD->MaskShown());
         EXPECT_EQ(t.Front(), "DressUpView");
         EXPECT_EQ(t.rewards.size(), 1u) << "the waiting request is not answered";
     }},
    {"AFocusedNameFieldPutsItsKeyboardAwayFirst",
     [](BackKeyTest& t) {
         t.Studio();
         t.TapStudio("goUI/goNameEdit/inputName");
         ASSERT_TRUE(t.studio()->inputName->isFocused());
     },
     false,
     [](BackKeyTest& t) {
         EXPECT_FALSE(t.studio()->inputName->isFocused());
         EXPECT_EQ(t.Front(), "DressUpView");
     }},
};

TEST_P(BackKeyTable, DoesWhatTheFrontScreensBackButtonDoes) {
    const BackRow& row = GetParam();
    row.reach(*this);
    // A failed ASSERT in reach returns from the row's lambda and no further. Without this stop the
    // key would be pressed on some other screen and the check would report misleading failures.
    if (HasFatalFailure()) return;
    // Capturing starts after reach, so lines logged on the way to the screen are not held against
    // the key. It stays on through the check, closing animations included.
    eng::LogCapture log;
    // An EXPECT and not an ASSERT, so a wrong click count still lets the row's check say what
    // happened to the screen.
    EXPECT_EQ(PressBackCountingClicks(), row.clicks ? 1 : 0) << (row.clicks ? "one click, as the tap" : "silent");
    row.check(*this);
    for (const auto& l : log.Lines())
        EXPECT_LT(int(l.level), int(eng::LogLevel::Warn)) << l.tag << ": " << l.message;
}

INSTANTIATE_TEST_SUITE_P(Screens, BackKeyTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<BackRow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// Whether `dimmed` is `lit` under a pop-up's shade (black at 60 %), within a few levels.
::testing::AssertionResult UnderTheShade(SDL_Color lit, SDL_Color dimmed) {
    // Black at 60 % leaves two fifths of a channel: 255 becomes 102 and 200 becomes 80.
    auto shaded = [](Uint8 c) { return int(c) * 2 / 5; };
    // The three channels are compared one by one with a tolerance of 6. A lit 200 may show as 74
    // to 86; 87 fails.
    for (auto [a, b] : {std::pair{lit.r, dimmed.r}, std::pair{lit.g, dimmed.g}, std::pair{lit.b, dimmed.b}})
        if (std::abs(shaded(a) - int(b)) > 6)
            return ::testing::AssertionFailure() << "lit " << int(lit.r) << "," << int(lit.g) << "," << int(lit.b) << " shows as "
                                                 << int(dimmed.r) << "," << int(dimmed.g) << "," << int(dimmed.b);
    return ::testing::AssertionSuccess();
}

TEST_F(BackKeyTest, ADialogOverTheStudioShadesTheWholeStudioAndTheKeyAnswersItOnce) {
    Studio();
    // The back button and the name field sit where the menu frame's bar is on home.
    const eng::Vec2 back = h().PixelOf(studio()->btnBack->node());
    const eng::Vec2 name = h().PixelOf(*studio()->goNameEdit);
    ASSERT_TRUE(h().Capture());
    // The points are fixed and read while nothing covers the studio. The later readings use the
    // same points, the 30 pixel offset included, so that the same spots are compared.
    const SDL_Color backLit = h().PixelAt(int(back.x), int(back.y) + 30), nameLit = h().PixelAt(int(name.x), int(name.y));
    TapStudio("goUI/goBtnList/btnRandom");
    StepSeconds(0.7f);
    ASSERT_TRUE(Open("PromptBoxView"));
    ASSERT_TRUE(Capture("back_dialog_over_studio.png"));
    EXPECT_TRUE(UnderTheShade(backLit, h().PixelAt(int(back.x), int(back.y) + 30))) << "the back button";
    EXPECT_TRUE(UnderTheShade(nameLit, h().PixelAt(int(name.x), int(name.y)))) << "the name field";

    EXPECT_EQ(PressBackCountingClicks(), 1);
    // No time is stepped between the two presses, so the dialog is still closing when the second
    // one comes. If the key passed through to the studio, it would be left here.
    EXPECT_EQ(PressBackCountingClicks(), 0) << "the dialog on its way out takes the second press silently";
    StepSeconds(0.6f);
    EXPECT_FALSE(Open("PromptBoxView"));
    EXPECT_EQ(Front(), "DressUpView") << "the second press did not leave the studio";
    EXPECT_EQ(Storage::RandFree(), 3);
    // With the dialog gone and nothing changed, the key works on the studio again and leaves it
    // without a question.
    PressBack();
    EXPECT_EQ(Front(), "HomeView");
}

TEST_F(BackKeyTest, APopUpOverHomeShadesTheMenuBarToo) {
    BootQuietHome();
    ViewBase* menu = Screen("MenuView");
    ASSERT_TRUE(menu);
    // The bar's own background, between the head and the settings button.
    const eng::Vec2 bar = h().PixelOf(*menu->node().Find("goTopBar"));
    ASSERT_TRUE(h().Capture());
    const SDL_Color lit = h().PixelAt(int(bar.x), int(bar.y));
    // The sum can reach 765. Above 600 the brightest channel is at least 201, well over the limit
    // of 106 used below, so an unshaded bar cannot pass as a shaded one.
    ASSERT_GT(int(lit.r) + lit.g + lit.b, 600) << "the bar is light";
    Global::VM->OpenView("NoticesView");
    StepSeconds(0.7f);
    ASSERT_TRUE(Capture("back_notice_over_home.png"));
    const SDL_Color shaded = h().PixelAt(int(bar.x), int(bar.y));
    // Full white under the shade is 255 * 2 / 5 = 102, and 4 levels are allowed on top, so no
    // channel may be above 106.
    for (Uint8 c : {shaded.r, shaded.g, shaded.b}) EXPECT_LE(int(c), 255 * 2 / 5 + 4) << "the bar's place is under the shade";
    PressBack();
    StepSeconds(0.3f);
    ASSERT_TRUE(h().Capture());
    const SDL_Color again = h().PixelAt(int(bar.x), int(bar.y));
    // No tolerance here: once the notice has closed, the spot must add up to the same brightness
    // as before it opened.
    EXPECT_EQ(int(again.r) + again.g + again.b, int(lit.r) + lit.g + lit.b) << "the bar is back with home in front";
}

TEST_F(BackKeyTest, MidDragTheStudioLeavesAndTheGameGoesOn) {
    Studio();
    eng::LogCapture log;
    // A finger scrolling the item list when the key comes.
    auto* list = studio()->node().GetComponentInChildren<eng::ScrollRect>();
    ASSERT_TRUE(list);
    const eng::Vec2 from = h().PixelOf(list->node());
    auto& app = h().app();
    // Pointer 0 goes down here and is not lifted until the studio has been left, so the drag spans
    // the change of screen.
    app.QueuePointer(eng::App::QueuedKind::Down, 0, from);
    h().Step();
    // One move of 40 pixels per frame, 200 in all, so that the list sees a drag growing over
    // several frames and not a single jump.
    for (int i = 1; i <= 5; ++i) {
        app.QueuePointer(eng::App::QueuedKind::Move, 0, {from.x, from.y + 40.f * float(i)});
        h().Step();
    }
    PressBack();
    EXPECT_EQ(Front(), "HomeView");
    // The same finger goes on from 240 to 400 pixels while home is in front, though the list it
    // started on belongs to the screen just left.
    for (int i = 6; i <= 10; ++i) {
        app.QueuePointer(eng::App::QueuedKind::Move, 0, {from.x, from.y + 40.f * float(i)});
        h().Step();
    }
    app.QueuePointer(eng::App::QueuedKind::Up, 0, {from.x, from.y + 400.f});
    h().Step();
    EXPECT_EQ(Front(), "HomeView") << "the finger lifted over home taps nothing";
    // Going back in by a tap shows that the broken-off drag left no pointer state that blocks
    // later input.
    ASSERT_TRUE(TapIn("HomeView", "btnStart"));
    ASSERT_TRUE(StepUntil([this] { return studio() && studio()->IsReady(); }, 5));
    h().Step();
    EXPECT_EQ(Front(), "DressUpView");
    ASSERT_TRUE(Capture("back_after_drag.png"));
    for (const auto& l : log.Lines()) EXPECT_LT(int(l.level), int(eng::LogLevel::Warn)) << l.tag << ": " << l.message;
}

TEST_F(BackKeyTest, ResizedInTheSameFrameTheKeyStillGoesBackAndTapsLandWhereDrawn) {
    StudioDialog("goUI/goBtnList/btnRandom");
    SDL_SetWindowSize(h().app().window(), 1200, 700);
    eng::Screen::Configure(1200, 700);
    // The canvas size is read after Configure, since it comes from the new screen size. No frame
    // is stepped between the resize and the key, which is the case under test.
    scene().SetCanvasSize(eng::Screen::canvasSize());
    PressBack();
    StepSeconds(0.6f);
    EXPECT_EQ(Front(), "DressUpView");
    // The first press answered the question and this one leaves the studio, so both steps back
    // work at the new size.
    PressBack();
    EXPECT_EQ(Front(), "HomeView");
    ASSERT_TRUE(Capture("back_home_1200x700.png"));
    // TapIn has to hit the button where the resized layout puts it; a position kept from the old
    // size would miss and the studio would not open.
    ASSERT_TRUE(TapIn("HomeView", "btnStart"));
    ASSERT_TRUE(StepUntil([this] { return studio() && studio()->IsReady(); }, 5));
    EXPECT_EQ(Front(), "DressUpView");
}

}  // namespace
