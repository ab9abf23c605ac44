/*
 * Plays the online reward screen from the countdown to the worn outfit: claiming items free or by
 * video, the box that shows them, the reveal page and dressing a card. A test sets owned items and
 * start times, opens the screen, queues the video answers and presses; it then reads the store,
 * the recorded ads, the log and the views. Answers have to be queued before the press that uses
 * them. Stepping drives timers and animations, whereas countdowns follow the wall clock, which
 * moves only when a test advances it.
 */
#include "engine/core/Log.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/character/RoleBody.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/photo/TextureTool.hpp"
#include "tests/game/home/RewardsFixture.hpp"

#include <sqlite3.h>

#include <map>

namespace {

/// Every stored key and its value, read straight from the store's file.
std::map<std::string, std::string> StoredKeys(const std::string& dbPath) {
    // A file that cannot be opened or queried gives an empty map, not an error.
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    // Opened read-only, so looking at the store cannot change it.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* v = sqlite3_column_text(st, 1);
                // SQLite's text pointers last only until the next step, so key and value are
                // copied into strings here. A NULL value is kept as an empty string.
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = v ? reinterpret_cast<const char*>(v) : "";
            }
        // The statement has to be finalized before the close, since sqlite3_close refuses a
        // connection with live statements. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(st);
    }
    // Also reached after a failed open, because SQLite usually hands out a handle even then and it
    // must be released.
    sqlite3_close(db);
    return out;
}

// Sets are counted in two ways: the helpers and `sets` use indexes 0 to 2, while stored start
// times and the view use ids 1 to 3. The case names call them A, B and C, so B is index 1 and id
// 2.
class OnlineRewardTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        BootOnDay(1);
        UseSetTable();
    }
    // Goes through the menu's button as a player would, after closing reward screens left from
    // earlier, so the cells are built from the current store. Gives null when the menu is absent,
    // the tap fails or the screen is not open one step later.
    OnlineRewardView* OpenRewards() {
        CloseRewardScreens();
        MenuView* menu = View<MenuView>();
        if (!menu || !h().TapNode(menu->btnOnlineReward->node())) return nullptr;
        h().Step();
        return IsOpen(OnlineRewardView::kClassName) ? View<OnlineRewardView>() : nullptr;
    }
    // Null when the screen is closed or the index is too large; a negative index turns into a huge
    // size_t and is refused as well.
    OnlineRewardItem* Cell(int set) {
        auto* v = View<OnlineRewardView>();
        auto cells = v ? v->Cells() : std::vector<OnlineRewardItem*>{};
        return size_t(set) < cells.size() ? cells[size_t(set)] : nullptr;
    }
    // Tip and Label use the cell unchecked, so the screen must be open and the index valid.
    std::string Tip(int set) { return Cell(set)->txtTips->text(); }
    std::string Label(int set) { return Cell(set)->txtBtnTip->text(); }
    /// Scrolls the list to the set's cell, as a player would, and presses its button.
    bool Press(int set) {
        auto* v = View<OnlineRewardView>();
        const size_t n = v->Cells().size();
        if (auto* scroll = v->scrollItems->GetComponent<eng::ScrollRect>(); scroll && n > 1) {
            // Position 1 is the top of the list and 0 the bottom: with three cells, set 0 scrolls
            // to 1, set 1 to 0.5 and set 2 to 0. The n > 1 test above keeps a single cell from
            // dividing by zero.
            scroll->SetVerticalNormalizedPosition(1.f - float(set) / float(n - 1));
            // Lets the list move before the tap is aimed at the button.
            h().Step();
        }
        bool ok = h().TapNode(Cell(set)->btnAD->node());
        h().Step();
        return ok;
    }
    int Owned(int set) {
        int n = 0;
        for (std::int32_t id : sets[set]) n += Storage::GetIsItemUnlock(id);
        return n;
    }
    std::int64_t Now() { return Utils::GetCurDateTimep(); }
};

