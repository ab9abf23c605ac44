// The photo studio on the whole game, booted headless: stickers placed from their cells and
// handled by their frames, the photo taken of the scene alone and stored, the album-full prompt,
// the photo's way out of the camera and the ways out of the studio.
#include "engine/app/App.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/io/Files.hpp"
#include "engine/io/Prefs.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/app/Screenshot.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/CustomItem.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/photo/SelectedController.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/LoadingView.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "sdk/device/Device.hpp"
#include "tests/support/GameFixture.hpp"
#include "tests/support/Pump.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace {

// HandleAngle takes the centre, the press point and the pointer, and gives the signed turn between
// the two in whole degrees, counter-clockwise positive. Where no direction exists it gives 0,
// since a value that is not a number would end up in the sticker's rotation.
TEST(StickerHandle, AngleAndScaleAreAlwaysNumbers) {
    const eng::Vec2 C{100, 100};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The point at a given angle and distance from the centre, with y up: at(90, 80) is (100,
    // 180). The angle is worked out in double so that halves such as 44.5 survive until the final
    // rounding to float.
    auto at = [&](float degrees, float r) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return eng::Vec2{C.x + float(r * std::cos(a)), C.y + float(r * std::sin(a))};
    };
    struct Case {
        const char* what;
        eng::Vec2 L, P;
        float angle;
    } cases[] = {
        {"a quarter turn counter-clockwise", at(0, 80), at(90, 80), 90},
        {"a quarter turn clockwise", at(0, 80), at(-90, 80), -90},
        {"44.5 degrees rounds to the even 44", at(10, 80), at(54.5f, 120), 44},
        {"45.5 degrees rounds to the even 46", at(10, 80), at(55.5f, 50), 46},
        {"the pointer on the centre", at(0, 80), C, 0},
        {"the press on the centre", C, at(30, 80), 0},
        // Nearly opposite and far apart: the law of cosines' argument rounds past -1 here.
        {"a half turn far out", at(0, 3e6f), at(180.00001f, 3e6f), 180},
        {"a pointer that is not a number", at(0, 80), {nan, 5}, 0},
    };
    for (const Case& c : cases) {
        const float a = SelectedController::HandleAngle(C, c.L, c.P);
        EXPECT_TRUE(std::isfinite(a)) << c.what;
        // The size is compared for each case and the sign only below, because a half turn is the
        // same turn whether it is reported as 180 or -180.
        EXPECT_EQ(std::fabs(a), std::fabs(c.angle)) << c.what;
        if (c.angle != 180) EXPECT_EQ(a, c.angle) << c.what;
    }
    // The scale is the pointer's distance from the centre divided by the reference distance: 160 /
    // 80 gives 2 and 40 / 80 gives 0.5. A reference of 0 or one that is not a number gives 0
    // instead of an infinite scale.
    struct ScaleCase {
        eng::Vec2 P;
        float reference, k;
    } scales[] = {{at(0, 160), 80, 2}, {at(0, 40), 80, 0.5f}, {C, 80, 0}, {at(0, 80), 0, 0}, {at(0, 80), nan, 0}};
    for (const ScaleCase& s : scales) EXPECT_FLOAT_EQ(SelectedController::HandleScale(C, s.P, s.reference), s.k);
    // Angles are brought into one turn from 0 up to but not including 360: -90 becomes 270, and
    // two whole turns become 0.
    EXPECT_EQ(SelectedController::Normalised(-90), 270);
    EXPECT_EQ(SelectedController::Normalised(720), 0);
}

// An album holds three photos, so 3 albums are full at 9 and 15 at 45. The code is empty while
// there is room, 10074 when the open albums are full but more can be opened, and 10073 from 45
// photos on, whatever the number of open albums, as the last case with 3 albums and 46 photos
// shows.
TEST(PhotoCapacity, ThePromptNamesTheAlbumsThatCanStillHelp) {
    struct Case {
        std::int32_t albums;
        std::int64_t photos;
        const char* code;
    } cases[] = {{3, 8, ""}, {3, 9, "10074"}, {15, 44, ""}, {15, 45, "10073"}, {15, 46, "10073"}, {3, 46, "10073"}};
    for (const Case& c : cases)
        EXPECT_EQ(PhotoView::FullPromptCode(c.photos, c.albums), c.code) << c.albums << " albums, " << c.photos;
}

