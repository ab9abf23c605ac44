// Play-throughs of the dress-up studio on the whole game, booted headless on a data folder of its
// own: restyle and save, free randoms then a video, an unlock by video, a make-up round trip with
// undo, and the hidden controls with the tuck switch. The home screen is not part of these runs:
// "open card 1" opens the studio on the first card as the home screen's start button does.
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/ToastTip.hpp"
#include "game/data/LanguageConfig.hpp"
#include "tests/support/GameFixture.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <deque>

namespace {

// Boots the whole game, plays the studio by taps, and compares three things: the look on screen,
// the card as stored, and what the ad hooks were asked or told. BootToEnd installs the hooks,
// OpenCard1 then brings up the studio, and the tap helpers look that studio up afresh on each
// call, so they need it to be there first. A test queues its video answers before the tap that
// asks for one. Worn reads the live look while Card reads the raw stored record, which is how a
// test tells a change that was only tried on from one that was saved.
class StudioPlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Clock and random seed are fixed before the boot, so that start-up and the random looks
        // do not vary with the day or the run.
        SetWallClock(2026, 3, 1, 9, 30, 0);
        eng::Random::Seed(11);
        BootToEnd();
    }
    // The creation of ClickEffView is taken as the end of loading, with one second of slack over
    // the fill time. A test that relaunches and then plays on calls this again; one that only
    // reads the store does not need to.
    void BootToEnd() {
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        // Each ask takes one answer from the front of the queue, and an empty queue counts as a
        // refusal. With videos = {false, true} the first ask fails, the second succeeds and a
        // third would fail. The answer is read before the pop, since popping removes it.
        AdGate::rewardHook = [this](AdGate::RewardCallback cb, const std::string& des) {
            asks.push_back(des);
            const bool ok = !videos.empty() && videos.front();
            if (!videos.empty()) videos.pop_front();
            if (cb) cb(ok);
        };
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs& pairs) { events.push_back({name, pairs}); };
    }
    // Goes in through home's start button when home is open, otherwise opens the view directly
    // with card 1. A studio that is missing or not ready is reported without ending the test, and
    // the pointer is returned as it is, so callers assert on it before use.
    DressUpView* OpenCard1() {
        Storage::GetAllRoleEditIdList();
        // Capturing starts before the opening, so that a studio that never gets ready fails with
        // the log lines of its own loading.
        eng::LogCapture cap;
        // The player's way in when the home screen is there: its start button (the guide's spot).
        // A relaunch offers the day's sign-in, then the notice, over home: the player closes them.
        for (const char* offer : {"SignInView", "NoticesView"}) {
            ViewBase* pop = Screen(offer);
            if (pop && pop->GetStatu() == ViewStatu::开启) EXPECT_TRUE(TapIn(offer, "panel/btnClose"));
        }
        ViewBase* home = Screen("HomeView");
        if (home && home->GetStatu() == ViewStatu::开启 && home->node().Find("btnStart")) {
            EXPECT_TRUE(TapIn("HomeView", "btnStart"));
        } else {
            auto data = std::make_shared<DressUpData>();
            data->DressMode = DressUpMode::Edit;
            data->ID = 1;
            Global::VM->OpenView("DressUpView", data);
        }
        auto* v = dynamic_cast<DressUpView*>(Screen("DressUpView"));
        // The null check lets a missing studio run out the five seconds and reach the report,
        // where it shows as "no studio" with status -1.
        if (!StepUntil([v] { return v && v->IsReady(); }, 5)) {
            std::string lines;
            for (const auto& l : cap.Lines()) lines += l.tag + ": " + l.message + "\n";
            ADD_FAILURE() << (v ? "not ready" : "no studio") << " pending " << eng::DecodeQueue::Pending() << " workers "
                          << eng::DecodeQueue::WorkerCount() << " status " << (v ? int(v->GetStatu()) : -1) << "\n" << lines;
        }
        h().Step();
        return v;
    }
    DressUpView* studio() { return dynamic_cast<DressUpView*>(Screen("DressUpView")); }
    // Null stands for no studio, no such node, a node hidden by itself or a parent, or a node
    // without a TgItem. A cell of a list that is not showing therefore counts as absent.
    TgItem* Cell(const std::string& name) {
        eng::Node* n = studio() ? studio()->node().FindDeep(name) : nullptr;
        return n && n->activeInHierarchy() ? n->GetComponent<TgItem>() : nullptr;
    }
    void TapCell(const std::string& name) {
        TgItem* c = Cell(name);
        ASSERT_TRUE(c) << name;
        // The lists scroll; a cell out of view is tapped by its toggle as the finger would.
        eng::Toggle& t = *c->tgItem;
        // A selected toggle in a group that must keep one selected cannot be tapped off. Such a
        // cell, like one that is not interactable, is left alone without a failure.
        const bool locked = t.isOn() && t.group() && !t.group()->allowSwitchOff;
        if (t.interactable && !locked) t.SetIsOn(!t.isOn());
        h().Step();
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(TapIn("DressUpView", path)) << path;
        h().Step();
    }
    // A prompt view can still exist after it was closed, so only one whose status is open counts.
    PromptBoxView* Prompt() {
        auto* box = dynamic_cast<PromptBoxView*>(Screen("PromptBoxView"));
        return box && box->GetStatu() == ViewStatu::开启 ? box : nullptr;
    }
    // A condition that is never true makes StepUntil simply run the given time: 0.4 s for the
    // prompt to settle before the tap and 0.4 s for the answer to take effect. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void Answer(const char* button) {
        ASSERT_TRUE(Prompt());
        StepUntil([] { return false; }, 0.4f);
        ASSERT_TRUE(TapIn("PromptBoxView", std::string("panel/") + button));
        StepUntil([] { return false; }, 0.4f);
    }
    // Zero means either that nothing of this type is worn or that there is no studio.
    std::int32_t Worn(GoodsType gty) { return studio() ? studio()->ShowRoleData()->dicBodyID.Get(gty, 0) : 0; }
    static std::string Card() { return eng::Prefs::GetString(Storage::Key("role_edit_data") + "1", ""); }

    std::deque<bool> videos;
    std::vector<std::string> asks;
    std::vector<std::pair<std::string, AdGate::Pairs>> events;
};