// Covers who may claim, what it costs and which countdown it starts. A set still counting down, or
// not yet its turn, asks for a video; a ready one gives two items and an interstitial; a complete
// one is worn.
TEST_F(OnlineRewardTest, ChainByStartTimeAndPress) {
    struct Case {
        const char* name;
        int owned[3];
        std::int64_t startA, startB;  // seconds before now; -1: nothing stored (A: stored by the screen)
        int press;
        int video;  // -1: none queued, 0 refused, 1 granted
        OnlineButtonStatu before;
        int ownedAfter[3];
        bool videoAsked, interstitial;
        std::int64_t startAAfter, startBAfter;  // seconds before now; -1 none stored; 9999 unchanged
    };
    // A marker for "unchanged", not a time; it works as long as no case expects a start 9999
    // seconds ago.
    const std::int64_t same = 9999;
    // A waits 300 seconds, so a start 100 seconds ago is still counting and one 301 seconds ago is
    // ready. A claim on the open set restarts its own wait at now, but the claim that completes A
    // leaves A's start alone and starts B instead. Early claims on C by video move neither A nor
    // B.
    const Case cases[] = {
        {"A counting down, video", {0, 0, 0}, 100, -1, 0, 1, OnlineButtonStatu::广告_红, {2, 0, 0}, true, false, 0, -1},
        {"A counting down, refused", {0, 0, 0}, 100, -1, 0, 0, OnlineButtonStatu::广告_红, {0, 0, 0}, true, false, same, -1},
        {"A ready", {0, 0, 0}, 301, -1, 0, -1, OnlineButtonStatu::获取_蓝, {2, 0, 0}, false, true, 0, -1},
        {"A ready, completes it", {2, 0, 0}, 301, -1, 0, -1, OnlineButtonStatu::获取_蓝, {4, 0, 0}, false, true, same, 0},
        {"B never started shows ready", {4, 0, 0}, 301, -1, 1, -1, OnlineButtonStatu::获取_蓝, {4, 2, 0}, false, true, same, 0},
        {"C early by video", {0, 0, 0}, 100, -1, 2, 1, OnlineButtonStatu::广告_红, {0, 0, 2}, true, false, same, -1},
        {"C early, last two", {0, 0, 2}, 100, -1, 2, 1, OnlineButtonStatu::广告_红, {0, 0, 4}, true, false, same, -1},
        {"A complete: wear", {4, 0, 0}, 301, 100, 0, -1, OnlineButtonStatu::一件穿戴_绿, {4, 0, 0}, false, false, same, same},
    };
    for (const auto& c : cases) {
        // The cases share one store, so unlocks and start times are wiped first. Keys are deleted,
        // not zeroed, because "nothing stored" is a state of its own that reads back as -1.
        for (auto& ids : sets)
            for (std::int32_t id : ids) eng::Prefs::DeleteKey(Storage::Key(fmt::format("dress_item_{}", id)));
        for (int s = 0; s < 3; ++s) Own(sets[s], size_t(c.owned[s]));
        for (int id = 1; id <= 3; ++id) eng::Prefs::DeleteKey(Storage::Key(fmt::format("online_reward_item{}", id)));
        const std::int64_t now = Now();
        if (c.startA >= 0) StartAt(1, now - c.startA);
        if (c.startB >= 0) StartAt(2, now - c.startB);
        const std::int64_t aBefore = c.startA >= 0 ? now - c.startA : -1;
        const std::int64_t bBefore = c.startB >= 0 ? now - c.startB : -1;
        OnlineRewardView* v = OpenRewards();
        ASSERT_NE(v, nullptr) << c.name;
        ASSERT_EQ(v->Cells().size(), 3u);
        EXPECT_EQ(Cell(c.press)->ButtonStatu(), c.before) << c.name;
        // Emptied after the screen is open, so that only ads caused by this press are counted.
        videosAsked.clear();
        interstitials.clear();
        videoAnswers.clear();
        if (c.video >= 0) videoAnswers.push_back(c.video == 1);
        // Wearing leaves for the editor, so the claim checks below do not apply.
        if (c.before == OnlineButtonStatu::一件穿戴_绿) {
            ASSERT_TRUE(Press(c.press));
            EXPECT_TRUE(IsOpen("DressUpView")) << c.name;
            continue;
        }
        ASSERT_TRUE(Press(c.press)) << c.name;
        for (int s = 0; s < 3; ++s) EXPECT_EQ(Owned(s), c.ownedAfter[s]) << c.name << " set " << s;
        EXPECT_EQ(!videosAsked.empty(), c.videoAsked) << c.name;
        if (!videosAsked.empty()) {
            EXPECT_EQ(videosAsked[0], "OnlineRewardView");
        }
        EXPECT_EQ(interstitials, c.interstitial ? std::vector<std::string>{"6:1"} : std::vector<std::string>{}) << c.name;
        // Turns a table entry into a stored time: 9999 gives the earlier value, a negative one
        // gives -1, and 0 gives now.
        auto expect = [&](std::int64_t after, std::int64_t before) {
            return after == same ? before : after < 0 ? -1 : now - after;
        };
        // Opening the screen stores now for A when it has no start, so "unchanged" means now in
        // that case. B gets no such start and stays at -1.
        EXPECT_EQ(StoredStart(1), expect(c.startAAfter, aBefore == -1 ? now : aBefore)) << c.name << ": A's start";
        EXPECT_EQ(StoredStart(2), expect(c.startBAfter, bBefore)) << c.name << ": B's start";
        EXPECT_EQ(StoredStart(3), -1) << c.name << ": C is never started by an early claim";
        // The box opens only if the press really added items; a refused video leaves it closed.
        const bool gave = c.ownedAfter[c.press] > c.owned[c.press];
        EXPECT_EQ(v->theBoxAni->activeSelf(), gave) << c.name;
    }
}

