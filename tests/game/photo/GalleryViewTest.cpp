// The gallery on the whole game: its slots and the locked album, thumbnails redrawn from real
// photos taken in the studio, the photo panel, deleting (order, a shared file, a missing file),
// and unlocking albums by video.
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/io/Files.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/render/DecodeQueue.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/render/Resources.hpp"
#include "game/character/RoleBody.hpp"
#include "engine/io/Prefs.hpp"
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
#include "game/photo/RoleExportTool.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/Pump.hpp"

#include <fmt/format.h>

#include <SDL_image.h>

#include <filesystem>

#include <deque>

namespace {

// Shared ground for the gallery tests: SetUp boots the game to a settled state and replaces the ad
// hooks with recorders, TakePhotos fills the store through the real studio, and OpenGallery,
// Slots, ConfirmRemove and TapVideo drive the view by taps. Tests queue ad outcomes in videos and
// read back what was asked and reported from asks and events.
class GalleryTest : public GameTest {
protected:
    // The wall clock and the random seed are fixed before Boot, so that whatever the boot reads
    // from them is the same in each run.
    void SetUp() override {
        GameTest::SetUp();
        SetWallClock(2026, 3, 1, 9, 30, 0);
        eng::Random::Seed(5);
        Boot();
        // The view ClickEffView stands as the sign that loading is over; the wait is capped at one
        // second past the loading bar's fill time.
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        // The guide step is stored and an open guide view closed before a test taps anything, so
        // the guide does not lie over the screens under test.
        Storage::GuideStep(1);
        if (Global::VM->isCreated("GuideView")) Global::VM->CloseView("GuideView");
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs&) { events.push_back(name); };
        AdGate::interstitialHook = [](AdDes, int) {};
        // Answers a reward request at once, inside the call. Each request takes the next outcome
        // from videos, and an empty queue counts as a video not watched, so a test that queues
        // nothing unlocks nothing.
        AdGate::rewardHook = [this](AdGate::RewardCallback cb, const std::string& des) {
            asks.push_back(des);
            // The outcome is read before the entry is popped and before the callback runs, so a
            // callback that asks again would get the following entry.
            const bool ok = !videos.empty() && videos.front();
            if (!videos.empty()) videos.pop_front();
            if (cb) cb(ok);
        };
    }