TEST_F(StudioPlayTest, A_RestyleRenameSaveAndReadBackAfterARestart) {
    DressUpView* v = OpenCard1();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->inputName->text(), "Model1");
    ASSERT_TRUE(Capture("e2e_studio_opened.png"));
    ASSERT_TRUE(Cell("type_3")) << v->node().Path() << " " << v->node().activeInHierarchy();
    EXPECT_TRUE(Cell("type_3")->IsOn());
    TapCell("type_4");
    // The shop cell's id is not what gets worn: tapping 10400010 puts on its colour 10400011, and
    // the colour cell then changes that to 10400012.
    TapCell("shop_10400010");
    StepUntil([] { return false; }, 0.5f);
    EXPECT_TRUE(Cell("color_10400011")->IsOn());
    TapCell("color_10400012");
    EXPECT_EQ(Worn(GoodsType::Top), 10400012);
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goNameEdit/inputName"));
    // The old name is cleared first, so the typed text does not join "Model1". The caret separates
    // the fields of a stored card, so the field must drop it: "Mi^a" becomes "Mia".
    v->inputName->SetTextWithoutNotify("");
    v->inputName->OnTextInput("Mi^a");
    v->inputName->OnKeyDown(SDLK_RETURN);
    h().Step();
    EXPECT_EQ(v->inputName->text(), "Mia");
    Tap("goUI/btnBack");
    ASSERT_TRUE(Prompt());
    Answer("btn2");
    // rfind with position 0 matches only at the start, so this checks that the record begins with
    // the card's id and new name.
    EXPECT_EQ(Card().rfind("1^Mia^", 0), 0u) << Card();
    EXPECT_EQ(Card().substr(Card().size() - 2), "_^");
    EXPECT_NE(studio()->GetStatu(), ViewStatu::开启);
    const std::string saved = Card();
    Relaunch();
    EXPECT_EQ(Card(), saved);
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_EQ(card->RoleData->dicBodyID.Get(GoodsType::Top, 0), 10400012);
}