TEST_F(OnlineRewardTest, CellsShowEachStateAndTheCountdownTicks) {
    // Two of A's four items are owned and 100 of its 300 seconds have passed, which leaves 200
    // seconds, 03:20, for the next two.
    Own(sets[0], 2);
    StartAt(1, Now() - 100);
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Tip(0), LanguageConfig::Get_TextFormat("10023", {"03:20", "2"}));
    EXPECT_EQ(Label(0), LanguageConfig::GetTextOrEmpty("10048"));
    EXPECT_TRUE(Cell(0)->imgAD->activeSelf());
    // B has no countdown while A is incomplete, so its tip is a different text without a time.
    EXPECT_EQ(Tip(1), LanguageConfig::Get_TextFormat("10024", {"2"}));
    // The glow is on the next two items of the open set only.
    auto glow = [&](int set, size_t i) { return Cell(set)->Items()[i]->waitSelectionEff->activeSelf(); };
    EXPECT_FALSE(glow(0, 1));
    EXPECT_TRUE(glow(0, 2));
    EXPECT_TRUE(glow(0, 3));
    EXPECT_FALSE(glow(1, 0));
    // An owned item carries the selection mark, one still to be won the shadow.
    EXPECT_TRUE(Cell(0)->Items()[0]->imgSele->activeSelf());
    EXPECT_TRUE(Cell(0)->Items()[2]->imgShadow->activeSelf());
    // Slightly more than a second, so the one-second timer is sure to fire.
    h().StepSeconds(1.05f);
    EXPECT_EQ(Tip(0), LanguageConfig::Get_TextFormat("10023", {"03:20", "2"})) << "the wall clock did not move";
    eng::WallClock::AdvanceSeconds(1);
    h().StepSeconds(1.05f);
    EXPECT_EQ(Tip(0), LanguageConfig::Get_TextFormat("10023", {"03:19", "2"}));
    // With the second before, this makes 200: nothing is left, and the same tick must change the
    // tip, the button and its label and hide the video icon.
    eng::WallClock::AdvanceSeconds(199);
    h().StepSeconds(1.05f);
    EXPECT_EQ(Tip(0), LanguageConfig::GetTextOrEmpty("10081"));
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    EXPECT_FALSE(Cell(0)->imgAD->activeSelf());
    EXPECT_EQ(Label(0), LanguageConfig::GetTextOrEmpty("10004"));
    ASSERT_TRUE(Capture("online_ready.png"));
}