// Boots the whole game for each test and drives it by taps, pointer events and direct calls. A
// test starts with OpenStudio and then works on the view it returns.
class PhotoStudioTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The time and the random seed are fixed before the boot, so that whatever the boot reads
        // from them is the same on each run.
        SetWallClock(2026, 3, 1, 9, 30, 0);
        eng::Random::Seed(7);
        Boot();
        StepUntil([] { return Global::VM && Global::VM->isCreated("ClickEffView"); }, LoadingView::kFillSeconds + 1);
        // The hooks stand in for the ad and event services: events are noted by name, an
        // interstitial does nothing, and a reward video answers at once that it was not watched. A
        // locked sticker therefore stays locked unless a test sets its own reward hook.
        AdGate::eventHook = [this](const std::string& name, const AdGate::Pairs&) { events.push_back(name); };
        AdGate::interstitialHook = [](AdDes, int) {};
        AdGate::rewardHook = [](AdGate::RewardCallback cb, const std::string&) {
            if (cb) cb(false);
        };
    }

    // Reaches the studio the way a player does: the dress-up view is opened in edit mode for role
    // 1, and its photo button is tapped once the view is ready. A studio that does not open is
    // reported here with the log, but the pointer is still returned and may be null, so callers
    // check it.
    PhotoView* OpenStudio() {
        // The first-run guide over the home screen is a play-through of its own.
        Storage::GuideStep(1);
        if (Global::VM->isCreated("GuideView")) Global::VM->CloseView("GuideView");
        Storage::GetAllRoleEditIdList();
        auto data = std::make_shared<DressUpData>();
        data->DressMode = DressUpMode::Edit;
        data->ID = 1;
        Global::VM->OpenView("DressUpView", data);
        auto* dress = dynamic_cast<DressUpView*>(Screen("DressUpView"));
        // The photo button may only be tapped when the dress-up view says it is ready; five
        // seconds is the limit for that.
        EXPECT_TRUE(StepUntil([dress] { return dress && dress->IsReady(); }, 5));
        h().StepSeconds(1);
        eng::LogCapture cap;
        EXPECT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnPhoto"));
        h().Step(3);
        auto* v = studio();
        if (!v || v->GetStatu() != ViewStatu::开启) {
            std::string lines;
            for (const auto& l : cap.Lines()) lines += l.tag + ": " + l.message + "\n";
            ADD_FAILURE() << "no studio after the photo button; log:\n" << lines;
        }
        return v;
    }
    // Null when the view has not been created or is of another type.
    PhotoView* studio() { return dynamic_cast<PhotoView*>(Screen("PhotoView")); }
    // The first dress id of each sticker row, in catalogue order; rows without an id are skipped.
    // Locked stickers are included, so an index used with the fixture's reward hook has to point
    // at one that is already unlocked.
    static std::vector<std::int32_t> StickerIds() {
        std::vector<std::int32_t> ids;
        for (const ShopListData* row : Global::GetData<ShopListConfig>()->GetDataListByType(GoodsType::Sticker))
            if (!row->ListDressID.empty()) ids.push_back(row->ListDressID.front());
        return ids;
    }
    /// Switches a sticker cell as its tap would (the list scrolls; a cell out of view is set).
    void SetCell(std::int32_t id, bool on) {
        // The ids come from the cells the studio has built. A failed check here ends only this
        // helper and not the test that called it, which is why tests check the placed sticker as
        // well.
        CustomItem* cell = studio()->Itemcache[id].Get();
        ASSERT_TRUE(cell) << id;
        // SetIsOn also tells the listeners, and that is what places or removes the sticker;
        // SetIsOnWithoutNotify would change the look of the cell alone.
        cell->toggleItem->SetIsOn(on);
        h().Step();
    }
    // Null while no sticker with this id is placed, which tests use to show that nothing was put
    // down.
    DecorateItem* Placed(std::int32_t id) { return studio()->GetItemByID(id); }
    eng::Vec2 Pixel(const eng::Node& n) { return h().PixelOf(n); }
    eng::Node* Handle(DecorateItem* d, const char* name) { return d->node().Find(name); }
    /// Stored photo records as the store holds them.
    static std::string Gallery() { return eng::Prefs::GetString(Storage::Key("game_gallerydata"), ""); }
    // Writes the stored text directly, each record with a bar in front, and so goes round the
    // limit that AddPhoto keeps. That allows 46 photos in albums that hold 45; with n = 0 the text
    // is empty, which is an empty gallery.
    static void SeedPhotos(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            PhotoItemData r;
            r.dicBodyID[GoodsType::BackGround] = 0;
            r.localPath = fmt::format("/x/gm{}.jpg", 100 + i);
            text += "|" + r.ToJson();
        }
        eng::Prefs::SetString(Storage::Key("game_gallerydata"), text);
    }
    // A closed box can still exist as a view, so its state is checked too; null means that no
    // question is on the screen.
    PromptBoxView* Prompt() {
        auto* box = dynamic_cast<PromptBoxView*>(Screen("PromptBoxView"));
        return box && box->GetStatu() == ViewStatu::开启 ? box : nullptr;
    }
    /// Taps the camera and waits for the file and its record.
    bool TakePhoto() {
        // Success is measured as a growing record count, so any photos stored earlier do not
        // matter.
        const auto before = Storage::PhotoCount();
        eng::LogCapture cap;
        // A tap that does not land gives false at once; only a photo that never arrives adds the
        // captured log lines as failures.
        if (!TapIn("PhotoView", "btnSave")) return false;
        // The file is encoded and written off the main loop: wait for it, not for a number of frames.
        if (::PumpUntil(h(), [&] { return Storage::PhotoCount() > before; })) return true;
        for (const auto& l : cap.Lines()) ADD_FAILURE() << l.tag << ": " << l.message;
        return false;
    }

    // Names of the events sent since the set-up, in order. It stops filling when a test puts its
    // own event hook in place.
    std::vector<std::string> events;
};