    /// Takes `count` photos in the studio, each with one more sticker than the last.
    void TakePhotos(int count) {
        // The studio is reached by way of the dress-up screen, opened to edit the first stored
        // character; OnClickedPhoto is then called on that screen for each photo.
        auto data = std::make_shared<DressUpData>();
        data->DressMode = DressUpMode::Edit;
        data->ID = Storage::GetAllRoleEditIdList().front();
        Global::VM->OpenView("DressUpView", data);
        auto* dress = dynamic_cast<DressUpView*>(Screen("DressUpView"));
        ASSERT_TRUE(StepUntil([dress] { return dress && dress->IsReady(); }, 5));
        h().StepSeconds(1);
        // One sticker id per shop row, in catalogue order. Photo i uses the first i + 1 of them,
        // so the catalogue must hold at least count stickers.
        std::vector<std::int32_t> ids;
        for (const ShopListData* row : Global::GetData<ShopListConfig>()->GetDataListByType(GoodsType::Sticker))
            ids.push_back(row->ListDressID.front());
        for (int i = 0; i < count; ++i) {
            dress->OnClickedPhoto();
            h().Step(2);
            auto* studio = dynamic_cast<PhotoView*>(Screen("PhotoView"));
            ASSERT_TRUE(studio);
            // Photo 0 gets sticker 0, photo 1 gets stickers 0 and 1, and so on. The number of
            // stickers therefore tells the photos apart when their thumbnails are checked.
            for (int s = 0; s <= i; ++s) {
                studio->Itemcache[ids[std::size_t(s)]]->toggleItem->SetIsOn(true);
                h().Step();
                if (DecorateItem* d = studio->GetItemByID(ids[std::size_t(s)])) {
                    // The position is set on the node and in its data alike, so the picture and
                    // the stored record agree. Stickers run diagonally to keep clear of each
                    // other: number 0 sits at (-300, 500), number 4 at (300, -300).
                    d->node().rect.anchoredPosition = {float(-300 + 150 * s), float(500 - 200 * s)};
                    d->Data()->pos = {float(-300 + 150 * s), float(500 - 200 * s), 0};
                }
            }
            // The count is taken before the tap because the record may be stored some frames after
            // it; the pump then waits for the count to rise rather than for a fixed time.
            const auto before = Storage::PhotoCount();
            ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
            ASSERT_TRUE(::PumpUntil(h(), [&] { return Storage::PhotoCount() > before; }));
            h().StepSeconds(2);
            // Both views are closed before the next round, so the next photo starts from the
            // dress-up screen with a newly opened studio.
            Global::VM->CloseView("PhotoView");
            Global::VM->CloseView("ReputationView");
            h().Step();
        }
    }
    // Steps just past kBarDelay, so the albums are in place on return. It returns a value and so
    // can only use EXPECT, which does not stop the test: callers check the pointer before they use
    // it.
    GalleryView* OpenGallery() {
        Global::VM->OpenView("GalleryView");
        h().StepSeconds(GalleryView::kBarDelay + 0.1f);
        auto* g = dynamic_cast<GalleryView*>(Screen("GalleryView"));
        EXPECT_TRUE(g && g->GetStatu() == ViewStatu::开启);
        return g;
    }
    // The active slots of the main grid in child order, which is the order of the records. Slots
    // inside an album opened during the visit hang under that album's own list and are not found
    // here. The pointers are a snapshot, to be fetched again once the gallery is reopened.
    static std::vector<PhotoItem*> Slots(GalleryView* g) {
        std::vector<PhotoItem*> out;
        for (const auto& child : g->goItemList->children())
            if (child->activeSelf())
                if (auto* item = child->GetComponent<PhotoItem>()) out.push_back(item);
        return out;
    }
    // Null unless the prompt is fully open, so a box that exists but is closed or still moving
    // does not pass for one that can be tapped.
    PromptBoxView* Prompt() {
        auto* box = dynamic_cast<PromptBoxView*>(Screen("PromptBoxView"));
        return box && box->GetStatu() == ViewStatu::开启 ? box : nullptr;
    }
    // Goes through the whole removal as a player would, and needs the photo panel to be open
    // already. Half a second is stepped on both sides of the confirming tap, for the prompt to
    // open and then to close.
    void ConfirmRemove(GalleryView* g) {
        ASSERT_TRUE(h().TapNode(g->btnRemove->node()));
        h().StepSeconds(0.5f);
        ASSERT_TRUE(Prompt());
        EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty("10100"));
        ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
        h().StepSeconds(0.5f);
    }
    /// Scrolls the list to its end, where the locked album is, and taps its video button.
    void TapVideo(GalleryView* g, PhotoBar* bar) {
        g->srollPhoto->SetNormalizedPosition({0.5f, 0});
        h().Step();
        ASSERT_TRUE(h().TapNode(bar->btnVideo->node()));
        h().Step();
    }
    // The stored gallery text exactly as it lies in the preferences, for checking that nothing
    // rewrote it.
    static std::string Gallery() { return eng::Prefs::GetString(Storage::Key("game_gallerydata"), ""); }

    // Names of reported events and descriptions of requested videos, each in the order they came.
    std::vector<std::string> events, asks;
    // Outcomes for the coming reward requests, front first: true for a video watched to the end.
    std::deque<bool> videos;
};