TEST_F(StudioPlayTest, B_ThreeFreeRandomsThenVideos) {
    ASSERT_TRUE(OpenCard1());
    const auto before = studio()->ShowRoleData()->dicBodyID;
    Tap("goUI/goBtnList/btnRandom");
    // Declining must leave the look alone and must not even create the free counter's key; the
    // first accepted random brings the count to 2.
    Answer("btn1");
    EXPECT_EQ(studio()->ShowRoleData()->dicBodyID, before);
    EXPECT_FALSE(eng::Prefs::HasKey(Storage::Key("Rand_Free")));
    Tap("goUI/goBtnList/btnRandom");
    Answer("btn2");
    EXPECT_EQ(Storage::RandFree(), 2);
    EXPECT_EQ(studio()->randFreeCount->text(), "2");
    for (const auto& [gty, id] : studio()->ShowRoleData()->dicBodyID)
        if (id > 0) EXPECT_TRUE(Storage::GetIsItemUnlock(id)) << id;
    // Only the first accepted random asked for confirmation. These two run straight through,
    // taking the count from 2 to 0, after which the button shows the ad icon.
    Tap("goUI/goBtnList/btnRandom");
    Tap("goUI/goBtnList/btnRandom");
    EXPECT_FALSE(Prompt());
    EXPECT_EQ(Storage::RandFree(), 0);
    EXPECT_TRUE(studio()->randAdIcon->activeSelf());
    const auto worn = studio()->ShowRoleData()->dicBodyID;
    // The refused video leaves the look as it was; the granted one gives a random without moving
    // the free count from 0.
    videos = {false, true};
    Tap("goUI/goBtnList/btnRandom");
    EXPECT_EQ(studio()->ShowRoleData()->dicBodyID, worn);
    Tap("goUI/goBtnList/btnRandom");
    EXPECT_EQ(Storage::RandFree(), 0);
    int randoms = 0;
    for (const auto& e : events)
        if (e.first == "randomSuit") {
            ++randoms;
            ASSERT_EQ(e.second.size(), 4u);
            EXPECT_EQ(e.second[2], (std::pair<std::string, std::string>{"value", "0"}));
            EXPECT_EQ(e.second[3].first, "install_version");
        }
    // Three free randoms and one paid by video make four events; the declined prompt and the
    // refused video report none.
    EXPECT_EQ(randoms, 4);
}

TEST_F(StudioPlayTest, C_UnlockByVideoAndKeepItAfterARestart) {
    ASSERT_TRUE(OpenCard1());
    TapCell("type_4");
    EXPECT_EQ(Cell("shop_10400110")->imgLockIcon->sprite, Cell("shop_10400110")->sprVideo);
    videos = {false};
    TapCell("shop_10400110");
    EXPECT_EQ(asks, std::vector<std::string>{"解锁服饰Top"});
    EXPECT_FALSE(eng::Prefs::HasKey(Storage::Key("dress_item_10400111")));
    // TapCell flips the toggle, so this tap only switches the cell off again and asks for nothing.
    // The next one switches it on and asks anew.
    TapCell("shop_10400110");
    EXPECT_EQ(asks.size(), 1u);
    videos = {true};
    TapCell("shop_10400110");
    // The unlock is stored under the colour's id, 10400111, not under the shop cell's 10400110.
    EXPECT_EQ(eng::Prefs::GetInt(Storage::Key("dress_item_10400111"), 0), 1);
    EXPECT_FALSE(Cell("shop_10400110")->imgLockIcon->node().activeSelf());
    EXPECT_EQ(Worn(GoodsType::Top), 10400111);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().first, "unlockItem");
    // The reward bag has to be up before its background can be tapped, and it is dealt with before
    // going back to the studio's own buttons.
    StepUntil([] { return false; }, 2.2f);
    ASSERT_TRUE(TapIn("RewardBagView", "btnBg"));
    StepUntil([] { return false; }, 0.3f);
    Tap("goUI/btnBack");
    Answer("btn2");
    EXPECT_EQ(Storage::GetRoleEditData(1)->RoleData->dicBodyID.Get(GoodsType::Top, 0), 10400111);
    Relaunch();
    BootToEnd();
    ASSERT_TRUE(OpenCard1());
    TapCell("type_4");
    EXPECT_FALSE(Cell("shop_10400110")->imgLockIcon->node().activeSelf());
}