TEST_F(OnlineRewardTest, ASteadyTickDecodesNoPictureAndWritesNoKey) {
    StartAt(1, Now() - 10);
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    // Lets the pictures load and the first tick pass, so the snapshots below describe the settled
    // screen.
    h().StepSeconds(1.5f);
    // Read from the database file and not through Storage, so a key changed or added by any part
    // of the running screen shows up.
    const auto keys = StoredKeys(h().dataDir() + "/prefs.db");
    const size_t textures = TextureTool::getInstance().cachedTextureCount();
    const auto model = Cell(0)->imgRoleModel->sprite;
    const auto icon = Cell(0)->Items()[0]->imgIcon->sprite;
    ASSERT_TRUE(model && icon);
    for (int i = 0; i < 5; ++i) {
        // Time really moves in each round; with a still clock the countdown would have nothing to
        // update and the test would prove little.
        eng::WallClock::AdvanceSeconds(1);
        h().StepSeconds(1);
        EXPECT_EQ(TextureTool::getInstance().PendingLoads(), 0);
    }
    EXPECT_EQ(TextureTool::getInstance().cachedTextureCount(), textures);
    EXPECT_EQ(Cell(0)->imgRoleModel->sprite, model);
    EXPECT_EQ(Cell(0)->Items()[0]->imgIcon->sprite, icon);
    EXPECT_EQ(StoredKeys(h().dataDir() + "/prefs.db"), keys);
}

TEST_F(OnlineRewardTest, AClockSetBackRestartsTheWaitAtNowInOneTick) {
    StartAt(1, Now());
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    // The stored start now lies two hours in the future. The next tick must replace it with the
    // current time, show the full 05:00 again and warn once.
    eng::WallClock::AdvanceSeconds(-2 * 3600);
    eng::LogCapture log;
    h().StepSeconds(1.05f);
    EXPECT_EQ(StoredStart(1), Now());
    EXPECT_EQ(Tip(0), LanguageConfig::Get_TextFormat("10023", {"05:00", "2"}));
    EXPECT_EQ(log.Count(eng::LogLevel::Warn), 1);
}

TEST_F(OnlineRewardTest, ADoubledVideoAnswerGrantsOneClaim) {
    StartAt(1, Now() - 10);
    ASSERT_NE(OpenRewards(), nullptr);
    // The single video reports its answer twice. A has four items and gives two per claim, so a
    // second grant would show as four owned.
    videoRepeats = 2;
    videoAnswers = {true};
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(Owned(0), 2);
}

TEST_F(OnlineRewardTest, TheCardBoxShowsTheClaimAndClosesAfterItsClip) {
    // Three of four are owned and 400 seconds exceed the wait of 300, so the free claim gives just
    // the last item and fills only the first card.
    Own(sets[0], 3);
    StartAt(1, Now() - 400);
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Press(0));
    EXPECT_EQ(v->rolePartIcon1->Data()->DressID, sets[0][3]);
    EXPECT_FALSE(v->rolePartIcon2->node().activeSelf()) << "one item left: one card";
    EXPECT_EQ(v->RewardDataID(), 1);
    // The tap lands but must not close the box, because its clip is still running; the same tap
    // works after 1.3 seconds.
    ASSERT_TRUE(h().TapNode(v->btnBg->node()));
    EXPECT_TRUE(v->theBoxAni->activeSelf());
    h().StepSeconds(1.3f);
    ASSERT_TRUE(Capture("online_card_box.png"));
    ASSERT_TRUE(h().TapNode(v->btnBg->node()));
    EXPECT_FALSE(v->theBoxAni->activeSelf());
    // -1 means that no claim is on display any more.
    EXPECT_EQ(v->RewardDataID(), -1);
    EXPECT_EQ(Cell(0)->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
    EXPECT_EQ(StoredStart(2), Now()) << "completing A by its countdown starts B";
}

