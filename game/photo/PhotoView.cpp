/*
 * Runs the photo studio from decorating to the finished print. Open copies the outfit, fills the
 * sticker list and loads the background; a cell's switch places or drops a sticker, and a sticker
 * closed in the scene switches its cell off. A shot goes from ShowPictureMode through OnPhotoTaken
 * and ShowPictureAppear to FinalLayout, with busy_ refusing a second shot meanwhile. The record of
 * the scene is built before the capture and stored once the file's bytes arrive. Callbacks that
 * may outlive the view hold it through eng::Ref and check for null.
 */
#include "game/dressup/DressUpView.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/ReputationView.hpp"
#include "game/photo/GalleryView.hpp"
#include "game/photo/PhotoView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/photo/RoleExportTool.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/RoleEditData.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/dressup/CustomItem.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/photo/DecorateItem.hpp"
#include "game/photo/SelectedController.hpp"
#include "game/photo/PhotoStore.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/GameHub.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ScreenClickEffect.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"
#include "game/widgets/ToastTip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTag = "PhotoView";
// Start and end heights of the two stages of the print's entrance. The start is set on the node
// directly and a tween covers the rest: 1360 units for the picture, 1356 for the print.
constexpr float kPictureFromY = 510, kPictureToY = -850;
constexpr float kPrintFromY = 1296, kPrintToY = -60;
constexpr const char* kCurlState = "Eff_jiaojuan";

// The text table is keyed by the number as a string, so 10089 is looked up as "10089".
std::string Text(std::int32_t code) { return LanguageConfig::GetTextOrEmpty(std::to_string(code)); }

// The answer gets the pressed button. In both uses below btn2 is the one that acts, and any other
// answer leaves the studio as it is.
void Prompt(std::int32_t content, std::int32_t btn1, popBtnColorType c1, std::int32_t btn2, popBtnColorType c2,
            std::function<void(PromptButton)> answer) {
    auto data = std::make_shared<PromptBoxViewData>();
    data->Content = Text(content);
    data->btn1Text = Text(btn1);
    data->btn2Text = Text(btn2);
    data->btn1Color = c1;
    data->btn2Color = c2;
    data->Callback = std::move(answer);
    if (Global::VM) Global::VM->OpenView<PromptBoxView>(data);
}

void Play(Audio sound) {
    if (Global::A) Global::A->PlaySound(sound);
}

void Show(eng::Node* n, bool on) {
    if (n) n->SetActive(on);
}
// A reference to a node is switched directly, one to a component through the node it sits on. An
// empty reference is ignored, so the layouts below need no checks of their own.
template <class T>
void Show(const eng::Ref<T>& r, bool on) {
    if constexpr (std::is_same_v<T, eng::Node>)
        Show(r.Get(), on);
    else if (r)
        Show(&r->node(), on);
}

/// The analytics pairs of the studio's events: the balances and the version.
AdGate::Pairs EventPairs() { return AdJustManagerExtent::EventArgs({}); }

}  // namespace

void PhotoView::DeclareBindings() {
    // The back key closes what is in front first.
    BindBack("goPicButton/BtnBack", BtnBack);
    BindBack("btnBack", btnBack);
    Bind("goContent", goContent);
    // The same node is bound twice, as the image that shows the background and as the button that
    // clears the selection.
    Bind("goContent/imgBg", imgBg);
    Bind("goContent/imgBg", btnBg);
    Bind("goContent/imgLight", imgLight);
    Bind("goContent/goPhotoRole", goPhotoRole);
    Bind("goContent/goPhotoRole/Role", _photoRole);
    Bind("goContent/goSticker", goSticker);
    Bind("goContent/imgBorder", imgBorder);
    Bind("goContent/txtTitle", txtTitle);
    Bind("goItemList", goItemList);
    Bind("goItemList/list/itemContent", itemContent);
    Bind("btnSave", btnSave);
    Bind("goPicture", goPicture);
    Bind("goPicture/slot/ImgPicture", ImgPicture);
    Bind("goPicture/slot/ImgPicture/window/imgPicBg", imgPicBg);
    Bind("goPicButton", goPicButton);
    Bind("goPicButton/BtnDownload", BtnDownload);
    Bind("goPicButton/BtnSaveRole", BtnSaveRole);
    Bind("goPicButton/BtnShare", BtnShare);
    Bind("goPicButton/BtnAlbum", BtnAlbum);
    Bind("imgScreenLight", imgScreenLight);
    Bind("EffAnim", EffAnim);
}