// One sticker is taken through its whole life, and each step builds on the state the step before
// it left.
TEST_F(PhotoStudioTest, CellsPlaceAndRemoveStickersAndTheHandlesTurnMirrorAndDelete) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    const auto ids = StickerIds();
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(v->Itemcache.size(), ids.size());
    const std::int32_t s = ids[0];

    // The cell is a switch: on places one sticker, on again places no second, off removes it.
    SetCell(s, true);
    DecorateItem* d = Placed(s);
    ASSERT_TRUE(d);
    // Calls the handler directly, because the cell is already on; the count must stay at 1.
    v->OnClickedSticker(Global::GetData<DressConfig>()->GetDataByID(s), true);
    EXPECT_EQ(v->_listDecoItem.size(), 1u);
    EXPECT_EQ(d->node().rect.anchoredPosition, (eng::Vec2{0, 0}));
    EXPECT_FALSE(Handle(d, "btnRoate")->activeSelf());

    // Pressing it selects it: frame and three handles.
    ASSERT_TRUE(h().TapNode(d->imgDeco->node()));
    h().Step();
    EXPECT_TRUE(d->IsSelected());
    for (const char* handle : {"icon/seleK", "btnRoate", "btnMirror", "btnDel"})
        EXPECT_TRUE(Handle(d, handle)->activeInHierarchy()) << handle;

    // Dragged by its body (+200, +250) in canvas units (pixels at this size, y down).
    {
        // Makes sure that the drag below starts on the sticker's picture: starting on a handle
        // would turn or delete it instead of moving it.
        eng::Node* hit = eng::EventSystem::Current()->Raycast(d->node().WorldPosition());
        EXPECT_EQ(hit, &d->imgDeco->node()) << (hit ? hit->Path() : "none");
        EXPECT_GT(d->node().rect.sizeDelta.x, 100);
    }
    const eng::Vec2 start = d->node().WorldPosition();
    const eng::Vec2 from = Pixel(d->node());
    h().Drag(from, from + eng::Vec2{200, -250}, 12);
    h().Step();
    const eng::Vec2 moved = d->node().WorldPosition() - start;
    EXPECT_NEAR(moved.x, 200, 1);
    EXPECT_NEAR(moved.y, 250, 1);
    // The data has to follow the node, since the data is what describes the sticker when it is
    // stored.
    EXPECT_EQ(d->Data()->pos.x, d->node().rect.anchoredPosition.x);

    // The turn handle a quarter turn counter-clockwise, at twice its distance: 90 degrees, scale 2.
    const eng::Vec2 c = Pixel(d->node()), hp = Pixel(*Handle(d, "btnRoate"));
    const eng::Vec2 r = hp - c;
    // In pixels y runs down, so turning (x, y) counter-clockwise gives (y, -x): a handle at (100,
    // -100), up and right of the centre, goes to (-100, -100), up and left. Doubling that distance
    // doubles the scale as well.
    h().Drag(hp, c + eng::Vec2{r.y, -r.x} * 2, 16);
    h().Step();
    EXPECT_EQ(d->Data()->rotate, 90);
    EXPECT_NEAR(d->Data()->itemScale, 2, 0.02);
    // The handle's own local scale stays at 1 although the sticker's scale is now 2.
    EXPECT_NEAR(Handle(d, "btnRoate")->rect.localScale.x, 1, 0.02);

    ASSERT_TRUE(h().TapNode(*Handle(d, "btnMirror")));
    h().Step();
    // Mirroring only flips the sign of the icon's x scale, so a second tap restores the first
    // state.
    EXPECT_EQ(d->Data()->iconScale.x, -1);
    ASSERT_TRUE(h().TapNode(*Handle(d, "btnMirror")));
    EXPECT_EQ(d->Data()->iconScale.x, 1);

    // Delete takes the sticker away and shows its cell off.
    ASSERT_TRUE(h().TapNode(*Handle(d, "btnDel")));
    h().Step();
    EXPECT_FALSE(v->GetIsContainID(s));
    EXPECT_FALSE(v->Itemcache[s]->toggleItem->isOn());

    // Delete removes its sticker even when the cell already shows off.
    SetCell(ids[1], true);
    DecorateItem* second = Placed(ids[1]);
    ASSERT_TRUE(second);
    // Switches the cell off without telling the studio, so the sticker stays placed. A delete that
    // worked only by switching the cell off would find it off already and remove nothing.
    v->Itemcache[ids[1]]->toggleItem->SetIsOnWithoutNotify(false);
    // Selection is this one shared id. Writing it does what a press would, and the next step lets
    // the sticker show its handles, which must be visible before one can be tapped.
    Storage::PhotoCurrTouchDecorateId = second->uniqueId;
    h().Step();
    ASSERT_TRUE(h().TapNode(*Handle(second, "btnDel")));
    h().Step();
    EXPECT_FALSE(v->GetIsContainID(ids[1]));
    SetCell(ids[1], false);
    EXPECT_TRUE(v->_listDecoItem.empty());
}

