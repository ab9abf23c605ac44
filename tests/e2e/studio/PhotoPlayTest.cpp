// The first photo as a new player takes it, on the whole game booted headless: from the home
// screen into the studio, a sticker placed, dragged, turned and mirrored by hand, the photo taken,
// saved to the phone, seen in the gallery, and home again with the rating box. Then deleting in the
// gallery with the studio still showing the deleted photo.
#include "engine/core/Random.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/io/Json.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/CustomItem.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/PhotoBar.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/device/DesktopDevice.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/Pump.hpp"

#include <fmt/format.h>

#include <deque>

namespace {

class PhotoPlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        eng::Random::Seed(3);
        device().cameraFolder = h().dataDir() + "-camera/DCIM/Game";
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs&) { events.push_back(name); };
        AdGate::interstitialHook = [this](AdDes des, int type) { interstitials.push_back({des, type}); };
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(h().dataDir() + "-camera", ec);
        GameTest::TearDown();
    }
    ViewBase* Open(const char* name) {
        ViewBase* v = Screen(name);
        return v && v->GetStatu() == ViewStatu::开启 ? v : nullptr;
    }
    /// From the home screen's start button (the first-run guide's spot) into the studio on card 1.
    DressUpView* ToDressUp() {
        ViewBase* home = Screen("HomeView");
        if (home && home->node().Find("btnStart")) {
            EXPECT_TRUE(TapIn("HomeView", "btnStart"));
        }
        auto* dress = dynamic_cast<DressUpView*>(Screen("DressUpView"));
        EXPECT_TRUE(StepUntil([dress] { return dress && dress->IsReady(); }, 5));
        h().StepSeconds(1);
        if (Global::VM->isCreated("GuideView")) Global::VM->CloseView("GuideView");
        h().Step();
        return dress;
    }
    PromptBoxView* Prompt() { return dynamic_cast<PromptBoxView*>(Open("PromptBoxView")); }

    std::vector<std::string> events;
    std::vector<std::pair<AdDes, int>> interstitials;
};