void PhotoView::RegisterButtons() {
    AddClick(btnBack, [this] { OnClickedBack(); });
    // The photo is kept in the game's own folder, which needs no permission; only the copy to the
    // device's pictures asks for it.
    AddClick(btnSave, [this] { ShowPictureMode(); });
    // Beside the photo: the character alone, without the room or the stickers.
    AddClick(BtnSaveRole, [this] {
        if (shownRole_) RoleExportTool::SaveForPlayer(*shownRole_, BtnSaveRole);
    });
    // The permission answer may arrive after the view has gone, so the inner callback holds a
    // reference and checks it instead of using `this`.
    AddClick(BtnDownload, [this] {
        eng::Ref<PhotoView> self(this);
        Utils::RequestPermission([self] {
            if (PhotoView* v = self.Get()) v->OnClickedDownload();
        });
    });
    AddClick(BtnShare, [this] { OnClickedShare(); });
    AddClick(BtnAlbum, [this] { OnClickedAlbum(); });
    AddClick(BtnBack, [this] { OnClickedPhotoBack(); });
    AddClick(btnBg, [this] { OnClickedBg(); });
}

void PhotoView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<PhotoViewData>(data);
    if (!_data) _data = std::make_shared<PhotoViewData>();
    if (!_data->RoleData) _data->RoleData = std::make_shared<RoleBodyData>();
    // The view may be opened again, so everything left from the last session is reset before new
    // cells and stickers are made.
    busy_ = false;
    _photoFilePath.clear();
    _photoFileBytes.clear();
    Storage::PhotoCurrTouchDecorateId.clear();
    decoPool.Clear();
    customItemPool.Clear();
    // These references point at stickers the pool has just taken back. Left in place, they would
    // count as placed stickers in the next photo.
    _listDecoItem.clear();
    EditLayout();
    // The studio shows its own copy: the dress-up screen keeps its record's scale and mode.
    shownRole_ = std::make_shared<RoleBodyData>(*_data->RoleData);
    shownRole_->scale = 0.85f;
    shownRole_->primpType = PrimpType::Album;
    // The body is drawn before anything can be placed, because PlaceSticker looks for the sticker
    // layer in it.
    if (RoleBody* body = _photoRole.Get()) body->ReView(shownRole_);
    InitItems();
    // Needs shownRole_, and returns at once without it.
    OnFreshBg();
}

void PhotoView::Close() {
    ViewBase::Close();
    eng::Tween::KillAll(this);
    decoPool.Clear();
    customItemPool.Clear();
    _listDecoItem.clear();
    Itemcache.clear();
    Storage::PhotoCurrTouchDecorateId.clear();
    busy_ = false;
    // Leaving the studio opens the reputation view as long as its open count is still 0.
    if (Storage::RepuOpenCount() == 0 && Global::VM) Global::VM->OpenView<ReputationView>();
}

// Besides showing the editing controls, this hides all parts of the print, the flash and the curl,
// so it also cleans up after a failed shot.
void PhotoView::EditLayout() {
    Show(txtTitle, false);
    Show(EffAnim, false);
    Show(goPicture, false);
    Show(goPicButton, false);
    Show(imgScreenLight, false);
    Show(goContent, true);
    Show(goItemList, true);
    Show(btnSave, true);
    Show(btnBack, true);
}