// Both stickers are placed but only the first is selected, so the second must come out with scale
// 1 and no rotation.
TEST_F(PhotoStudioTest, TwoFingersTurnAndScaleOnlyTheSelectedSticker) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    const auto ids = StickerIds();
    SetCell(ids[0], true);
    SetCell(ids[1], true);
    DecorateItem* a = Placed(ids[0]);
    DecorateItem* b = Placed(ids[1]);
    ASSERT_TRUE(a && b);
    Storage::PhotoCurrTouchDecorateId = a->uniqueId;
    h().Step();
    using K = eng::App::QueuedKind;
    // Two fingers on the background, well away from the stickers and the list.
    h().app().QueuePointer(K::Down, 0, {200, 300});
    // The fingers start 200 pixels apart; that distance is the base for the scale below.
    h().app().QueuePointer(K::Down, 1, {400, 300});
    h().Step();
    // Each move gets a frame of its own, so its effect can be checked alone. The distance goes
    // from 200 to 300, and 100 pixels count as one unit: 1 + 100 / 100 = 2.
    h().app().QueuePointer(K::Move, 1, {500, 300});  // 100 pixels further apart: one more unit of scale
    h().Step();
    EXPECT_NEAR(a->node().rect.localScale.x, 2, 1e-4);
    EXPECT_NEAR(a->Data()->itemScale, 2, 1e-4);
    // The same move also brings the fingers closer, from 300 to 270 pixels, so the scale drops by
    // 30 / 100 from 2 to 1.7 while the sticker turns.
    h().app().QueuePointer(K::Move, 0, {230, 300});  // the first finger 30 pixels sideways: 30 degrees
    h().Step();
    EXPECT_NEAR(a->Data()->rotate, 30, 1e-4);
    EXPECT_NEAR(a->Data()->itemScale, 1.7f, 1e-4);
    h().app().QueuePointer(K::Up, 0, {230, 300});
    h().app().QueuePointer(K::Up, 1, {500, 300});
    h().Step();
    // The sticker that is not selected keeps its scale and its rotation.
    EXPECT_EQ(b->node().rect.localScale.x, 1);
    EXPECT_EQ(b->Data()->rotate, 0);
}

// The refusal hangs on isTouch being false in the sticker's data; position, mirroring, rotation
// and open state must all be the same afterwards.
TEST_F(PhotoStudioTest, AGalleryCopyIsSelectedByAPressButNeverMovedTurnedOrDeleted) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    RoleBody* body = v->_photoRole.Get();
    auto data = std::make_shared<DecorateData>();
    data->dressID = StickerIds()[0];
    data->isTouch = false;
    data->rotate = 30;
    // Taken from the studio's pool and put on the role's first sticker layer, not through a cell,
    // so the studio's own list of placed stickers is not involved.
    auto* copy = v->decoPool.Get<DecorateItem>(data, &body->ListImgSticker.front()->node());
    ASSERT_TRUE(copy);
    h().Step();
    // Selected on purpose: otherwise the calls below could be ignored merely because nothing was
    // selected.
    Storage::PhotoCurrTouchDecorateId = copy->uniqueId;
    h().Step();
    const eng::Vec2 at = copy->node().WorldPosition();
    const eng::Vec2 p = Pixel(copy->node());
    h().Drag(p, p + eng::Vec2{150, 0}, 10);
    EXPECT_EQ(copy->node().WorldPosition(), at);
    // Called directly, so the refusal has to come from the handlers themselves and not from a tap
    // that misses its button.
    copy->selected->OnBtnMirror();
    copy->selected->OnBtnDel();
    EXPECT_EQ(copy->Data()->iconScale.x, 1);
    EXPECT_EQ(copy->Data()->rotate, 30);
    // Still open means that the delete did not give the sticker back.
    EXPECT_EQ(copy->GetStatu(), ViewStatu::开启);
}