TEST_F(PhotoPlayTest, P1_FirstPhotoSavedAndSeenInTheGallery) {
    DressUpView* dress = ToDressUp();
    ASSERT_TRUE(dress);
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnPhoto"));
    h().Step(3);
    auto* studio = dynamic_cast<PhotoView*>(Open("PhotoView"));
    ASSERT_TRUE(studio);
    const auto rows = Global::GetData<ShopListConfig>()->GetDataListByType(GoodsType::Sticker);
    EXPECT_EQ(studio->Itemcache.size(), rows.size());

    // The first owned sticker's cell, tapped: the sticker at the centre.
    const std::int32_t S = rows.front()->ListDressID.front();
    ASSERT_TRUE(h().TapNode(studio->Itemcache[S]->toggleItem->node()));
    h().Step();
    DecorateItem* d = studio->GetItemByID(S);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->node().rect.anchoredPosition, (eng::Vec2{0, 0}));
    ASSERT_TRUE(h().TapNode(d->imgDeco->node()));
    h().Step();
    EXPECT_TRUE(d->node().Find("btnRoate")->activeInHierarchy());
    const eng::Vec2 from = h().PixelOf(d->node());
    h().Drag(from, from + eng::Vec2{200, -250}, 12);
    h().Step();
    const eng::Vec2 c = h().PixelOf(d->node()), hp = h().PixelOf(*d->node().Find("btnRoate"));
    const eng::Vec2 r = hp - c;
    h().Drag(hp, c + eng::Vec2{r.y, -r.x} * 1.5f, 16);
    h().Step();
    ASSERT_TRUE(h().TapNode(*d->node().Find("btnMirror")));
    h().Step();
    const float k = d->Data()->itemScale;
    EXPECT_EQ(d->Data()->rotate, 90);
    EXPECT_NEAR(k, 1.5f, 0.02f);

    // The photo: one event, one file, one record in the stored form.
    ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
    ASSERT_TRUE(::PumpUntil(h(), [] { return Storage::PhotoCount() == 1; }));
    EXPECT_EQ(std::count(events.begin(), events.end(), "takePhoto"), 1);
    const std::string path = studio->PhotoFilePath();
    const std::string name = TextureTool::GetSavePath(path);
    EXPECT_EQ(path, device().cameraFolder + "/" + name);
    EXPECT_TRUE(eng::Files::Exists(name));
    const std::string stored = eng::Prefs::GetString(Storage::Key("game_gallerydata"), "");
    const auto rec = Storage::GetAllPhotos().at(0);
    const GoodsData& g = rec->listDeco.at(0);
    const std::string sticker = fmt::format(
        "{{\"target\":[{{\"goodsName\":31,\"goodsValue\":{},\"goodsPos\":{},\"goodsIconScale\":{},\"goodsItemScale\":{},"
        "\"goodsRotate\":90.0}}]}}",
        S, eng::Json::ToText(g.goodsPos), eng::Json::ToText(g.goodsIconScale), eng::Json::ToText(g.goodsItemScale));
    EXPECT_NE(stored.find("^" + sticker + "^"), std::string::npos) << stored;
    EXPECT_EQ(g.goodsIconScale.x, -1);
    EXPECT_TRUE(stored.ends_with("^" + path));
    EXPECT_EQ(stored.front(), '|');

    // The print is out at 1.7 s; saved to the phone: the same bytes in the camera folder, scanned.
    h().StepSeconds(1.75f);
    EXPECT_TRUE(studio->goPicButton->activeSelf());
    ASSERT_TRUE(h().TapNode(studio->BtnDownload->node()));
    ASSERT_TRUE(::PumpUntil(h(), [this] { return !device().scans.empty(); }));
    EXPECT_EQ(eng::Files::ReadAt(path), eng::Files::Read(name));
    EXPECT_EQ(device().scans.front(), std::make_pair(path, LanguageConfig::GetTextOrEmpty("10043")));

    // The gallery from the developed photo: the photo in slot 0, eight empty, album 3 locked.
    ASSERT_TRUE(h().TapNode(studio->BtnAlbum->node()));
    h().StepSeconds(GalleryView::kBarDelay + 0.1f);
    auto* gallery = dynamic_cast<GalleryView*>(Open("GalleryView"));
    ASSERT_TRUE(gallery);
    std::vector<PhotoItem*> slots;
    for (const auto& child : gallery->goItemList->children())
        if (auto* item = child->GetComponent<PhotoItem>(); item && child->activeSelf()) slots.push_back(item);
    ASSERT_EQ(slots.size(), 9u);
    EXPECT_TRUE(slots[0]->HasPhoto());
    for (std::size_t i = 1; i < 9; ++i) EXPECT_FALSE(slots[i]->HasPhoto());
    ASSERT_TRUE(gallery->LockedBar());
    EXPECT_EQ(gallery->LockedBar()->Data()->ID, 3);
    ASSERT_TRUE(h().TapNode(slots[0]->node()));
    h().Step();
    EXPECT_TRUE(gallery->goPicture->activeSelf());
    ASSERT_TRUE(h().TapNode(gallery->btnPicClose->node()));
    ASSERT_TRUE(h().TapNode(gallery->btnBack->node()));
    h().Step();
    EXPECT_FALSE(Open("GalleryView"));
    EXPECT_TRUE(studio->goPicButton->activeInHierarchy());

    // Home: the studio and the dress-up screen close, the card is stored again, the rating box
    // opens once over the home screen, and an interstitial is asked for.
    ASSERT_TRUE(h().TapNode(studio->BtnBack->node()));
    h().StepSeconds(0.3f);
    EXPECT_FALSE(Open("PhotoView"));
    EXPECT_FALSE(Open("DressUpView"));
    EXPECT_TRUE(Open("HomeView"));
    EXPECT_TRUE(Open("ReputationView"));
    EXPECT_EQ(Storage::RepuOpenCount(), 1);
    EXPECT_FALSE(eng::Prefs::GetString(Storage::Key("role_edit_data") + "1", "").empty());
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0], std::make_pair(AdDes::拍立得返回主界面, 1));
}