// Leaves the scene without controls or print. It serves the shot itself and also the time a
// download or share is running; FinalLayout ends those two.
void PhotoView::CaptureLayout() {
    Show(goContent, true);
    Show(goItemList, false);
    Show(btnSave, false);
    Show(btnBack, false);
    Show(goPicture, false);
    Show(goPicButton, false);
}

// The scene stays visible behind the print, while the editing controls stay hidden.
void PhotoView::FinalLayout() {
    Show(goContent, true);
    Show(goPicture, true);
    Show(goPicButton, true);
    Show(goItemList, false);
    Show(btnSave, false);
    Show(btnBack, false);
}

// Builds one cell for each sticker row of the shop list. Itemcache maps the dress ID to its cell,
// so a sticker removed in the scene can find the switch that belongs to it.
void PhotoView::InitItems() {
    Itemcache.clear();
    auto* lists = Global::GetData<ShopListConfig>();
    auto* dress = Global::GetData<DressConfig>();
    if (!lists || !dress) {
        eng::Log::Error(kTag, "the shop list or dress table is not loaded; the studio has no stickers");
        return;
    }
    for (const ShopListData* row : lists->GetDataListByType(GoodsType::Sticker)) {
        if (!row || row->ListDressID.empty()) continue;
        // A row is represented by the first dress it lists; further IDs in the same row get no
        // cell.
        const std::int32_t id = row->ListDressID.front();
        auto cell = std::make_shared<CustomItemData>();
        cell->itemID = id;
        cell->shoplistID = row->ID;
        cell->customType = CustomItemType::Normal;
        eng::Ref<PhotoView> self(this);
        // Captures just the ID and looks the dress up again at each click, so no table pointer is
        // kept between clicks.
        cell->selCallBack = [self, id](CustomItemData*, CustomItem*, bool ison) {
            PhotoView* v = self.Get();
            auto* table = Global::GetData<DressConfig>();
            if (v && table) v->OnClickedSticker(table->GetDataByID(id), ison);
        };
        CustomItem* item = customItemPool.Get<CustomItem>(cell, itemContent.Get());
        if (!item) continue;
        item->node().SetName(fmt::format("sticker_{}", id));
        item->node().SetActive(true);
        // If two rows start with the same dress, the later cell takes the entry and is the one
        // switched off on removal.
        Itemcache[id] = eng::Ref<CustomItem>(item);
    }
}

void PhotoView::OnFreshBg() {
    if (!shownRole_) return;
    std::int32_t bgId = shownRole_->dicBodyID.Get(GoodsType::BackGround, 0);
    if (bgId <= 0) {
        auto* types = Global::GetData<TypeConfig>();
        const TypeData* first = types ? types->GetDataByID(GoodsType::BackGround) : nullptr;
        if (!first) return;
        bgId = first->DefID;
        // The default goes into both outfits: the studio's copy feeds the photo's record, and the
        // original is what OnClickedPhotoBack stores on the card.
        shownRole_->dicBodyID[GoodsType::BackGround] = bgId;
        if (_data && _data->RoleData) _data->RoleData->dicBodyID[GoodsType::BackGround] = bgId;
    }
    auto* dress = Global::GetData<DressConfig>();
    auto* pieces = Global::GetData<PieceConfig>();
    const DressData* item = dress ? dress->GetDataByID(bgId) : nullptr;
    // With any lookup missing, the image keeps the sprite it had.
    if (!item || item->ContainPieceID.empty() || !pieces) return;
    const PieceData* piece = pieces->GetDataByID(item->ContainPieceID.front());
    if (!piece) return;
    eng::Ref<PhotoView> self(this);
    TextureTool::getInstance().LoadSprite(imgBg.Get(), piece->ImgName, item->IsLocalRes,
                                          [self](eng::Image* img, std::shared_ptr<eng::Sprite> s) {
                                              if (!img || !s) return;
                                              img->sprite = s;
                                              // A white tint leaves the sprite's own colours
                                              // unchanged.
                                              img->color = eng::Color::White();
                                          });
}