TEST_F(StudioPlayTest, D_MakeUpRoundTripWithUndoLeavesTheCardUntouched) {
    ASSERT_TRUE(OpenCard1());
    const std::string before = Card();
    Tap("GoDressUp/goBar/btnMakeUp");
    StepUntil([] { return false; }, 1.6f);
    EXPECT_EQ(studio()->_curPrimpType, PrimpType::MakeUp);
    EXPECT_FLOAT_EQ(studio()->_roleBody->node().rect.localScale.x, 3.75f);
    TapCell("shop_20200011");
    TapCell("type_30");
    TapCell("shop_20800021");
    Tap("goUI/btnBack");
    // Closing the prompt keeps the player in make-up with the blusher on; btn1 below drops the
    // make-up changes and returns to dressing.
    Answer("btnClose");
    EXPECT_EQ(Worn(GoodsType::Blusher), 20200011);
    Tap("goUI/btnBack");
    Answer("btn1");
    EXPECT_EQ(Worn(GoodsType::Blusher), 0);
    StepUntil([] { return false; }, 0.7f);
    EXPECT_EQ(studio()->_curPrimpType, PrimpType::DressUp);
    EXPECT_FLOAT_EQ(studio()->_roleBody->node().rect.localScale.x, 0.9f);
    // With the make-up undone nothing differs from the card, so leaving asks no question and
    // writes nothing.
    Tap("goUI/btnBack");
    EXPECT_FALSE(Prompt());
    EXPECT_NE(studio()->GetStatu(), ViewStatu::开启);
    EXPECT_EQ(Card(), before);
}

TEST_F(StudioPlayTest, E_HiddenControlsAndATuckedTopAreStored) {
    DressUpView* v = OpenCard1();
    ASSERT_TRUE(v);
    TapCell("type_4");
    TapCell("shop_10400010");
    TapCell("type_6");
    TapCell("shop_10600010");
    // The tuck switch is showing once this top and the type_6 item are both on. Its state is kept
    // under the top's type.
    ASSERT_TRUE(v->toggleMaskSwitch->node().activeSelf());
    Tap("goUI/tuckPot/toggleMaskSwitch");
    EXPECT_TRUE(v->ShowRoleData()->dicMaskSwitch.Get(GoodsType::Top, false));
    Tap("goUI/goBtnList/btnHideUI");
    StepUntil([] { return false; }, 0.55f);
    EXPECT_TRUE(v->TipsText->activeSelf());
    EXPECT_FALSE(v->goBtnList->activeSelf());
    EXPECT_FALSE(v->toggleMaskSwitch->node().activeSelf());
    ASSERT_TRUE(Capture("e2e_studio_hidden.png"));
    // With the controls hidden, a tap on the open screen brings them back, which the way out
    // through btnBack needs.
    h().TapAt({540, 1500});
    StepUntil([] { return false; }, 0.55f);
    EXPECT_TRUE(v->goBtnList->activeSelf());
    Tap("goUI/btnBack");
    Answer("btn2");
    EXPECT_TRUE(Storage::GetRoleEditData(1)->RoleData->dicMaskSwitch.Get(GoodsType::Top, false));
}

// A card the store will not take: the studio says so and stays with the look on, instead of
// leaving as if it were saved; once the store takes writes again, the same answer saves and leaves.
TEST_F(StudioPlayTest, ASaveTheStoreRefusesKeepsThePlayerInTheStudioAndSaysSo) {
    ASSERT_TRUE(OpenCard1());
    const std::string before = Card();
    TapCell("type_4");
    TapCell("shop_10400010");
    StepUntil([] { return false; }, 0.6f);
    ASSERT_EQ(Worn(GoodsType::Top), 10400011);
    // The path is taken while the store is open, so that the same file can be opened again after
    // the refused save.
    const std::string db = eng::Files::PathOf("prefs.db");
    eng::Prefs::Close();
    {
        eng::LogCapture log;
        Tap("goUI/btnBack");
        Answer("btn2");
        EXPECT_EQ(studio()->GetStatu(), ViewStatu::开启);
        EXPECT_NE(Screen("HomeView")->GetStatu(), ViewStatu::开启);
        EXPECT_EQ(Worn(GoodsType::Top), 10400011) << "the look is still on";
        ASSERT_TRUE(ToastTip::Current());
        EXPECT_EQ(ToastTip::Current()->Shown(), LanguageConfig::GetTextOrEmpty(DressUpView::kNotSavedText));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "edit card 1 was not saved"));
        ASSERT_TRUE(Capture("e2e_studio_not_saved.png"));
    }
    ASSERT_TRUE(eng::Prefs::Open(db));
    // Compared only after reopening, because a closed store could not show what the file holds.
    EXPECT_EQ(Card(), before) << "nothing half written";
    // Answer needs a prompt, so this also shows that the refused save left the look counted as
    // unsaved.
    Tap("goUI/btnBack");
    Answer("btn2");
    EXPECT_EQ(Screen("HomeView")->GetStatu(), ViewStatu::开启);
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_EQ(card->RoleData->dicBodyID.Get(GoodsType::Top, 0), 10400011);
}

}  // namespace