// Covers the whole path of a photo: stickers on the scene, the record in the store, the picture
// file, and both again after a relaunch.
TEST_F(PhotoStudioTest, APhotoIsTheSceneAloneKeptAsAFileAndARecordThatReadsBackAfterARelaunch) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    const auto ids = StickerIds();
    // Three stickers: one selected, one mirrored, one turned 45 degrees at 1.5x.
    for (int i : {0, 3, 2}) SetCell(ids[i], true);
    DecorateItem* a = Placed(ids[0]);
    DecorateItem* b = Placed(ids[3]);
    DecorateItem* c = Placed(ids[2]);
    ASSERT_TRUE(a && b && c);
    // A drag keeps node and data in step; set by hand, both have to be written, or the picture and
    // the record would disagree.
    a->node().rect.anchoredPosition = {-260, 420};
    a->Data()->pos = {-260, 420, 0};
    b->node().rect.anchoredPosition = {280, 200};
    b->Data()->pos = {280, 200, 0};
    c->node().rect.anchoredPosition = {0, -520};
    c->Data()->pos = {0, -520, 0};
    // The mirror call works on a selected sticker, so this one is selected first and given a frame
    // to notice it.
    Storage::PhotoCurrTouchDecorateId = b->uniqueId;
    h().Step();
    b->selected->OnBtnMirror();
    c->node().rect.localEuler.z = 45;
    c->node().rect.localScale = {1.5f, 1.5f, 1};
    c->Data()->rotate = 45;
    c->Data()->itemScale = 1.5f;
    // The first sticker is selected again, so that its frame and handles are on the screen when
    // the photo is taken and have to be kept out of it.
    Storage::PhotoCurrTouchDecorateId = a->uniqueId;
    h().Step();
    ASSERT_TRUE(Capture("photo_three_stickers.png"));

    eng::LogCapture log;
    ASSERT_TRUE(TakePhoto());
    EXPECT_EQ(std::count(events.begin(), events.end(), "takePhoto"), 1);
    // Taking the photo clears the selection.
    EXPECT_TRUE(Storage::PhotoCurrTouchDecorateId.empty());
    auto photos = Storage::GetAllPhotos();
    ASSERT_EQ(photos.size(), 1u);
    const PhotoItemData& rec = *photos[0];
    ASSERT_EQ(rec.listDeco.size(), 3u);
    // The records follow the order in which the stickers were placed, 0, 3, 2, so index 1 is the
    // mirrored one and index 2 the turned one.
    EXPECT_EQ(rec.listDeco[0].goodsValue, ids[0]);
    EXPECT_EQ(rec.listDeco[1].goodsIconScale.x, -1);
    EXPECT_EQ(rec.listDeco[2].goodsRotate, 45);
    EXPECT_EQ(rec.listDeco[2].goodsItemScale, 1.5f);
    EXPECT_EQ(rec.listDeco[0].goodsPos, (eng::Vec3{-260, 420, 0}));
    EXPECT_EQ(rec.listDeco[0].goodsName, GoodsType::Sticker);
    EXPECT_EQ(rec.dicBodyID, v->_photoRole->Data()->dicBodyID);
    // The store holds exactly this one record, with its leading bar and nothing added.
    EXPECT_EQ(Gallery(), "|" + rec.ToJson());
    EXPECT_EQ(rec.localPath, v->PhotoFilePath());

    // The file: a PNG of the canvas, the bytes the studio holds; no button, list or handle in it.
    const std::string name = TextureTool::GetSavePath(rec.localPath);
    // The record keeps a device path; GetSavePath turns it into the name under which the file can
    // be read back here.
    auto file = eng::Files::Read(name);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, v->PhotoFileBytes());
    eng::RgbImage photo = eng::DecodeRgb(std::string(file->begin(), file->end()));
    EXPECT_EQ(photo.width, eng::Screen::viewport().w);
    EXPECT_EQ(photo.height, eng::Screen::viewport().h);
    // The camera button's pink is nowhere near where it was, nor the list's bar along the bottom.
    const SDL_Color atSave = photo.At(photo.width / 2, photo.height - 380);
    // A range is used instead of one colour: red above 220, green below 170 and blue from 151 to
    // 209 together would mean the button was drawn into the photo.
    EXPECT_FALSE(atSave.r > 220 && atSave.g < 170 && atSave.b > 150 && atSave.b < 210)
        << int(atSave.r) << "," << int(atSave.g) << "," << int(atSave.b);
    {
        eng::Bytes bytes = *file;
        ASSERT_TRUE(eng::Files::WriteAt(CapturePath("photo_file.png"), bytes));
    }
    // The record byte for byte after a relaunch.
    const std::string stored = Gallery();
    // The view and sticker pointers belong to the run that ends here; below, only the stored text,
    // the file name and the record are used.
    Relaunch();
    EXPECT_EQ(Gallery(), stored);
    auto again = Storage::GetAllPhotos();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->ToJson(), rec.ToJson());
    EXPECT_TRUE(eng::Files::Exists(name));
}