void PhotoView::OnClickedBg() { Storage::PhotoCurrTouchDecorateId.clear(); }

bool PhotoView::GetIsContainID(std::int32_t id) const { return GetItemByID(id) != nullptr; }

// Finding the first match is enough, because OnClickedSticker places a dress just when none with
// its ID is there. References whose sticker is gone are passed over.
DecorateItem* PhotoView::GetItemByID(std::int32_t id) const {
    for (const auto& ref : _listDecoItem) {
        DecorateItem* d = ref.Get();
        if (d && d->Data() && d->Data()->dressID == id) return d;
    }
    return nullptr;
}

void PhotoView::OnClickedSticker(const DressData* ddt, bool ison) {
    if (!ddt) return;
    // The cell is an on/off switch: its state says what the scene should hold, so a cell turned
    // on never takes its sticker away, nor one turned off places a second.
    DecorateItem* placed = GetItemByID(ddt->ID);
    if (!ison) {
        if (placed) DropSticker(placed);
        return;
    }
    if (!placed) PlaceSticker(ddt->ID);
}

// Stickers go on the character's first sticker layer, the same one PhotoItem uses, so a recorded
// position means the same place in the thumbnail. goSticker stands in when the body has no such
// layer.
void PhotoView::PlaceSticker(std::int32_t dressID) {
    RoleBody* body = _photoRole.Get();
    eng::Node* layer = body && !body->ListImgSticker.empty() && body->ListImgSticker.front()
                           ? &body->ListImgSticker.front()->node()
                           : goSticker.Get();
    if (!layer) return;
    auto data = std::make_shared<DecorateData>();
    data->dressID = dressID;
    data->itemScale = 1;
    data->isTouch = true;
    eng::Ref<PhotoView> self(this);
    // A sticker closed in the scene goes through RemoveSticker, which also turns its cell off.
    // Dropping it from the cell needs no such step, as the cell has already changed.
    data->closeCallBack = [self](DecorateItem* sticker) {
        if (PhotoView* v = self.Get()) v->RemoveSticker(sticker);
    };
    auto* item = decoPool.Get<DecorateItem>(data, layer);
    // A sticker whose picture is missing has closed itself (and gone back to the pool) by now.
    if (!item || item->GetStatu() != ViewStatu::开启) return;
    _listDecoItem.push_back(eng::Ref<DecorateItem>(item));
}

void PhotoView::DropSticker(DecorateItem* sticker) {
    if (!sticker) return;
    // Asked while the sticker is still in use. Otherwise the stored ID would go on naming a
    // sticker that has left the scene.
    if (sticker->IsSelected()) Storage::PhotoCurrTouchDecorateId.clear();
    // Clears out dead references in the same pass.
    std::erase_if(_listDecoItem, [sticker](const eng::Ref<DecorateItem>& r) { return !r || r.Get() == sticker; });
    // A sticker the pool handed out goes back to it for reuse; one it does not know is just
    // closed.
    if (decoPool.IsHandedOut(&sticker->node()))
        decoPool.Collect(static_cast<ViewBase*>(sticker));
    else
        sticker->Close();
}

void PhotoView::RemoveSticker(DecorateItem* sticker) {
    if (!sticker) return;
    // Read before DropSticker, which gives the sticker back to the pool, after which its data may
    // no longer be there.
    const std::int32_t id = sticker->Data() ? sticker->Data()->dressID : 0;
    DropSticker(sticker);
    // The cell shows off without telling anyone: the sticker is already gone.
    if (auto it = Itemcache.find(id); it != Itemcache.end())
        if (CustomItem* cell = it->second.Get()) cell->SetToggle(false, true);
}

void PhotoView::FreshToggle(std::int32_t dressid, bool ison) {
    auto it = Itemcache.find(dressid);
    CustomItem* cell = it != Itemcache.end() ? it->second.Get() : nullptr;
    if (cell) cell->SetToggle(ison, false);
}

