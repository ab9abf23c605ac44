// The first week of a new player, played through on one data folder: Monday's first run with the
// guide, the studio (an unlock by video, make-up undone, a random outfit, a photo with stickers,
// the gallery), the rating box, the sign-in, the online rewards, new cards and a deleted one;
// Wednesday with Tuesday signed in late by video and the online rewards that ran on while the game
// was closed, the set reveal worn; Sunday's sign-in and the settings. Each stage is captured to
// <build>/captures/week_*.png; the store's file is read as the next launch would read it.
#include "engine/ui/Animation.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/home/DayItem.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/ReputationView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/home/SettingView.hpp"
#include "game/home/SignInView.hpp"
#include "game/home/repuBox.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/dressup/CustomItem.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"
#include "game/shell/Utils.hpp"
#include "tests/e2e/week/WeekFixture.hpp"

#include <cstdlib>

namespace {

class FirstWeek : public WeekTest {
protected:
    HomeView* Home() const { return View<HomeView>(); }
    MenuView* Menu() const { return View<MenuView>(); }
    RoleEditBar* Bar() const { return Home() ? Home()->currRoleEdit.Get() : nullptr; }
    RoleEdit* Card(std::int32_t id) const {
        if (RoleEditBar* bar = Bar())
            for (const auto& ref : bar->Items())
                if (RoleEdit* c = ref.Get(); c && c->Data() && c->Data()->ID == id) return c;
        return nullptr;
    }
    std::int32_t BagItem() const {
        RewardBagView* bag = View<RewardBagView>();
        return bag && bag->Data() ? bag->Data()->dressID : 0;
    }
    void TapStudio(const std::string& path) {
        ASSERT_TRUE(TapIn("DressUpView", path)) << path;
        h().Step();
    }
    static int Distance(SDL_Color a, SDL_Color b) {
        return std::abs(int(a.r) - b.r) + std::abs(int(a.g) - b.g) + std::abs(int(a.b) - b.b);
    }
    static std::string Text(SDL_Color c) { return fmt::format("{},{},{}", c.r, c.g, c.b); }
    static int Owned(const std::vector<std::int32_t>& ids) {
        int n = 0;
        for (std::int32_t id : ids) n += Storage::GetIsItemUnlock(id);
        return n;
    }
    /// The reward bag put away by the back key once it may close.
    void BackOutOfBag() {
        Wait(RewardBagView::kTouchDelay + 0.1f);
        Back(0.3f);
        EXPECT_FALSE(Open("RewardBagView"));
    }
};

TEST_F(FirstWeek, MondayToSundayOnOneFolder) {
    Launch();
    // The first run: one card, Monday marked, the first online set counting down, the guide's
    // hand on the start button.
    EXPECT_EQ(Int("Max_Role_Edit_ID"), 1);
    EXPECT_EQ(Stored("game_all_role_edit_id"), "1,");
    EXPECT_EQ(Stored("role_edit_data1").rfind("1^Model1^", 0), 0u) << Stored("role_edit_data1");
    EXPECT_EQ(Stored("First_Login_Time"), "2025-03-03 10:00:00");
    EXPECT_EQ(Stored("SevenDay_IsLogin"), "1,0,0,0,0,0,0");
    EXPECT_EQ(Int("enter_count"), 1);
    const auto firstSet = Storage::GetOnlineReward(1);
    ASSERT_TRUE(firstSet);
    EXPECT_EQ(firstSet->UnlockTime, Utils::GetCurDateTimep()) << "the first online set counts down from the first run";
    ASSERT_TRUE(Open("GuideView"));
    Shot("1_home_guide");
    // The guide's shade over home with its hole on the start button: seen against the evening's
    // home without the guide, the gallery button is dimmed and the start button is not.
    const eng::Vec2 startAt = h().PixelOf(Home()->btnStart->node()) + eng::Vec2{-180, 0};  // beside the guide's ring
    const SDL_Color startLit = h().PixelAt(int(startAt.x), int(startAt.y)), galleryShaded = At(Menu()->btnGallery->node());
    Back();
    EXPECT_TRUE(Open("GuideView")) << "the first-run guide waits for its tap";

    ASSERT_TRUE(TapOn(View<GuideView>()->btnPot.Get()));
    ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
    h().Step();
    EXPECT_EQ(Int("game_guide_step"), 1);
    EXPECT_EQ(Front(), "DressUpView");
    Shot("2_studio");

    // A random outfit, the first free one asked for: everything worn is owned.
    TapStudio("goUI/goBtnList/btnRandom");
    Answer("btn2");
    EXPECT_EQ(Int("Rand_Free"), 2);
    for (const auto& [type, id] : Studio()->ShowRoleData()->dicBodyID)
        if (id > 0) {
            EXPECT_TRUE(Storage::GetIsItemUnlock(id)) << id;
        }

    // An unlock by video: refused, the lock stays; granted, the top is owned, worn, and shown in
    // the reward bag, which the back key puts away once it may close.
    TapCell("type_4");
    ASSERT_TRUE(Cell("shop_10400110"));
    videos = {false};
    TapCell("shop_10400110");
    EXPECT_EQ(asks, std::vector<std::string>{"解锁服饰Top"});
    EXPECT_EQ(Int("dress_item_10400111"), -1);
    TapCell("shop_10400110");  // switched off again, no second video
    EXPECT_EQ(asks.size(), 1u);
    videos = {true};
    TapCell("shop_10400110");
    EXPECT_EQ(Int("dress_item_10400111"), 1);
    EXPECT_EQ(OnDisk("dress_item_10400111"), "i:1") << "an unlock is on disk at once";
    EXPECT_EQ(Worn(GoodsType::Top), 10400111);
    EXPECT_EQ(BagItem(), 10400111);
    Shot("3_unlock_bag");
    BackOutOfBag();
    EXPECT_EQ(Front(), "DressUpView");

    // Make-up with undo: blusher tried, the save question's cross keeps it, the back key asks
    // again and "don't save" takes it off; the way back to dressing.
    TapStudio("GoDressUp/goBar/btnMakeUp");
    Wait(1.6f);
    ASSERT_EQ(Studio()->_curPrimpType, PrimpType::MakeUp);
    TapCell("shop_20200011");
    EXPECT_EQ(Worn(GoodsType::Blusher), 20200011);
    Wait(0.5f);
    Shot("4_makeup");
    TapStudio("goUI/btnBack");
    Answer("btnClose");
    EXPECT_EQ(Studio()->_curPrimpType, PrimpType::MakeUp);
    EXPECT_EQ(Worn(GoodsType::Blusher), 20200011);
    Back(0.4f);
    Answer("btn1");
    EXPECT_EQ(Worn(GoodsType::Blusher), 0);
    Wait(0.7f);
    EXPECT_EQ(Studio()->_curPrimpType, PrimpType::DressUp);

    // More typed into the name, the keyboard still up, then the photo studio. Only the studio's
    // save question stores a name; going home from a photo stores the outfit alone.
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goNameEdit/inputName"));
    h().Step();
    h().app().InjectText("Mia");
    h().Step();
    EXPECT_EQ(Studio()->inputName->text(), "Model1Mia");
    const auto outfit = Studio()->ShowRoleData()->dicBodyID;
    TapStudio("goUI/goBtnList/btnPhoto");
    Wait(0.5f);
    PhotoView* photo = View<PhotoView>();
    ASSERT_TRUE(photo);
    EXPECT_EQ(Front(), "PhotoView");

    // Two owned stickers placed, the first dragged aside, the photo taken.
    std::vector<std::int32_t> stickers;
    for (const auto& row : Global::GetData<ShopListConfig>()->GetDataListByType(GoodsType::Sticker))
        if (const std::int32_t id = row->ListDressID.front(); Storage::GetIsItemUnlock(id) && stickers.size() < 2) stickers.push_back(id);
    ASSERT_EQ(stickers.size(), 2u);
    for (std::int32_t id : stickers) {
        ASSERT_TRUE(photo->Itemcache.count(id));
        ASSERT_TRUE(TapOn(photo->Itemcache[id]->toggleItem->node()));
        ASSERT_TRUE(photo->GetItemByID(id)) << id;
    }
    DecorateItem* first = photo->GetItemByID(stickers[0]);
    const eng::Vec2 from = h().PixelOf(first->node());
    h().Drag(from, from + eng::Vec2{-250, -300}, 12);
    h().Step();
    Shot("5_photo_stickers");
    // The back key in the studio with stickers placed asks first; on the question it answers no.
    Back(0.5f);
    ASSERT_EQ(Front(), "PromptBoxView");
    Back();
    EXPECT_EQ(Front(), "PhotoView");
    EXPECT_EQ(photo->_listDecoItem.size(), 2u);
    ASSERT_TRUE(TapOn(photo->btnSave.Get()));
    ASSERT_TRUE(::PumpUntil(h(), [] { return Storage::PhotoCount() == 1; }));
    const std::string shotFile = photo->PhotoFilePath();
    Wait(1.8f);
    EXPECT_TRUE(photo->goPicButton->activeSelf());
    Shot("6_photo_developed");
    const auto records = Storage::GetAllPhotos();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0]->listDeco.size(), 2u);
    EXPECT_EQ(records[0]->listDeco[0].goodsValue, stickers[0]);
    EXPECT_EQ(records[0]->listDeco[1].goodsValue, stickers[1]);
    EXPECT_EQ(records[0]->dicBodyID, outfit);

    // The gallery from the developed photo: the photo in the first slot; the back key returns
    // to the photo.
    ASSERT_TRUE(TapOn(photo->BtnAlbum.Get()));
    Wait(GalleryView::kBarDelay + 0.2f);
    GalleryView* gallery = View<GalleryView>();
    ASSERT_TRUE(gallery);
    PhotoItem* slot0 = gallery->goItemList->children()[0]->GetComponent<PhotoItem>();
    ASSERT_TRUE(slot0 && slot0->HasPhoto());
    Shot("7_gallery");
    Back();
    EXPECT_EQ(Front(), "PhotoView");

    // Home from the developed photo: the outfit is stored, the name being typed is not; the
    // rating box opens once, over home.
    ASSERT_TRUE(TapOn(photo->BtnBack.Get()));
    Wait(0.4f);
    EXPECT_FALSE(Open("PhotoView"));
    EXPECT_FALSE(Open("DressUpView"));
    EXPECT_TRUE(Open("HomeView"));
    auto card = Storage::GetRoleEditData(1);
    ASSERT_TRUE(card && card->RoleData);
    EXPECT_EQ(card->RoleData->dicBodyID, outfit);
    EXPECT_EQ(card->RoleName, "Model1");
    EXPECT_EQ(OnDisk("role_edit_data1").rfind("s:1^Model1^", 0), 0u) << OnDisk("role_edit_data1");
    EXPECT_EQ(Int("RepuOpenCount"), 1);
    EXPECT_TRUE(Open("ReputationView"));
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0].first, AdDes::拍立得返回主界面);

    // The first home after the guide offers the day's sign-in, over the rating box.
    ASSERT_EQ(Front(), "SignInView");
    Shot("8_signin_day1");
    const SDL_Color panel = h().PixelAt(396, 1029);
    SignInView* signIn = View<SignInView>();
    ASSERT_TRUE(TapOn(signIn->dayItems[0]->node()));
    EXPECT_EQ(BagItem(), Storage::RewardsIDArr[0]);
    EXPECT_EQ(Stored("SevenDay_IsSignIn"), "1,0,0,0,0,0,0");
    Wait(1);
    Shot("8_signin_bag");
    // The bag is drawn over the sign-in that asked for it (it was made earlier, in the studio), not
    // beneath it: the middle of the screen changed from the sign-in's panel.
    const SDL_Color bag = h().PixelAt(396, 1029);
    EXPECT_GT(Distance(bag, panel), 60) << "the bag over the sign-in: " << Text(bag) << " where the panel was " << Text(panel);
    BackOutOfBag();
    Back();
    EXPECT_EQ(Front(), "NoticesView");
    Back();
    EXPECT_EQ(Front(), "ReputationView");
    Shot("9_rating");
    Back();
    EXPECT_EQ(Front(), "HomeView");

    // The online rewards: the first set counts down from the first run; two items now by video.
    ASSERT_TRUE(TapOn(Menu()->btnOnlineReward.Get()));
    OnlineRewardView* rewards = View<OnlineRewardView>();
    ASSERT_TRUE(rewards);
    ASSERT_FALSE(rewards->Cells().empty());
    OnlineRewardItem* setA = rewards->Cells()[0];
    EXPECT_EQ(setA->ButtonStatu(), OnlineButtonStatu::广告_红);
    videos = {true};
    ASSERT_TRUE(TapOn(setA->btnAD.Get()));
    const std::vector<std::int32_t> idsA = Global::GetData<OnlineRewardConfig>()->data_cache[0].ListContainID;
    EXPECT_EQ(Owned(idsA), 2);
    Wait(1.3f);
    Shot("11_online_box");
    ASSERT_TRUE(TapOn(rewards->btnBg.Get()));
    Back();
    EXPECT_EQ(Front(), "HomeView");

    // A second card, then a third under the create guide's hand, then the third deleted. (The
    // notice was put away over the rating box, not over home: the guide waits for the next home.)
    ASSERT_TRUE(TapOn(Bar()->btnAddItem.Get()));
    ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
    EXPECT_EQ(Studio()->inputName->text(), "Model2");
    Back();
    EXPECT_EQ(Front(), "HomeView") << "an unchanged new card leaves without a question";
    ASSERT_TRUE(Open("GuideView")) << "the create guide";
    Shot("12_create_guide");
    ASSERT_TRUE(TapOn(Bar()->btnAddItem.Get()));
    ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
    Back();
    EXPECT_EQ(Int("Max_Role_Edit_ID"), 3);
    EXPECT_EQ(Stored("game_all_role_edit_id"), "1,2,3,");
    EXPECT_FALSE(Open("GuideView")) << "two cards made: no more create guide";
    Shot("13_home_three_cards");
    ASSERT_TRUE(Card(3));
    ASSERT_TRUE(TapOn(Card(3)->btnDelete.Get()));
    Wait(0.5f);
    Back();
    EXPECT_EQ(Stored("game_all_role_edit_id"), "1,2,3,") << "the back key answers no";
    ASSERT_TRUE(TapOn(Card(3)->btnDelete.Get()));
    Wait(0.5f);
    Answer("btn2");
    EXPECT_EQ(Stored("game_all_role_edit_id"), "1,2,");
    EXPECT_FALSE(eng::Prefs::HasKey(Key("role_edit_data3")));
    EXPECT_EQ(Int("Game_Select_Role_Edit_ID", 1), 1) << "card 1 stays selected";
    EXPECT_EQ(Bar()->Items().size(), 2u);

    // The settings: no star box today, the day the rating box was seen.
    ASSERT_TRUE(TapOn(Menu()->btnSetting.Get()));
    Wait(0.3f);
    SettingView* settings = View<SettingView>();
    ASSERT_TRUE(settings);
    Shot("14_settings");
    Back();
    EXPECT_EQ(Front(), "HomeView");
    Shot("15_home_evening");
    const SDL_Color startNow = h().PixelAt(int(startAt.x), int(startAt.y));
    EXPECT_LE(Distance(startNow, startLit), 24) << "the guide's hole was on the start button: " << Text(startLit) << " now " << Text(startNow);
    const SDL_Color galleryLit = At(Menu()->btnGallery->node());
    EXPECT_LT(int(galleryShaded.r) + galleryShaded.g + galleryShaded.b, (int(galleryLit.r) + galleryLit.g + galleryLit.b) * 3 / 4)
        << "the rest of home was under the guide's shade";
    const auto monday = OnDisk();
    for (const char* key : {"dress_item_10400111", "role_edit_data1", "role_edit_data2", "game_all_role_edit_id", "game_gallerydata",
                            "SevenDay_IsSignIn", "RepuOpenCount"})
        EXPECT_TRUE(monday.count(Key(key))) << key << " is on disk";
    EXPECT_EQ(DataFolderProblems(h().dataDir()), std::vector<std::string>{});
    EXPECT_TRUE(eng::Files::Exists(TextureTool::GetSavePath(shotFile))) << "the photo in the data folder";

    // ---- Wednesday: Tuesday was missed. It is signed in late by video, Wednesday for nothing.
    LaunchOn(2025, 3, 5, 9);
    EXPECT_EQ(Stored("SevenDay_IsLogin"), "1,0,1,0,0,0,0");
    EXPECT_EQ(Int("enter_count"), 2);
    ASSERT_EQ(Front(), "SignInView");
    signIn = View<SignInView>();
    Shot("16_wednesday_signin");
    videos = {false, true};
    asks.clear();
    ASSERT_TRUE(TapOn(signIn->dayItems[1]->node()));
    EXPECT_EQ(Stored("SevenDay_IsSignIn"), "1,0,0,0,0,0,0") << "a refused video gives nothing";
    EXPECT_EQ(BagItem(), 0);
    ASSERT_TRUE(TapOn(signIn->dayItems[1]->node()));
    EXPECT_EQ(asks, (std::vector<std::string>{"补签奖励day2", "补签奖励day2"}));
    EXPECT_EQ(BagItem(), Storage::RewardsIDArr[1]);
    EXPECT_EQ(Stored("SevenDay_IsSignIn"), "1,1,0,0,0,0,0");
    BackOutOfBag();
    ASSERT_TRUE(TapOn(signIn->dayItems[2]->node()));
    EXPECT_EQ(asks.size(), 2u) << "the day the game was started on needs no video";
    EXPECT_EQ(BagItem(), Storage::RewardsIDArr[2]);
    BackOutOfBag();
    Back();
    ASSERT_EQ(Front(), "NoticesView");
    ASSERT_TRUE(TapIn("NoticesView", "panel/btnGo"));
    Wait(0.5f);

    // The online rewards ran on while the game was closed: set A is ready and completes.
    rewards = View<OnlineRewardView>();
    ASSERT_TRUE(rewards);
    setA = rewards->Cells()[0];
    EXPECT_EQ(setA->ButtonStatu(), OnlineButtonStatu::获取_蓝);
    ASSERT_TRUE(TapOn(setA->btnAD.Get()));
    EXPECT_EQ(Owned(idsA), 4);
    EXPECT_EQ(setA->ButtonStatu(), OnlineButtonStatu::一件穿戴_绿);
    Shot("17_online_complete");

    // The card box's try-on: the set reveal on the selected card, worn.
    const auto cardBefore = Storage::GetRoleEditData(1)->RoleData->dicBodyID;
    Wait(1.3f);
    ASSERT_TRUE(TapOn(rewards->btnTry.Get()));
    Wait(OnlineRewardView::kRevealDelay + 0.05f);
    GetTheSet* reveal = rewards->Reveal();
    ASSERT_TRUE(reveal && rewards->GetTheSetView->activeSelf());
    EXPECT_EQ(reveal->editRoleId, 1);
    Wait(reveal->animEffect->FirstClipLength() + GetTheSet::kOpenDelay + 0.05f);
    Shot("18_set_reveal");
    ASSERT_TRUE(TapOn(reveal->btnDress.Get()));
    ASSERT_TRUE(StepUntil([this] { return Studio() && Studio()->IsReady(); }, 5));
    h().Step();
    EXPECT_FALSE(Open("OnlineRewardView"));
    EXPECT_FALSE(Open("HomeView"));
    EXPECT_EQ(Front(), "DressUpView");
    const DressConfig* dress = Global::GetData<DressConfig>();
    auto worn = Storage::GetRoleEditData(1)->RoleData->dicBodyID;
    for (std::int32_t item : idsA) EXPECT_EQ(worn.Get(dress->GetDataByID(item)->GoodsTy, 0), item) << item;
    EXPECT_NE(worn, cardBefore);
    for (std::int32_t item : idsA) EXPECT_EQ(Worn(dress->GetDataByID(item)->GoodsTy), item) << "the studio shows it";
    Shot("19_studio_set_worn");
    Back();
    EXPECT_EQ(Front(), "HomeView");

    // ---- Sunday: the seventh day's box of two items; the settings' star box.
    LaunchOn(2025, 3, 9, 10);
    EXPECT_EQ(Stored("SevenDay_IsLogin"), "1,0,1,0,0,0,1");
    ASSERT_EQ(Front(), "SignInView");
    signIn = View<SignInView>();
    asks.clear();
    ASSERT_TRUE(TapOn(signIn->dayItems[6]->node()));
    EXPECT_TRUE(asks.empty());
    for (std::int32_t id : Storage::RewardsIDArrDay7) EXPECT_TRUE(Storage::GetIsItemUnlock(id)) << id;
    EXPECT_EQ(Stored("SevenDay_IsSignIn"), "1,1,1,0,0,0,1");
    Wait(2);
    Shot("20_day7_box");
    ASSERT_TRUE(StepUntil([signIn] { return signIn->IsTouch(); }, 3));
    ASSERT_TRUE(TapOn(signIn->btnBg.Get()));
    EXPECT_FALSE(signIn->theBoxAni->activeSelf());
    Back();
    if (Front() == "NoticesView") Back();
    ASSERT_EQ(Front(), "HomeView");

    ASSERT_TRUE(TapOn(Menu()->btnSetting.Get()));
    Wait(0.3f);
    settings = View<SettingView>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->RepuView->activeSelf()) << "the star box, on a later day";
    Shot("21_settings_stars");
    ASSERT_TRUE(TapOn(*settings->repu->starsBox->Find("4")));
    Wait(0.6f);
    ASSERT_EQ(device().openedUrls.size(), 1u);
    EXPECT_EQ(Int("RepuSeleCount"), 1);
    ASSERT_TRUE(TapOn(settings->btnMusic.Get()));
    EXPECT_EQ(Int("music_status"), 0);
    Back();
    EXPECT_EQ(Front(), "HomeView");

    // Everything of the week is on disk, readable, and the same after one more launch.
    EXPECT_EQ(DataFolderProblems(h().dataDir()), std::vector<std::string>{});
    auto sunday = OnDisk();
    LaunchOn(2025, 3, 9, 11);
    auto again = OnDisk();
    for (const auto& [key, value] : sunday)
        if (key != Key("enter_count")) {
            EXPECT_EQ(again[key], value) << key;
        }
    EXPECT_EQ(Storage::PhotoCount(), 1);
    EXPECT_EQ(Int("music_status"), 0);

    // The back key was the way out of every screen the week went through.
    EXPECT_EQ(backedOut, (std::set<std::string>{"HomeView", "DressUpView", "RewardBagView", "PhotoView", "GalleryView", "ReputationView",
                                                "SignInView", "NoticesView", "OnlineRewardView", "SettingView", "PromptBoxView"}));
}

}  // namespace