TEST_F(PhotoStudioTest, TheDevelopedPhotoComesOutOfTheCameraOnItsTimeline) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    SetCell(StickerIds()[3], true);
    ASSERT_TRUE(TakePhoto());
    // The print shows the stored file's pixels, every one (made from what was encoded, not from
    // a second decode of it).
    {
        const auto bytes = eng::Files::Read(TextureTool::GetSavePath(v->PhotoFilePath()));
        ASSERT_TRUE(bytes && v->imgPicBg->sprite && v->imgPicBg->sprite->texture);
        const eng::RgbImage file = eng::DecodeRgb(std::string(bytes->begin(), bytes->end()));
        const auto shown = v->imgPicBg->sprite->texture->LoadCpuPixels();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->width, file.width);
        ASSERT_EQ(shown->height, file.height);
        int differ = 0;
        // The file has three channels per pixel and the texture four, hence the two strides. The
        // fourth is compared with 255, so the print must be fully opaque; the sum counts channels
        // that differ, not pixels.
        for (size_t i = 0, n = size_t(file.width) * size_t(file.height); i < n; ++i)
            for (int k = 0; k < 4; ++k)
                differ += shown->rgba[i * 4 + size_t(k)] != (k < 3 ? file.rgb[i * 3 + size_t(k)] : 255);
        EXPECT_EQ(differ, 0);
    }
    // The bytes are in: the flash runs first.
    EXPECT_TRUE(v->imgScreenLight->node().activeInHierarchy());
    EXPECT_FALSE(v->goPicture->activeSelf());
    EXPECT_FALSE(v->goItemList->activeSelf());
    EXPECT_FALSE(v->btnSave->node().activeSelf());
    h().StepSeconds(0.2f);
    ASSERT_TRUE(Capture("photo_flash.png"));
    h().StepSeconds(0.22f);
    // At 0.42 seconds the flash is over and the camera is up, but the print is still hidden inside
    // it.
    EXPECT_FALSE(v->imgScreenLight->node().activeSelf());
    EXPECT_TRUE(v->goPicture->activeSelf());
    EXPECT_FALSE(v->ImgPicture->activeSelf());
    h().StepSeconds(0.32f);
    // At 0.74 seconds the print has appeared, and the buttons are still held back.
    EXPECT_TRUE(v->ImgPicture->activeSelf());
    EXPECT_FALSE(v->goPicButton->activeSelf());
    h().StepSeconds(0.52f);
    // At 1.26 seconds the effect is running.
    EXPECT_TRUE(v->EffAnim->node().activeSelf());
    h().StepSeconds(0.55f);
    // At 1.81 seconds the buttons are there and both parts have reached their resting places.
    // Tests that tap these buttons must wait at least this long.
    EXPECT_TRUE(v->goPicButton->activeSelf());
    EXPECT_FALSE(v->goItemList->activeSelf());
    EXPECT_NEAR(v->goPicture->rect.anchoredPosition.y, -850, 0.5);
    EXPECT_NEAR(v->ImgPicture->rect.anchoredPosition.y, -60, 0.5);
    h().StepSeconds(1);
    // At 2.81 seconds the effect has switched itself off again.
    EXPECT_FALSE(v->EffAnim->node().activeSelf());
    ASSERT_TRUE(v->imgPicBg->sprite);
    ASSERT_TRUE(Capture("photo_developed_1080x1920.png"));
}