TEST_F(OnlineRewardTest, AMissingRowAndShortPictureListsEachLogOneLine) {
    // This table gives set 2 five items but only three pictures.
    UseSetTable(true);
    StartAt(1, Now() - 10);
    // Starts before the screen opens, because the error is logged while the cells are being built.
    eng::LogCapture log;
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "set 2 lists 3 pictures for 5 items"));
    const auto& items = Cell(1)->Items();
    ASSERT_EQ(items.size(), 5u);
    // The item without a picture hides its icon but keeps its place, so there are still five
    // items.
    EXPECT_TRUE(items[2]->imgIcon->node().activeSelf());
    EXPECT_FALSE(items[3]->imgIcon->node().activeSelf());
    EXPECT_FALSE(items[4]->imgIcon->node().activeSelf());

    // A set id without a row: an empty cell whose button does nothing.
    auto record = std::make_shared<OnlineRewardItemData>();
    record->ActID = 99;
    // Forgets the error about the pictures, so the count below belongs to this cell alone.
    log.Clear();
    auto* cell = v->itemPool.Get<OnlineRewardItem>(record, v->content.Get());
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "OnlineRewardConfig配置表未找到信息[99]"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_FALSE(cell->btnAD->interactable);
    // With a granted answer waiting, a press that got through would be recorded as a video
    // request. The tap's own result does not matter here.
    videoAnswers = {true};
    h().TapNode(cell->btnAD->node());
    EXPECT_TRUE(videosAsked.empty());
}

TEST_F(OnlineRewardTest, WearTargets) {
    // A complete set turns the cell's button into the wear button, so Press(0) below dresses a
    // card instead of claiming.
    Own(sets[0], 4);
    const std::int32_t second = Storage::AddRoleEditData();
    struct Case {
        const char* name;
        const char* open;  // the screen behind the reward screen
        std::int32_t dressUpdataId;
        std::int32_t card;  // the card dressed; 0: refused
    };
    // An id of 0 leaves the choice to the selected card, which is card 1 here; any other id names
    // the card itself. 77 was never stored, so that press has to be refused.
    const Case cases[] = {
        {"from home: the selected card", "HomeView", 0, 1},
        {"from the studio: the card being edited", "DressUpView", second, second},
        {"from the photo studio", "PhotoView", 0, 1},
        {"a card that is not stored", "HomeView", 77, 0},
    };
    for (const auto& c : cases) {
        // Every case begins with home alone in front, whatever screens the one before left open.
        CloseRewardScreens();
        for (const char* name : {"DressUpView", "PhotoView"})
            if (IsOpen(name)) Global::VM->CloseView(name);
        if (!IsOpen("HomeView")) Global::VM->OpenView("HomeView");
        if (std::string(c.open) != "HomeView") Global::VM->OpenView(c.open);
        h().Step();
        // Opened directly and not through the menu, so that the card id can be passed along.
        auto d = std::make_shared<OnlineRewardViewData>();
        d->dressUpdataId = c.dressUpdataId;
        ASSERT_TRUE(Global::VM->OpenAndGet(OnlineRewardView::kClassName, d)) << c.name;
        h().Step();
        // Forgets how the editor was opened during setup; anything recorded from here on comes
        // from the press.
        StandIn("DressUpView") ? StandIn("DressUpView")->opens.clear() : void();
        eng::LogCapture log;
        ASSERT_TRUE(Press(0)) << c.name;
        // A refusal changes nothing on screen: the rewards stay open, the editor gets no new
        // opening, and one error is logged.
        if (c.card == 0) {
            EXPECT_TRUE(IsOpen(OnlineRewardView::kClassName)) << c.name;
            EXPECT_FALSE(IsOpen("DressUpView") && StandIn("DressUpView") && !StandIn("DressUpView")->opens.empty()) << c.name;
            EXPECT_EQ(log.Count(eng::LogLevel::Error), 1) << c.name;
            continue;
        }
        EXPECT_FALSE(IsOpen(OnlineRewardView::kClassName)) << c.name;
        for (const char* name : {"HomeView", "PhotoView"}) EXPECT_FALSE(IsOpen(name)) << c.name << " " << name;
        auto editor = LastEditorRecord();
        ASSERT_TRUE(editor) << c.name;
        EXPECT_EQ(editor->ID, c.card) << c.name;
        EXPECT_EQ(editor->DressMode, DressUpMode::Edit);
        auto card = Storage::GetRoleEditData(c.card);
        ASSERT_TRUE(card && card->RoleData);
        // The expected outfit is a reset body with the set's items laid over it by GoodsTy. Slots
        // that the reset fills must match too, so pieces of the card's former outfit do not
        // survive there. Wearing from the reveal page differs: it keeps them.
        RoleBodyData fresh;
        fresh.ResetData();
        const DressConfig* dress = Global::GetData<DressConfig>();
        for (std::int32_t id : sets[0]) fresh.dicBodyID[dress->GetDataByID(id)->GoodsTy] = id;
        for (const auto& [gty, id] : fresh.dicBodyID) EXPECT_EQ(card->RoleData->dicBodyID.Get(gty, -1), id) << c.name;
        Storage::SaveRoleEditData(*Storage::GetRoleEditData(1));  // keep the store as it was for the next case
    }
}