TEST_F(PhotoPlayTest, P4_DeletedFromTheGalleryWhileTheStudioStillShowsIt) {
    DressUpView* dress = ToDressUp();
    ASSERT_TRUE(dress);
    // Two photos in one frozen second: two files, two records.
    for (int i = 0; i < 2; ++i) {
        dress->OnClickedPhoto();
        h().Step(2);
        auto* studio = dynamic_cast<PhotoView*>(Open("PhotoView"));
        ASSERT_TRUE(studio);
        ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
        ASSERT_TRUE(::PumpUntil(h(), [i] { return Storage::PhotoCount() == i + 1; }));
        h().StepSeconds(2);
        if (i == 0) {
            Global::VM->CloseView("PhotoView");
            Global::VM->CloseView("ReputationView");
            h().Step();
        }
    }
    auto* studio = dynamic_cast<PhotoView*>(Open("PhotoView"));
    ASSERT_TRUE(studio);
    const auto before = Storage::GetAllPhotos();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0]->localPath, before[1]->localPath);

    // The permission at "never ask again" does not stand in the way of removing a photo.
    device().permissionAnswer = sdk::PermissionResult::DeniedAndNeverAgain;
    ASSERT_TRUE(h().TapNode(studio->BtnAlbum->node()));
    h().StepSeconds(GalleryView::kBarDelay + 0.1f);
    auto* gallery = dynamic_cast<GalleryView*>(Open("GalleryView"));
    ASSERT_TRUE(gallery);
    PhotoItem* second = gallery->goItemList->children()[1]->GetComponent<PhotoItem>();
    ASSERT_TRUE(h().TapNode(second->node()));
    h().Step();
    ASSERT_TRUE(h().TapNode(gallery->btnRemove->node()));
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Prompt());
    EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty("10100"));
    ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    h().StepSeconds(0.5f);
    const auto after = Storage::GetAllPhotos();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->ToJson(), before[0]->ToJson());
    EXPECT_FALSE(eng::Files::Exists(TextureTool::GetSavePath(before[1]->localPath)));
    EXPECT_FALSE(gallery->goItemList->children()[1]->GetComponent<PhotoItem>()->HasPhoto());

    // Back in the studio, which still shows the deleted photo: nothing is copied or shared.
    ASSERT_TRUE(h().TapNode(gallery->btnBack->node()));
    h().Step();
    device().permissionAnswer = sdk::PermissionResult::Exist;
    eng::LogCapture log;
    ASSERT_TRUE(h().TapNode(studio->BtnDownload->node()));
    ::PumpUntil(h(), [] { return eng::DecodeQueue::Pending() == 0; });
    h().Step(2);
    ASSERT_TRUE(h().TapNode(studio->BtnShare->node()));
    h().Step();
    EXPECT_TRUE(device().scans.empty());
    EXPECT_TRUE(device().sharedFiles.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "照片无法保存到相册"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "照片不存在, 无法分享"));
    EXPECT_FALSE(eng::Files::ExistsAt(studio->PhotoFilePath()));
}