// Writes down the state of each live sticker in the order of placing. PhotoItem places them again
// in that order, so stickers that overlap are added in the same sequence.
std::vector<GoodsData> PhotoView::GetDecoDataList() const {
    std::vector<GoodsData> list;
    for (const auto& ref : _listDecoItem) {
        const DecorateItem* d = ref.Get();
        if (!d || !d->Data()) continue;
        const DecorateData& s = *d->Data();
        GoodsData g;
        g.goodsName = GoodsType::Sticker;
        g.goodsValue = s.dressID;
        g.goodsPos = s.pos;
        g.goodsIconScale = s.iconScale;
        g.goodsItemScale = s.itemScale;
        g.goodsRotate = s.rotate;
        list.push_back(g);
    }
    return list;
}

// An album holds three photos. With 2 open albums of at most 5, the limits are 6 and 15: 5 photos
// give "", 6 give "10074" and 15 give "10073". An open count above the maximum is held to the
// maximum by the min. Negative counts are taken as 0, and the widening to 64 bits comes before the
// multiplication, so it cannot overflow.
std::string PhotoView::FullPromptCode(std::int64_t count, std::int32_t openAlbums) {
    const std::int64_t open = std::int64_t(std::max(0, openAlbums)) * 3;
    const std::int64_t all = std::int64_t(std::max(0, Global::max_photo_bar_count)) * 3;
    if (count < std::min(open, all)) return "";
    // At or past every album there can be: opening another would not help.
    return count >= all ? "10073" : "10074";
}

// Takes the photo. The order matters: selection marks and click effects are cleared first, then
// the album limit is checked, then the scene is recorded, and just then are the controls hidden
// and the capture started.
void PhotoView::ShowPictureMode() {
    if (busy_) return;
    Play(Audio::GetPhoto);
    if (Global::HUB)
        if (eng::Node* layer = Global::HUB->node().Find("ClickRayLayer/Canvas/rayCheckLayer"))
            if (auto* eff = layer->GetComponent<ScreenClickEffect>()) eff->ClearAllClickEffObj();
    Storage::PhotoCurrTouchDecorateId.clear();
    // Updated by hand so the selection marks follow the cleared ID now and not at some later
    // update, when the capture may already have begun.
    for (const auto& ref : _listDecoItem)
        if (DecorateItem* d = ref.Get(); d && d->selected) d->selected->Update();

    const std::string code = FullPromptCode(Storage::PhotoCount(), Storage::PhotoBarCount());
    // Returns before busy_ is set and the layout changes, so the player can go on editing or try
    // again after making room.
    if (!code.empty()) {
        Prompt(std::stoi(code), 10038, popBtnColorType::red, 10037, popBtnColorType::blue, [](PromptButton pressed) {
            if (pressed == PromptButton::btn2 && Global::VM) Global::VM->OpenView<GalleryView>();
        });
        return;
    }
    // Copied at the moment of the shot; the callback keeps this record alive until the file is
    // written, whatever happens to the view.
    auto record = std::make_shared<PhotoItemData>();
    if (shownRole_) {
        record->dicBodyID = shownRole_->dicBodyID;
        record->dicMaskSwitch = shownRole_->dicMaskSwitch;
    }
    record->listDeco = GetDecoDataList();
    // Stays set through capture, writing and the print's entrance. Each early end in OnPhotoTaken
    // has to clear it, or the save button would stop working until the view is opened again.
    busy_ = true;
    CaptureLayout();
    eng::Ref<PhotoView> self(this);
    TextureTool::getInstance().ScreenshotStart(goContent.Get(), [self, record](const std::string& path, const eng::Bytes* bytes) {
        if (PhotoView* v = self.Get()) {
            v->OnPhotoTaken(path, bytes, record);
        } else if (bytes) {
            // The studio went while the file was written: the photo is still the player's.
            record->localPath = path;
            Storage::AddPhoto(*record);
        }
    });
    // Sent when the capture has been requested, so it counts attempts, including those that end
    // without a file.
    AdGate::Event("takePhoto", EventPairs());
}