TEST_F(OnlineRewardTest, TheRevealTriesTheSetOnAndOnlyTheWearButtonWritesTheCard) {
    // A is complete and B started 700 seconds ago, so B is open and ready.
    Own(sets[0], 4);
    StartAt(2, Now() - 700);
    const auto before = Storage::GetRoleEditData(1);
    ASSERT_TRUE(before && before->RoleData);
    // A copy, taken before anything is tried on, to tell later whether the card was touched.
    const auto outfit = before->RoleData->dicBodyID;
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Press(1));  // B is ready: b1, b2
    // Read after the press, since that claim has just restarted B's wait; the claims on the reveal
    // page are measured against it.
    const std::int64_t bStart = StoredStart(2);
    EXPECT_FALSE(v->btnTry->node().activeSelf()) << "the try button waits for the box's clip";
    h().StepSeconds(1.3f);
    ASSERT_TRUE(v->btnTry->node().activeSelf());
    ASSERT_TRUE(h().TapNode(v->btnTry->node()));
    h().Step();
    EXPECT_TRUE(v->zhuanchangAni->activeSelf());
    EXPECT_FALSE(v->theBoxAni->activeSelf());
    // The transition covers the swap: the list is hidden and the reveal appears once kRevealDelay
    // is over.
    h().StepSeconds(OnlineRewardView::kRevealDelay + 0.05f);
    EXPECT_FALSE(v->View1->activeSelf());
    ASSERT_TRUE(v->GetTheSetView->activeSelf());
    GetTheSet* reveal = v->Reveal();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->editRoleId, 1);
    ASSERT_EQ(reveal->Items().size(), 5u);
    EXPECT_EQ(reveal->OwnedCount(), 2);
    // There are six effect slots for five items; only those of the two owned items are lit, and
    // the spare one stays dark.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(reveal->effectitems[i]->activeSelf(), i < 2) << i;
    EXPECT_TRUE(reveal->iconAd->activeSelf());
    EXPECT_EQ(reveal->textBtnDress->text(), LanguageConfig::GetTextOrEmpty("10103"));
    h().StepSeconds(1.f);
    EXPECT_FALSE(reveal->btnDress->node().activeInHierarchy()) << "the button comes with the page's opening";
    const float effect = reveal->animEffect->FirstClipLength();
    // Brings the wait to about 0.45 seconds past the end of the effect clip: the button is there
    // to be tapped, but the page is still opening.
    h().StepSeconds(effect - 1.f + 0.45f);
    // Two answers for the two videos still to come. The early tap must use neither, or the later
    // claims would run short.
    videoAnswers = {true, true};
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    EXPECT_TRUE(videosAsked.empty()) << "the button sleeps until the page has opened";
    h().StepSeconds(GetTheSet::kOpenDelay);
    ASSERT_TRUE(Capture("reveal_before.png"));
    ASSERT_TRUE(reveal->IsAnimDone);
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    ASSERT_EQ(videosAsked.size(), 1u);
    EXPECT_EQ(videosAsked[0], "OnlineRewardView");
    EXPECT_EQ(Owned(1), 4);
    // The third item was among the two just won, so its mask is gone.
    EXPECT_FALSE(reveal->Items()[2].imgMask->activeSelf());
    EXPECT_EQ(Storage::GetRoleEditData(1)->RoleData->dicBodyID, outfit) << "a video on the reveal only unlocks";
    // After a claim the page goes back and dresses the body again; the wait covers both delays
    // before the body is read.
    h().StepSeconds(GetTheSet::kBackDelay + GetTheSet::kDressDelay + 0.1f);
    const DressConfig* dress = Global::GetData<DressConfig>();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reveal->_roleBody->Data()->dicBodyID.Get(dress->GetDataByID(sets[1][size_t(i)])->GoodsTy, 0), sets[1][size_t(i)])
            << "the replay puts item " << i << " on";
    h().StepSeconds(effect + GetTheSet::kOpenDelay);
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    // Only one item was left, so this video gives one instead of two. With the set complete, the
    // button loses its video icon and becomes the wear button.
    EXPECT_EQ(Owned(1), 5);
    EXPECT_FALSE(reveal->iconAd->activeSelf());
    EXPECT_EQ(reveal->textBtnDress->text(), LanguageConfig::GetTextOrEmpty("10077"));
    EXPECT_EQ(StoredStart(2), bStart) << "the reveal's claims touch no countdown";
    EXPECT_EQ(StoredStart(3), -1);
    // Waits out the second replay, because the button takes no press until the page has opened
    // again.
    h().StepSeconds(GetTheSet::kBackDelay + effect + GetTheSet::kOpenDelay + 0.1f);
    ASSERT_TRUE(Capture("reveal_after.png"));
    ASSERT_TRUE(h().TapNode(reveal->btnDress->node()));
    h().Step();
    EXPECT_FALSE(IsOpen(OnlineRewardView::kClassName));
    EXPECT_FALSE(IsOpen("HomeView"));
    auto editor = LastEditorRecord();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ID, 1);
    const auto worn = Storage::GetRoleEditData(1)->RoleData->dicBodyID;
    for (const auto& [gty, id] : outfit) {
        bool replaced = false;
        for (std::int32_t item : sets[1]) replaced |= dress->GetDataByID(item)->GoodsTy == gty;
        // A slot that the set replaces is compared with itself here and so passes; the loop below
        // checks those slots against the set's items.
        EXPECT_EQ(worn.Get(gty, -1), replaced ? worn.Get(gty, -1) : id) << "the card keeps what the set does not replace";
    }
    for (std::int32_t item : sets[1]) EXPECT_EQ(worn.Get(dress->GetDataByID(item)->GoodsTy, 0), item);
}