TEST_F(PhotoPlayTest, P2_AFullGalleryAsksThenAnAlbumOpenedByAVideoTakesTheNextPhoto) {
    // Nine photos on one file fill the three first albums.
    PhotoItemData r;
    r.dicBodyID[GoodsType::BackGround] = 0;
    std::string text;
    for (int i = 0; i < 9; ++i) {
        r.localPath = fmt::format("{}/gm{}.jpg", device().cameraFolder, 100 + i);
        text += "|" + r.ToJson();
    }
    ASSERT_TRUE(eng::Prefs::SetString(Storage::Key("game_gallerydata"), text));
    std::deque<bool> videos = {true, false};
    AdGate::rewardHook = [&videos](AdGate::RewardCallback cb, const std::string&) {
        const bool ok = !videos.empty() && videos.front();
        if (!videos.empty()) videos.pop_front();
        if (cb) cb(ok);
    };
    DressUpView* dress = ToDressUp();
    ASSERT_TRUE(dress);
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnPhoto"));
    h().Step(3);
    auto* studio = dynamic_cast<PhotoView*>(Open("PhotoView"));
    ASSERT_TRUE(studio);
    const auto files = eng::Files::List().size();
    ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Prompt());
    EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty("10074"));
    EXPECT_EQ(eng::Files::List().size(), files);
    EXPECT_EQ(Storage::PhotoCount(), 9);
    EXPECT_EQ(std::count(events.begin(), events.end(), "takePhoto"), 0);
    ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    h().StepSeconds(0.5f + GalleryView::kBarDelay);
    auto* gallery = dynamic_cast<GalleryView*>(Open("GalleryView"));
    ASSERT_TRUE(gallery);

    // Watched to the end: album 3 opens, album 4 is the locked one. Skipped: nothing changes.
    PhotoBar* bar = gallery->LockedBar();
    ASSERT_TRUE(bar);
    gallery->srollPhoto->SetNormalizedPosition({0.5f, 0});
    h().Step();
    ASSERT_TRUE(h().TapNode(bar->btnVideo->node()));
    h().Step();
    EXPECT_EQ(eng::Prefs::GetInt(Storage::Key("photo_bar_count"), 0), 4);
    EXPECT_EQ(bar->_list_photoitem.size(), 3u);
    ASSERT_TRUE(gallery->LockedBar());
    EXPECT_EQ(gallery->LockedBar()->Data()->ID, 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "unlockAlbum"), 1);
    gallery->srollPhoto->SetNormalizedPosition({0.5f, 0});
    h().Step();
    ASSERT_TRUE(h().TapNode(gallery->LockedBar()->btnVideo->node()));
    h().Step();
    EXPECT_EQ(Storage::PhotoBarCount(), 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "unlockAlbum"), 1);

    // Back in the studio, the camera takes the tenth photo.
    ASSERT_TRUE(h().TapNode(gallery->btnBack->node()));
    h().Step();
    ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
    ASSERT_TRUE(::PumpUntil(h(), [] { return Storage::PhotoCount() == 10; }));
    EXPECT_EQ(std::count(events.begin(), events.end(), "takePhoto"), 1);
}

// On a desktop nothing of the system tells the player that the photo reached the pictures folder:
// the game's own notice shows the media scan's message, in the player's language, for 2 s.
TEST_F(PhotoPlayTest, OnADesktopTheSavedPhotoIsToldForTwoSeconds) {
    ASSERT_TRUE(ToDressUp());
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnPhoto"));
    h().Step(3);
    auto* studio = dynamic_cast<PhotoView*>(Open("PhotoView"));
    ASSERT_TRUE(studio);
    ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
    ASSERT_TRUE(::PumpUntil(h(), [] { return Storage::PhotoCount() == 1; }));
    h().StepSeconds(1.75f);
    const std::string copy = studio->PhotoFilePath();
    // The camera folder was decided with the first photo; the scan goes to this machine's device.
    sdk::Device::Install(std::make_unique<sdk::DesktopDevice>());
    ASSERT_TRUE(ToastTip::Current());
    ASSERT_TRUE(h().TapNode(studio->BtnDownload->node()));
    ASSERT_TRUE(::PumpUntil(h(), [] { return !ToastTip::Current()->Shown().empty(); }));
    EXPECT_TRUE(eng::Files::ExistsAt(copy));
    const std::string text = LanguageConfig::GetTextOrEmpty("10043");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(ToastTip::Current()->Shown(), text);
    h().StepSeconds(1.9f);
    EXPECT_EQ(ToastTip::Current()->Shown(), text);
    h().StepSeconds(0.15f);
    EXPECT_EQ(ToastTip::Current()->Shown(), "");
}

}  // namespace