// The limit is kept in two places: the studio asks before taking anything, and AddPhoto refuses by
// itself even when no view is involved.
TEST_F(PhotoStudioTest, FullAlbumsAskInsteadOfTakingAndTheStoreRefusesPastThem) {
    struct Case {
        std::int32_t albums;
        int photos;
        const char* code;
    } cases[] = {{3, 9, "10074"}, {15, 45, "10073"}, {15, 46, "10073"}};
    for (const Case& c : cases) {
        SeedPhotos(c.photos);
        // Sets how many albums are open, which together with the seeded photos decides the prompt.
        Storage::PhotoBarCount(c.albums);
        PhotoView* v = OpenStudio();
        ASSERT_TRUE(v);
        // Counted before the tap, so that a file written before the question would show up.
        const auto files = eng::Files::List().size();
        ASSERT_TRUE(TapIn("PhotoView", "btnSave"));
        h().StepSeconds(0.5f);
        ASSERT_TRUE(Prompt()) << c.photos;
        EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty(c.code)) << c.photos;
        EXPECT_EQ(Storage::PhotoCount(), c.photos);
        EXPECT_EQ(eng::Files::List().size(), files);
        if (c.photos == 9) ASSERT_TRUE(Capture("photo_album_full.png"));
        // "Yes" opens the gallery; here the answer is no and the studio goes on editing.
        ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn1"));
        h().StepSeconds(0.5f);
        EXPECT_TRUE(v->btnSave->node().activeInHierarchy());
        // Each case opens the studio anew, so the views are closed again, the rating box among
        // them because leaving the studio can open it.
        Global::VM->CloseView("PhotoView");
        Global::VM->CloseView("DressUpView");
        Global::VM->CloseView("ReputationView");
        h().Step();
    }
    EXPECT_TRUE(std::find(events.begin(), events.end(), "takePhoto") == events.end());

    // The store itself keeps to the open albums: the tenth record of three albums is refused.
    SeedPhotos(9);
    // Three open albums of three photos make nine places, and all nine are taken.
    Storage::PhotoBarCount(3);
    PhotoItemData extra;
    extra.localPath = "/x/gm999.jpg";
    eng::LogCapture log;
    EXPECT_FALSE(Storage::AddPhoto(extra));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "the open albums are full (9 of 9 photos)"));
    EXPECT_EQ(Storage::PhotoCount(), 9);
    // A sticker with a number that is not finite never reaches the store.
    SeedPhotos(0);
    // The gallery is empty now, so the infinite position is the only reason left for a refusal.
    extra.listDeco.push_back({GoodsType::Sticker, 1, {std::numeric_limits<float>::infinity(), 0, 0}});
    EXPECT_FALSE(Storage::AddPhoto(extra));
    EXPECT_EQ(Storage::PhotoCount(), 0);
}

// The first round leaves with a sticker placed and gets the question; the second leaves with none
// and gets neither question nor rating box.
TEST_F(PhotoStudioTest, LeavingAsksOnlyWithStickersAndTheFirstLeavingOpensTheRatingBox) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    SetCell(StickerIds()[0], true);
    ASSERT_TRUE(TapIn("PhotoView", "btnBack"));
    h().StepSeconds(0.5f);
    ASSERT_TRUE(Prompt());
    EXPECT_EQ(Prompt()->txtContent->text(), LanguageConfig::GetTextOrEmpty("10089"));
    ASSERT_TRUE(TapIn("PromptBoxView", "panel/btn2"));
    h().StepSeconds(0.5f);
    EXPECT_EQ(v->GetStatu(), ViewStatu::关闭);
    ViewBase* rating = Screen("ReputationView");
    ASSERT_TRUE(rating && rating->GetStatu() == ViewStatu::开启);
    // This count is stored, and it is what tells the first leaving from the later ones.
    EXPECT_EQ(Storage::RepuOpenCount(), 1);
    Global::VM->CloseView("ReputationView");
    h().Step();

    // No sticker: it closes at once, and the rating box does not come again.
    ASSERT_TRUE(TapIn("DressUpView", "goUI/goBtnList/btnPhoto"));
    h().Step(3);
    ASSERT_TRUE(TapIn("PhotoView", "btnBack"));
    h().Step(2);
    EXPECT_EQ(v->GetStatu(), ViewStatu::关闭);
    EXPECT_FALSE(Prompt());
    // The rating view still exists from the first round, so its state is checked and not its
    // presence.
    EXPECT_NE(Screen("ReputationView")->GetStatu(), ViewStatu::开启);
}