TEST_F(OnlineRewardTest, AReopenedRevealNeverDressesTheSetOfALateDelay) {
    Own(sets[0], 4);
    Own(sets[1], 2);
    OnlineRewardView* v = OpenRewards();
    ASSERT_NE(v, nullptr);
    v->ShowGetTheSetView(1);
    // Long enough for set 1's reveal to appear; the next call then switches to set 2 while steps
    // delayed for set 1 may still be due.
    h().StepSeconds(OnlineRewardView::kRevealDelay + 0.6f);
    v->ShowGetTheSetView(2);
    h().StepSeconds(OnlineRewardView::kRevealDelay + GetTheSet::kDressDelay + 0.2f);
    GetTheSet* reveal = v->Reveal();
    ASSERT_EQ(reveal->suitId, 2);
    const DressConfig* dress = Global::GetData<DressConfig>();
    // If a delayed step of the first reveal still ran, it would put A's items on the body that now
    // shows B.
    for (std::int32_t item : sets[0])
        EXPECT_NE(reveal->_roleBody->Data()->dicBodyID.Get(dress->GetDataByID(item)->GoodsTy, 0), item) << "set A's item " << item;
    // Only B's two owned items are expected on the body; the other three are not looked at.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(reveal->_roleBody->Data()->dicBodyID.Get(dress->GetDataByID(sets[1][i])->GoodsTy, 0), sets[1][i]);
    // The later button is tapped after the page has opened; it leads back to the list without
    // closing the reward screen.
    h().StepSeconds(reveal->animEffect->FirstClipLength() + GetTheSet::kOpenDelay);
    ASSERT_TRUE(h().TapNode(reveal->btnLater->node()));
    h().Step();
    EXPECT_TRUE(v->View1->activeSelf());
    EXPECT_FALSE(v->GetTheSetView->activeSelf());
}

}  // namespace