void PhotoView::OnPhotoTaken(const std::string& path, const eng::Bytes* bytes, std::shared_ptr<PhotoItemData> record) {
    _photoFilePath = path;
    // The bytes passed in live just for this call, so the view keeps its own copy.
    _photoFileBytes = bytes ? *bytes : eng::Bytes{};
    // Nothing was saved: the path is emptied again, which keeps download and share inactive, and
    // the editing layout returns with the stickers still in place.
    if (!bytes || bytes->empty()) {
        busy_ = false;
        _photoFilePath.clear();
        EditLayout();
        return;
    }
    record->localPath = path;
    // Stored before the check for a closed view, so a player who left during the write still finds
    // the photo in the gallery.
    Storage::AddPhoto(*record);
    if (GetStatu() != ViewStatu::开启) {
        busy_ = false;
        return;
    }
    // Passes the original bytes and not the copy in _photoFileBytes: PictureOf recognises the
    // fresh photo by address, and the copy would be decoded all over again.
    OnFreshPhoto(*bytes);
    eng::Ref<PhotoView> self(this);
    ShowPictureAppear([self] {
        if (PhotoView* v = self.Get()) {
            v->busy_ = false;
            v->FinalLayout();
        }
    });
}

void PhotoView::OnFreshPhoto(const eng::Bytes& bytes) {
    eng::Image* img = imgPicBg.Get();
    if (!img) return;
    auto sprite = PhotoStore::Get().PictureOf(bytes);
    // When the bytes give no picture, the print keeps its earlier sprite and the entrance still
    // plays.
    if (!sprite) return;
    // The print's window fits the photo whatever the window's size, keeping its shape.
    img->sprite = std::move(sprite);
    img->preserveAspect = true;
    img->color = eng::Color::White();
}

// Plays the entrance in stages: a flash, the picture's drop, then the print's slide with the curl
// effect running beside it. `cb` runs when the slide ends and does not wait for the curl.
void PhotoView::ShowPictureAppear(std::function<void()> cb) {
    Show(goPicture, false);
    eng::Image* flash = imgScreenLight.Get();
    eng::Ref<PhotoView> self(this);
    // Kept as a lambda because it is started either by the end of the flash or directly when there
    // is no flash image.
    auto afterFlash = [self, cb] {
        PhotoView* v = self.Get();
        if (!v) return;
        Show(v->imgScreenLight, false);
        eng::Node* pic = v->goPicture.Get();
        eng::Node* print = v->ImgPicture.Get();
        // Without the nodes there is nothing to animate, but the callback must still run, since it
        // clears busy_ and shows the buttons.
        if (!pic || !print) {
            if (cb) cb();
            return;
        }
        pic->SetActive(true);
        // Hidden during the drop; the print appears when its own slide begins.
        print->SetActive(false);
        pic->rect.anchoredPosition.y = kPictureFromY;
        eng::Tween::AnchorPosYTo(pic, kPictureToY, kDropSeconds)
            ->SetEase(eng::Ease::OutBack)
            ->OnComplete([self, cb] {
                PhotoView* v = self.Get();
                eng::Node* print = v ? v->ImgPicture.Get() : nullptr;
                if (!print) return;
                print->SetActive(true);
                Play(Audio::ShowPhoto);
                print->rect.anchoredPosition.y = kPrintFromY;
                eng::Tween::AnchorPosYTo(print, kPrintToY, kSlideSeconds)->OnComplete([cb] {
                    if (cb) cb();
                });
                // Counted from the start of the slide, not from its end, so the curl can begin
                // while the print is still moving.
                eng::Tween::DelayedCall(kCurlDelay, [self] {
                    PhotoView* v = self.Get();
                    // The delay may end after the view has closed, and a closed view should play
                    // neither effect nor sound.
                    if (!v || v->GetStatu() != ViewStatu::开启) return;
                    eng::Animator* anim = v->EffAnim.Get();
                    if (!anim) return;
                    anim->node().SetActive(true);
                    anim->Play(kCurlState);
                    Play(Audio::FlyPhoto);
                    const auto clips = anim->clips();
                    // The effect is hidden after the length of the first clip. Without a clip the
                    // delay is 0, so the node does not stay visible.
                    const float length = clips.empty() || !clips.front() ? 0.f : clips.front()->length;
                    eng::Tween::DelayedCall(length, [self] {
                        if (PhotoView* v = self.Get()) Show(v->EffAnim, false);
                    }, false);
                }, false);
            });
    };
    if (!flash) {
        afterFlash();
        return;
    }
    flash->node().SetActive(true);
    flash->color.a = 0;
    // Two yoyo loops of half the time each: alpha goes from 0 to 1 and back to 0 within
    // kFlashSeconds, and the next stage starts after that.
    eng::Tween::FadeTo(flash, 1, kFlashSeconds / 2)->SetLoops(2, eng::LoopType::Yoyo)->OnComplete(afterFlash);
}