TEST_F(PhotoStudioTest, HomeFromTheDevelopedPhotoStoresTheCardAndAStickerNotInTheCatalogueIsNotPlaced) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    eng::LogCapture log;
    // Null data has to be put up with: nothing is placed and the game goes on.
    v->OnClickedSticker(nullptr, true);
    DressData ghost;
    ghost.ID = 987654;
    v->OnClickedSticker(&ghost, true);
    h().Step();
    EXPECT_TRUE(v->_listDecoItem.empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "sticker 987654 has no item in the catalogue"));

    ASSERT_TRUE(TakePhoto());
    // Two seconds is past the 1.81 at which the photo's buttons appear.
    h().StepSeconds(2);
    ASSERT_TRUE(TapIn("PhotoView", "goPicButton/BtnBack"));
    h().StepSeconds(0.3f);
    EXPECT_EQ(v->GetStatu(), ViewStatu::关闭);
    EXPECT_EQ(Screen("DressUpView")->GetStatu(), ViewStatu::关闭);
    EXPECT_EQ(Screen("HomeView")->GetStatu(), ViewStatu::开启);
    // Going home closes the studio and the dress-up view, sets this flag for the home screen, and
    // leaves stored data for role 1, the role that was being edited.
    EXPECT_TRUE(Storage::isFromPhotoBackHome);
    EXPECT_TRUE(Storage::GetRoleEditData(1));
}

TEST_F(PhotoStudioTest, ALockedStickerIsUnlockedForGoodOnlyByAWatchedVideo) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    auto* dress = Global::GetData<DressConfig>();
    // Collected before any video is watched, because the second pass unlocks one of them.
    std::vector<std::int32_t> locked;
    for (std::int32_t id : StickerIds())
        if (!Storage::GetIsItemUnlock(id)) locked.push_back(id);
    // Two are needed, one for each pass, so the refused sticker and the unlocked one do not affect
    // each other.
    ASSERT_GE(locked.size(), 2u) << "the catalogue has stickers behind a video";
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, AdGate::Pairs>> sent;
    // Takes the place of the fixture's hook because the values sent with the event matter here,
    // not just its name.
    AdGate::eventHook = [&](const std::string& name, const AdGate::Pairs& pairs) { sent.emplace_back(name, pairs); };
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        const std::int32_t id = locked[watched ? 1 : 0];
        ASSERT_NE(dress->GetDataByID(id)->SellType, UnlockType::Free);
        asked.clear();
        sent.clear();
        // Answers at once, inside the call, so the sticker's state can be checked straight after
        // the cell is switched.
        AdGate::rewardHook = [&](AdGate::RewardCallback cb, const std::string& des) {
            asked.push_back(des);
            if (cb) cb(watched);
        };
        SetCell(id, true);
        EXPECT_EQ(asked, std::vector<std::string>{"贴纸解锁"});
        EXPECT_EQ(Storage::GetIsItemUnlock(id), watched);
        EXPECT_EQ(Placed(id) != nullptr, watched) << "placed only once it is the player's";
        if (!watched) {
            // A video closed early must not be reported as an unlock.
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, "unlockItem");
        // The pairs are compared with their order and as text; the version is read from the
        // device, so the test does not depend on its value.
        const AdGate::Pairs expected{{"g_total_coin", "0"},         {"g_total_diamond", "0"}, {"value", "0"},
                                     {"name", std::to_string(id)}, {"id", "Sticker"},
                                     {"install_version", sdk::Device::Get().Version()}};
        EXPECT_EQ(sent[0].second, expected);
        // For good: switching it off and on again asks for nothing.
        SetCell(id, false);
        SetCell(id, true);
        // Still the one request from this pass, so the unlock was remembered and not merely used
        // once.
        EXPECT_EQ(asked.size(), 1u);
    }
}

class PhotoStudioSmallTest : public PhotoStudioTest {
protected:
    void SetUp() override {
        // The size has to be set before the base set-up, which boots the game in a window of that
        // size.
        options_.width = 720;
        options_.height = 1280;
        PhotoStudioTest::SetUp();
    }
};

TEST_F(PhotoStudioSmallTest, TheDevelopedPhotoFitsItsPrintOnASmallWindow) {
    PhotoView* v = OpenStudio();
    ASSERT_TRUE(v);
    SetCell(StickerIds()[1], true);
    ASSERT_TRUE(TakePhoto());
    // Later than the 1.81 seconds at which the print has come to rest and the buttons show.
    h().StepSeconds(2.5f);
    EXPECT_TRUE(v->goPicButton->activeSelf());
    auto file = eng::Files::Read(TextureTool::GetSavePath(v->PhotoFilePath()));
    ASSERT_TRUE(file);
    eng::RgbImage photo = eng::DecodeRgb(std::string(file->begin(), file->end()));
    // The photo has the size of the window it was taken in, not a fixed one.
    EXPECT_EQ(photo.width, 720);
    EXPECT_EQ(photo.height, 1280);
    ASSERT_TRUE(Capture("photo_developed_720x1280.png"));
}

}  // namespace