TEST_F(GalleryTest, AFreshGalleryHasNineEmptySlotsAndTheFourthAlbumLocked) {
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    auto slots = Slots(g);
    // Three albums are open at the start and each holds three slots.
    ASSERT_EQ(slots.size(), 9u);
    for (PhotoItem* s : slots) EXPECT_FALSE(s->HasPhoto());
    ASSERT_TRUE(g->LockedBar());
    // Album ids count from 0, so id 3 is the fourth album. It is also expected as the last child
    // of the photo list, below the open ones.
    EXPECT_EQ(g->LockedBar()->Data()->ID, 3);
    EXPECT_TRUE(g->LockedBar()->goLockBg->activeSelf());
    EXPECT_EQ(&g->LockedBar()->node(), g->goPhotoList->children().back().get());
    ASSERT_TRUE(Capture("gallery_empty.png"));
    // An empty slot opens nothing.
    ASSERT_TRUE(h().TapNode(slots[0]->node()));
    EXPECT_FALSE(g->goPicture->activeSelf());
}

TEST_F(GalleryTest, FivePhotosAreRedrawnShownAndTheSecondIsDeletedInOrder) {
    TakePhotos(5);
    // The records as they were before the deletion, kept to compare the survivors with, field by
    // field through their JSON.
    const auto records = Storage::GetAllPhotos();
    ASSERT_EQ(records.size(), 5u);
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    auto slots = Slots(g);
    ASSERT_EQ(slots.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(slots[std::size_t(i)]->HasPhoto(), i < 5) << i;
    // Each thumbnail carries its photo's stickers, as copies that do not answer touches.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slots[std::size_t(i)]->decoPool.activeCount(), std::size_t(i + 1)) << i;
    ASSERT_TRUE(Capture("gallery_five.png"));

    ASSERT_TRUE(h().TapNode(slots[1]->node()));
    h().Step();
    ASSERT_TRUE(g->goPicture->activeSelf());
    EXPECT_EQ(g->CurShowItem(), slots[1]);
    // A picture with an empty message is the good case; the text is filled when the file cannot be
    // shown.
    EXPECT_TRUE(g->imgPic->sprite);
    EXPECT_TRUE(g->txtPic->text().empty());
    ASSERT_TRUE(Capture("gallery_panel.png"));

    // The record's path is not opened as it stands: GetSavePath turns it into the place where the
    // file really lies. It is worked out and checked before the removal, so that its absence
    // afterwards means something.
    const std::string deletedFile = TextureTool::GetSavePath(records[1]->localPath);
    ASSERT_TRUE(eng::Files::Exists(deletedFile));
    ConfirmRemove(g);
    EXPECT_FALSE(g->goPicture->activeSelf());
    const auto left = Storage::GetAllPhotos();
    ASSERT_EQ(left.size(), 4u);
    // Records after the removed one move up by one place: old 2, 3 and 4 are now 1, 2 and 3, while
    // old 0 stays where it was.
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(left[std::size_t(i > 1 ? i - 1 : i)]->ToJson(), records[std::size_t(i)]->ToJson());
    EXPECT_FALSE(eng::Files::Exists(deletedFile));
    EXPECT_TRUE(eng::Files::Exists(TextureTool::GetSavePath(records[0]->localPath)));
    slots = Slots(g);
    ASSERT_EQ(slots.size(), 9u);
    // The store closes the gap, but the open grid does not: slot 1 becomes empty and slot 2 keeps
    // its photo, so the slots on screen do not shift under the player's finger.
    EXPECT_FALSE(slots[1]->HasPhoto());
    EXPECT_TRUE(slots[0]->HasPhoto() && slots[2]->HasPhoto());
}

// The photo panel's "Save the character": the character of the photo shown, alone, as a picture
// of her own in the pictures folder, and the player is told where it went.
TEST_F(GalleryTest, ThePanelSavesThePhotosCharacterAlone) {
    TakePhotos(1);
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    auto slots = Slots(g);
    ASSERT_TRUE(h().TapNode(slots[0]->node()));
    h().Step();
    ASSERT_TRUE(g->goPicture->activeSelf() && g->btnSaveRole);
    const std::string folder = h().dataDir() + "/Pictures/Game";
    // The device is pointed at a folder inside the test's own data before the tap, since the
    // export writes to the pictures folder.
    device().cameraFolder = folder;
    ASSERT_TRUE(h().TapNode(g->btnSaveRole->node()));
    std::vector<std::string> saved;
    // The picture is written over several frames, so each round finishes pending decodes, steps
    // once and looks in the folder, for at most 600 rounds. The search ends in the first round
    // that finds a PNG.
    for (int i = 0; i < 600 && saved.empty(); ++i) {
        eng::DecodeQueue::Finish();
        h().Step();
        // The folder may not exist until the export creates it. With an error code the iterator
        // then reports this instead of throwing, and the round simply finds nothing.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".png") saved.push_back(it->path().string());
    }
    ASSERT_EQ(saved.size(), 1u) << "one picture of her";
    SDL_Surface* picture = IMG_Load(saved[0].c_str());
    ASSERT_TRUE(picture);
    // The height should be the figure plus a margin above and below. The slack of a tenth of the
    // figure's height allows for characters whose hair or shoes change their outline.
    EXPECT_NEAR(picture->h, RoleExportTool::kFigurePixels + 2 * RoleExportTool::kMargin, 0.1 * RoleExportTool::kFigurePixels);
    SDL_FreeSurface(picture);
    EXPECT_TRUE(g->btnSaveRole->interactable) << "the button comes back once she is written";
}

TEST_F(GalleryTest, ASharedFileStaysAndAMissingOneShowsItsMessage) {
    TakePhotos(1);
    // The store ends up with three records: slots 0 and 1 share one real file, and slot 2 names a
    // file that does not exist.
    auto one = Storage::GetAllPhotos().at(0);
    // A second record naming the same file, and one whose file is gone.
    ASSERT_TRUE(Storage::AddPhoto(*one));
    PhotoItemData lost = *one;
    lost.localPath = "/storage/emulated/0/DCIM/Game/gm42.jpg";
    ASSERT_TRUE(Storage::AddPhoto(lost));
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    auto slots = Slots(g);

    // The player reads what happened in their language; the log keeps the game's line with the path.
    eng::LogCapture log;
    ASSERT_TRUE(h().TapNode(slots[2]->node()));
    h().Step();
    ASSERT_TRUE(g->goPicture->activeSelf());
    EXPECT_EQ(g->txtPic->text(), LanguageConfig::GetTextOrEmpty("10380"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "存储字符为空:" + lost.localPath));
    ASSERT_TRUE(Capture("gallery_missing_file.png"));
    ASSERT_TRUE(h().TapNode(g->btnPicClose->node()));
    // The language is switched while the gallery stays open, so the second tap shows that the
    // message is looked up when the panel opens and not kept from before.
    Global::langID = LangID::德文;
    ASSERT_TRUE(h().TapNode(slots[2]->node()));
    h().Step();
    EXPECT_EQ(g->txtPic->text(), "Die Datei dieses Fotos wurde nicht gefunden");
    ASSERT_TRUE(h().TapNode(g->btnPicClose->node()));
    Global::langID = LangID::英文;
    // A file that is there but holds no picture says so.
    const std::string garbage = "not a picture";
    ASSERT_TRUE(eng::Files::Write("gm43.jpg", garbage.data(), garbage.size()));
    lost.localPath = "/storage/emulated/0/DCIM/Game/gm43.jpg";
    ASSERT_TRUE(Storage::AddPhoto(lost));
    // The gallery is reopened because the new record was added behind its back; it then appears as
    // the fourth photo, in slot 3.
    Global::VM->CloseView("GalleryView");
    g = OpenGallery();
    ASSERT_TRUE(g);
    slots = Slots(g);
    ASSERT_TRUE(h().TapNode(slots[3]->node()));
    h().Step();
    EXPECT_EQ(g->txtPic->text(), LanguageConfig::GetTextOrEmpty("10381"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Sprite为空:" + lost.localPath));
    ASSERT_TRUE(h().TapNode(g->btnPicClose->node()));
    // The unreadable record is taken out again, leaving three, so that the counts after the two
    // removals below are 2 and 1.
    ASSERT_TRUE(Storage::DeletePhoto(lost));

    // Removing the first of the two sharing records must leave the file, as the second still needs
    // it; removing the second must delete it. The record left at the end is the one whose file
    // never existed.
    const std::string file = TextureTool::GetSavePath(one->localPath);
    ASSERT_TRUE(h().TapNode(slots[0]->node()));
    ConfirmRemove(g);
    EXPECT_EQ(Storage::PhotoCount(), 2);
    EXPECT_TRUE(eng::Files::Exists(file)) << "another record still names it";
    slots = Slots(g);
    ASSERT_TRUE(h().TapNode(slots[1]->node()));
    ConfirmRemove(g);
    EXPECT_EQ(Storage::PhotoCount(), 1);
    EXPECT_FALSE(eng::Files::Exists(file));
}

TEST_F(GalleryTest, AVideoWatchedToTheEndOpensAnAlbumAndOneSkippedOpensNothing) {
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    PhotoBar* bar = g->LockedBar();
    ASSERT_TRUE(bar);

    // A skipped video must change nothing: still three albums, the same bar and its lock in place.
    videos = {false};
    TapVideo(g, bar);
    EXPECT_EQ(Storage::PhotoBarCount(), 3);
    EXPECT_TRUE(bar->Data()->isLock);
    EXPECT_EQ(g->LockedBar(), bar);

    videos = {true};
    TapVideo(g, bar);
    // Both attempts asked for a video under the same description, the skipped one included,
    // whereas the unlock event further down is expected once, for the success alone.
    EXPECT_EQ(asks, (std::vector<std::string>{"解锁相册", "解锁相册"}));
    EXPECT_EQ(Storage::PhotoBarCount(), 4);
    EXPECT_FALSE(bar->Data()->isLock);
    // The same bar object turns from locked to open and fills with its own three slots, while a
    // new locked bar with the next id takes its former role.
    EXPECT_TRUE(bar->goPhotoItemList->activeSelf());
    EXPECT_EQ(bar->_list_photoitem.size(), 3u);
    ASSERT_TRUE(g->LockedBar());
    EXPECT_EQ(g->LockedBar()->Data()->ID, 4);
    EXPECT_EQ(std::count(events.begin(), events.end(), "unlockAlbum"), 1);

    // Every album open: no locked album is added.
    Global::VM->CloseView("GalleryView");
    Storage::PhotoBarCount(Global::max_photo_bar_count);
    g = OpenGallery();
    EXPECT_FALSE(g->LockedBar());
    EXPECT_EQ(Slots(g).size(), std::size_t(Global::max_photo_bar_count) * 3);
}

// Slots come from two pools, one for the grid and one inside an album opened during the visit.
// Removing a photo must hand its slot back to the pool it came from, which the active counts of
// both pools show.
TEST_F(GalleryTest, APhotoInAnAlbumOpenedThisVisitGoesBackToThatAlbum) {
    TakePhotos(1);
    // Thirteen records on one file with four albums open: an older store holding more records than
    // its open albums, so the album opened now shows the thirteenth.
    auto one = Storage::GetAllPhotos().at(0);
    std::string text;
    // Each record in the stored text is preceded by a bar sign. Four open albums show 4 x 3 = 12
    // of the 13 records, which leaves one for the fifth album.
    for (int i = 0; i < 13; ++i) text += "|" + one->ToJson();
    ASSERT_TRUE(eng::Prefs::SetString(Storage::Key("game_gallerydata"), text));
    Storage::PhotoBarCount(4);
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    EXPECT_EQ(Slots(g).size(), 12u);
    PhotoBar* bar = g->LockedBar();
    ASSERT_TRUE(bar);
    videos = {true};
    TapVideo(g, bar);
    ASSERT_EQ(bar->_list_photoitem.size(), 3u);
    PhotoItem* inBar = bar->_list_photoitem[0].Get();
    ASSERT_TRUE(inBar && inBar->HasPhoto());
    // Only the thirteenth record is left for this album, so its first slot has a photo and the
    // next is empty.
    EXPECT_FALSE(bar->_list_photoitem[1]->HasPhoto());
    // The grid's count is taken before the removal. A slot returned to the wrong pool would change
    // this number or the album's own count of three.
    const auto gridBefore = g->photoItemPool.activeCount();
    // The new locked album took the list back to its top; the opened album is near the end.
    g->srollPhoto->SetNormalizedPosition({0.5f, 0.05f});
    h().Step();
    ASSERT_TRUE(h().TapNode(inBar->node()));
    h().Step();
    ASSERT_EQ(g->CurShowItem(), inBar);
    ConfirmRemove(g);
    EXPECT_EQ(Storage::PhotoCount(), 12);
    EXPECT_EQ(bar->photoItemPool.activeCount(), 3u);
    EXPECT_EQ(g->photoItemPool.activeCount(), gridBefore);
    // The removed photo's place is taken by an empty slot at the front of the album's list, so the
    // album still shows three places in the same order.
    EXPECT_FALSE(bar->goPhotoItemList->children().front()->GetComponent<PhotoItem>()->HasPhoto());
    // Twelve records still name the file, so it has to stay.
    EXPECT_TRUE(eng::Files::Exists(TextureTool::GetSavePath(one->localPath)));
}

TEST_F(GalleryTest, ADamagedRecordIsDrawnWithoutWhatCannotBeRead) {
    // A sticker with a scale past a float's range, one not in the catalogue, and a record with
    // only its outfit: the thumbnails show what they can, each fault one line.
    TakePhotos(1);
    const std::string good = Storage::GetAllPhotos().at(0)->ToJson();
    // The part of a record before its first caret is the outfit. Cutting it from a real record
    // gives both damaged records a valid character to draw.
    const std::string body = good.substr(0, good.find('^'));
    // The first record has an outfit, two faulty stickers and a path; the second stops after the
    // outfit, with no stickers and no path. The scale 1e39 is a valid number in JSON but exceeds
    // the largest float, about 3.4e38.
    const std::string text = "|" + body +
                             "^{\"target\":[{\"goodsName\":31,\"goodsValue\":13100001,\"goodsItemScale\":1e39},"
                             "{\"goodsName\":31,\"goodsValue\":999}]}^^/x/gm7.jpg|" + body;
    ASSERT_TRUE(eng::Prefs::SetString(Storage::Key("game_gallerydata"), text));
    // Capturing starts before the gallery opens, because the faults are reported while the records
    // are read and drawn.
    eng::LogCapture log;
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    auto slots = Slots(g);
    ASSERT_TRUE(slots[0]->HasPhoto());
    // Of the two stickers in the record one is drawn, so a fault in one entry does not cost the
    // thumbnail its other sticker.
    EXPECT_EQ(slots[0]->decoPool.activeCount(), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "not finite are left out"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "sticker 999 has no item in the catalogue"));
    EXPECT_TRUE(slots[1]->HasPhoto());
    EXPECT_TRUE(slots[1]->Data()->listDeco.empty());
    // Its panel says the file is missing; nothing crashes.
    ASSERT_TRUE(h().TapNode(slots[1]->node()));
    h().Step();
    EXPECT_FALSE(g->txtPic->text().empty());
}

// The gallery has room for 45 photos, three in each album. Fifty records are stored, five too
// many: the extra ones must stay in the store, unseen, and be reported once however often the
// gallery is opened.
TEST_F(GalleryTest, RecordsPastTheGalleryFoundAtLaunchAreKeptWithOneLine) {
    PhotoItemData r;
    // A single outfit entry is enough for a record that can be written and read back.
    r.dicBodyID[GoodsType::BackGround] = 0;
    std::string text;
    for (int i = 0; i < 50; ++i) {
        r.localPath = fmt::format("/x/gm{}.jpg", 500 + i);
        text += "|" + r.ToJson();
    }
    // The text is stored before the relaunch, so the game meets it at launch as it would meet an
    // older save; the log capture also starts first, to catch a line written during launch.
    ASSERT_TRUE(eng::Prefs::SetString(Storage::Key("game_gallerydata"), text));
    eng::LogCapture log;
    Relaunch();
    StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
    Storage::PhotoBarCount(Global::max_photo_bar_count);
    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    Global::VM->CloseView("GalleryView");
    // The second opening is there to show that the report is not repeated.
    OpenGallery();
    int lines = 0;
    for (const auto& l : log.Lines())
        if (l.message.find("more than the gallery's 45") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The two counts differ on purpose: PhotoCount covers all that is stored, GetAllPhotos just
    // what fits the gallery. The stored text must also be the same to the last character.
    EXPECT_EQ(Storage::PhotoCount(), 50);
    EXPECT_EQ(Gallery(), text);
    EXPECT_EQ(Storage::GetAllPhotos().size(), 45u);
}

}  // namespace

// The thumbnail of a recoloured outfit shows each garment in the colours of the photo from its
// first frame: the character redrawn from a record is shown as it was, not dressed again with the
// dressing highlight sweeping over it. Garment pixels are read where the garment's own picture is
// opaque, from the thumbnail and from the studio's character at the thumbnail's scale.
TEST_F(GalleryTest, AThumbnailShowsTheRecolouredGarmentsAsTheStudioDrawsThem) {
    // The record is built by hand from the default outfit with three garments replaced. No picture
    // file is written for its path: the thumbnail is redrawn from the record and does not need
    // one.
    PhotoItemData record;
    record.dicBodyID = RoleBodyData().dicBodyID;
    record.dicBodyID[GoodsType::Top] = 10400042;    // tank, hue turned half way
    record.dicBodyID[GoodsType::Pants] = 10500022;  // shorts, turned
    record.dicBodyID[GoodsType::Hair] = 11100013;   // long, darkened
    record.localPath = "/storage/emulated/0/DCIM/Game/gm7.jpg";
    ASSERT_TRUE(Storage::AddPhoto(record));

    // Kept in layer space rather than in screen pixels, so a point found on the thumbnail can be
    // looked up again on the studio's character, which stands elsewhere.
    struct Sample {
        GoodsType gty;
        eng::Vec2 local;  // in the layer's own space, the same for any character
    };
    // Points of each garment's layers where its picture is opaque.
    auto opaquePoints = [](RoleBody* body) {
        std::vector<Sample> out;
        for (GoodsType gty : {GoodsType::Top, GoodsType::Pants, GoodsType::Hair}) {
            const RoleBody::ImageList* list = body->GetImgList(gty);
            if (!list) continue;
            for (const auto& ref : *list) {
                CustomImage* img = ref.Get();
                if (!img || !img->node().activeInHierarchy() || !img->sprite || !img->sprite->texture) continue;
                // The baked picture file, as the driver's copy cannot be read back.
                SDL_Surface* file = IMG_Load(eng::Resources::PathOf(img->sprite->name + ".png").c_str());
                if (!file) continue;
                // Converted to four bytes per pixel in the order red, green, blue, alpha, so that
                // the alpha can be read at byte 3 whatever format the file had.
                SDL_Surface* px = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(file);
                if (!px) continue;
                // The picture may not fill the whole node, so points are placed within the
                // rectangle it really covers.
                const eng::Rect pic = eng::SpritePictureRect(*img->sprite, img->node().LocalRect());
                for (int gy = 1; gy < 12; ++gy)
                    for (int gx = 1; gx < 12; ++gx) {
                        const float u = float(gx) / 12, v = float(gy) / 12;
                        // Layer space has its origin at the bottom, the surface at the top, so v
                        // is turned over. In a picture of 120 by 240 pixels, gx = 3 and gy = 3
                        // give u = v = 0.25, which is column 30 and row 180.
                        const int tx = int(u * float(px->w)), ty = int((1 - v) * float(px->h));
                        const auto* row = static_cast<const std::uint8_t*>(px->pixels) + ty * px->pitch;
                        if (row[tx * 4 + 3] < 255) continue;
                        out.push_back({gty, {pic.x + u * pic.w, pic.y + v * pic.h}});
                    }
                SDL_FreeSurface(px);
            }
        }
        return out;
    };
    // Carries a point to the world through the first active layer of its category that has a
    // sprite, the same way for both characters. A category with no such layer yields a zero
    // colour.
    auto colourAt = [this](RoleBody* body, const Sample& s) {
        for (const auto& ref : *body->GetImgList(s.gty))
            if (CustomImage* img = ref.Get(); img && img->sprite && img->node().activeInHierarchy())
                return h().PixelAtWorld(img->node().LocalToWorld().Apply(s.local));
        return SDL_Color{};
    };

    GalleryView* g = OpenGallery();
    ASSERT_TRUE(g);
    RoleBody* thumb = Slots(g).at(0)->roleBody.Get();
    ASSERT_TRUE(thumb && thumb->node().activeInHierarchy());
    ASSERT_TRUE(h().Capture());
    const std::vector<Sample> points = opaquePoints(thumb);
    // Guards against an empty pass: with few or no points, the comparison at the end would succeed
    // without having compared much.
    ASSERT_GT(points.size(), 40u);
    // The colours are copied now because the gallery is closed before the studio is opened, and
    // the thumbnail cannot be read after that.
    std::vector<SDL_Color> shown;
    for (const Sample& s : points) shown.push_back(colourAt(thumb, s));
    ASSERT_TRUE(Capture("gallery_recoloured.png"));
    Global::VM->CloseView("GalleryView");

    auto data = std::make_shared<PhotoViewData>();
    data->RoleData = std::make_shared<RoleBodyData>();
    data->RoleData->dicBodyID = record.dicBodyID;
    Global::VM->OpenView("PhotoView", data);
    auto* studio = dynamic_cast<PhotoView*>(Screen("PhotoView"));
    ASSERT_TRUE(studio && studio->_photoRole);
    RoleBody* body = studio->_photoRole.Get();
    // Time for the dressing highlight to finish on the studio's character, so the colours read are
    // the settled ones.
    h().StepSeconds(3);
    // Brought to the thumbnail's scale so that both are sampled from textures shrunk alike; at
    // full size, fine detail would give other colours at the same points.
    body->node().rect.localScale = {PhotoItem::kRoleScale, PhotoItem::kRoleScale, 1};
    h().Step();
    ASSERT_TRUE(h().Capture());
    int differ = 0;
    std::string first;
    for (size_t i = 0; i < points.size(); ++i) {
        const SDL_Color want = colourAt(body, points[i]);
        const SDL_Color got = shown[i];
        // The distance is the largest difference in one channel. Wanted 200,100,50 against
        // 210,130,50 gives 30, which is over the tolerance of 24 and counts as different.
        const int d = std::max({std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
        if (d <= 24) continue;
        if (differ++ == 0)
            first = fmt::format("category {}: thumbnail {},{},{} studio {},{},{}", int(points[i].gty), got.r, got.g,
                                got.b, want.r, want.g, want.b);
    }
    // Up to one point in twenty may differ, rounded down, which leaves room for points at seams or
    // under other layers: 100 points allow 5, 41 points allow 2. The first difference goes into
    // the message to show which garment is off.
    EXPECT_LE(differ, int(points.size()) / 20) << differ << " of " << points.size() << " garment pixels differ; " << first;
}