void PhotoView::OnClickedBack() {
    // Without stickers there is no work to lose, so the studio closes unasked. Otherwise the
    // player must confirm with btn2.
    if (_listDecoItem.empty()) {
        if (Global::VM) Global::VM->CloseView<PhotoView>();
        return;
    }
    Prompt(10089, 10038, popBtnColorType::blue, 10037, popBtnColorType::red, [](PromptButton pressed) {
        if (pressed == PromptButton::btn2 && Global::VM) Global::VM->CloseView<PhotoView>();
    });
}

void PhotoView::OnClickedPhotoBack() {
    if (!Global::VM) return;
    std::shared_ptr<PhotoViewData> data = _data;
    // The outfit goes onto the card before anything closes: when the store does not take it, the
    // player stays here with the photo and the studio behind it, and is told.
    if (data && data->ID > 0 && data->RoleData) {
        if (auto card = Storage::GetRoleEditData(data->ID)) {
            card->RoleData = data->RoleData;
            if (!Storage::SaveRoleEditData(*card)) {
                ToastTip::Say(LanguageConfig::GetTextOrEmpty(DressUpView::kNotSavedText));
                return;
            }
        }
    }
    Global::VM->CloseView<DressUpView>();
    // Captures nothing of the view, because the view is closed inside the callback itself.
    eng::Tween::DelayedCall(0.2f, [] {
        if (Global::VM) Global::VM->CloseView<PhotoView>();
        // Set before HomeView opens, so the flag is already in place when that view starts.
        Storage::isFromPhotoBackHome = true;
        if (Global::VM) Global::VM->OpenView<HomeView>();
        AdGate::ShowInterstitial(nullptr, AdDes::拍立得返回主界面, 1);
    });
}

void PhotoView::OnClickedDownload() {
    // The path is empty until a shot succeeds and after one that failed, so an empty path means
    // there is no photo to copy.
    if (_photoFilePath.empty()) return;
    CaptureLayout();
    eng::Ref<PhotoView> self(this);
    TextureTool::getInstance().DownLoadImageAndUpdate(_photoFilePath, [self] {
        if (PhotoView* v = self.Get()) v->FinalLayout();
    });
}

void PhotoView::OnClickedShare() {
    if (_photoFilePath.empty()) return;
    // The same frame as for the download: controls and print are hidden while the share runs, and
    // its callback brings the print and its buttons back.
    CaptureLayout();
    eng::Ref<PhotoView> self(this);
    TextureTool::getInstance().ShareImage(_photoFilePath, [self] {
        if (PhotoView* v = self.Get()) v->FinalLayout();
    });
}

void PhotoView::OnClickedAlbum() {
    // The gallery opens without closing the studio, so the print and the placed stickers are not
    // cleared here.
    if (Global::VM) Global::VM->OpenView<GalleryView>();
}
