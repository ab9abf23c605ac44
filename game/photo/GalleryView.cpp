/*
 * Fills the gallery with photo slots and runs the panel that shows one photo large. Open calls
 * InitPhotoList, which gives each slot a stored record or an empty one; 0.4 s later
 * OnUnlockPhotoBar adds the locked album. A tap on a slot comes back through a callback to
 * ShowPicView, which sets _curShowItem, and the panel's buttons act on that item: while it is null
 * nothing is removed, shared, downloaded or saved. Callbacks handed to other objects hold an
 * eng::Ref and look the view up again before using it.
 */
#include "game/photo/GalleryView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/photo/PhotoBar.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/photo/RoleExportTool.hpp"
#include "game/photo/PhotoStore.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/PromptBoxView.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr const char* kTag = "GalleryView";

// ShowPicView chooses between these two: the second when the loader's message starts with
// TextureTool::kNoPhotoPicture, the first for every other failed load.
constexpr std::int32_t kMissingPhotoText = 10380;
constexpr std::int32_t kUnreadablePhotoText = 10381;

std::string Text(std::int32_t code) { return LanguageConfig::GetTextOrEmpty(std::to_string(code)); }

}  // namespace

void GalleryView::DeclareBindings() {
    // The back key closes what is in front first.
    BindBack("goPicture/panel/btnPicClose", btnPicClose);
    BindBack("goGallery/btnBack", btnBack);
    Bind("goGallery", goGallery);
    Bind("goGallery/titleBar/txtTitle", txtTitle);
    Bind("goGallery/imgPhotoBg", imgPhotoBg);
    Bind("goGallery/srollPhoto", srollPhoto);
    Bind("goGallery/srollPhoto/goPhotoList", goPhotoList);
    Bind("goGallery/srollPhoto/goPhotoList/goItemList", goItemList);
    Bind("goPicture", goPicture);
    Bind("goPicture/panel/frame/imgPic", imgPic);
    Bind("goPicture/panel/buttons/btnRemove", btnRemove);
    Bind("goPicture/panel/buttons/btnShare", btnShare);
    Bind("goPicture/panel/buttons/btnDownload", btnDownload);
    Bind("goPicture/panel/buttons/btnSaveRole", btnSaveRole);
    Bind("goPicture/panel/frame/txtPic", txtPic);
}

void GalleryView::RegisterButtons() {
    AddClick(btnBack, [] {
        if (Global::VM) Global::VM->CloseView<GalleryView>();
    });
    // The item is dropped together with the panel, so a removal or a permission answer that comes
    // in afterwards finds no photo and does nothing.
    AddClick(btnPicClose, [this] {
        if (goPicture) goPicture->SetActive(false);
        _curShowItem = {};
    });
    AddClick(btnDownload, [this] {
        // The permission answer may come when the gallery is already gone, so the callback holds a
        // Ref instead of `this`.
        eng::Ref<GalleryView> self(this);
        Utils::RequestPermission([self] {
            if (GalleryView* v = self.Get()) v->OnClickedDownload();
        });
    });
    AddClick(btnShare, [this] { OnClickedShare(); });
    // The character of the photo shown, alone, as a picture of her own.
    AddClick(btnSaveRole, [this] {
        PhotoItem* item = _curShowItem.Get();
        if (!item || !item->Data()) return;
        RoleBodyData role;
        role.dicBodyID = item->Data()->dicBodyID;
        role.dicMaskSwitch = item->Data()->dicMaskSwitch;
        RoleExportTool::SaveForPlayer(role, btnSaveRole);
    });
    // A photo in the game's own folder is removed without asking for the storage permission.
    AddClick(btnRemove, [this] { AskRemove(); });
}

void GalleryView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    if (goPicture) goPicture->SetActive(false);
    _curShowItem = {};
    InitPhotoList();
}

void GalleryView::Close() {
    ViewBase::Close();
    eng::Tween::KillAll(this);
    // Both references point at pooled objects, so they are dropped before the pools are cleared.
    _curShowItem = {};
    lockedBar_ = {};
    photoBarPool.Clear();
    photoItemPool.Clear();
    decoPool.Clear();
}

void GalleryView::InitPhotoList() {
    photoItemPool.Clear();
    photoBarPool.Clear();
    lockedBar_ = {};
    const std::int32_t albums = std::min(Storage::PhotoBarCount(), Global::max_photo_bar_count);
    // A negative count is raised to 0 before the unsigned cast, which would otherwise turn it into
    // a huge number. With 2 albums and 4 photos there are 6 slots: indexes 0 to 3 take records, 4
    // and 5 get empty ones. Photos past the last slot are not shown.
    const std::size_t slots = std::size_t(std::max(0, albums)) * 3;
    const auto photos = Storage::GetAllPhotos();
    eng::Ref<GalleryView> self(this);
    for (std::size_t i = 0; i < slots; ++i) {
        std::shared_ptr<PhotoItemData> record;
        if (i < photos.size()) {
            record = photos[i];
            record->clickedCallback = [self](PhotoItem* item) {
                if (GalleryView* v = self.Get()) v->ShowPicView(item);
            };
        } else {
            record = std::make_shared<PhotoItemData>();
        }
        photoItemPool.Get<PhotoItem>(record, goItemList.Get());
    }
    if (eng::Node* list = goPhotoList.Get()) eng::LayoutRebuilder::ForceRebuild(*list);
    if (srollPhoto) srollPhoto->SetNormalizedPosition({0.5f, 1});
    // The view can be closed or destroyed during the wait, so its state is checked again; a bar
    // added after Close would sit in a pool that was already cleared.
    auto addBar = eng::Tween::DelayedCall(kBarDelay, [self] {
        GalleryView* v = self.Get();
        if (!v || v->GetStatu() != ViewStatu::开启) return;
        v->OnUnlockPhotoBar();
    });
    (void)addBar;
}

// Runs once after the slots are laid out, and again each time an album is opened. The stored count
// is already raised by then: with 2 albums open the new bar gets ID 2, and once that one is opened
// the next gets ID 3. Bars opened earlier stay in photoBarPool with their own slots. At the limit
// no bar is made and lockedBar_ stays null.
void GalleryView::OnUnlockPhotoBar() {
    lockedBar_ = {};
    if (Storage::PhotoBarCount() < Global::max_photo_bar_count) {
        auto bar = std::make_shared<PhotoBarData>();
        bar->isLock = true;
        bar->ID = Storage::PhotoBarCount();
        eng::Ref<GalleryView> self(this);
        bar->UnLockCallback = [self] {
            if (GalleryView* v = self.Get()) v->OnUnlockPhotoBar();
        };
        bar->ClickedItemCallback = [self](std::int32_t, PhotoItem* item) {
            if (GalleryView* v = self.Get()) v->ShowPicView(item);
        };
        if (PhotoBar* made = photoBarPool.Get<PhotoBar>(bar, goPhotoList.Get())) {
            // Keeps the locked album below those already opened.
            made->node().SetAsLastSibling();
            lockedBar_ = eng::Ref<PhotoBar>(made);
        }
    }
    // An album just opened has changed its height, and a bar may have joined the list, so the
    // layout is redone before the scroll position is set.
    if (eng::Node* list = goPhotoList.Get()) eng::LayoutRebuilder::ForceRebuild(*list);
    if (srollPhoto) srollPhoto->SetNormalizedPosition({0.5f, 1});
}

// Opens the panel for a slot that holds a photo; a tap on an empty slot leaves the panel as it
// was. The picture node stays hidden until its load succeeds, so the previous photo shows neither
// during the load nor beside an error text.
void GalleryView::ShowPicView(PhotoItem* item) {
    decoPool.Clear();
    if (!item || !item->Data() || !item->HasPhoto()) return;
    _curShowItem = eng::Ref<PhotoItem>(item);
    if (goPicture) goPicture->SetActive(true);
    if (txtPic) txtPic->SetText("");
    eng::Image* pic = imgPic.Get();
    if (pic) pic->node().SetActive(false);
    eng::Ref<GalleryView> self(this);
    TextureTool::getInstance().LoadLocalImage(
        pic, item->Data()->localPath,
        [self](eng::Image* img, std::shared_ptr<eng::Sprite> sprite, const std::string& message) {
            GalleryView* v = self.Get();
            if (!v) return;
            if (img && sprite) {
                img->sprite = std::move(sprite);
                img->preserveAspect = true;
                img->node().SetActive(true);
            } else if (v->txtPic) {
                // The message names the file for the log, in the game's own words; the player
                // reads what happened in their language.
                const bool damaged = message.starts_with(TextureTool::kNoPhotoPicture);
                v->txtPic->SetText(Text(damaged ? kUnreadablePhotoText : kMissingPhotoText));
            }
        });
}

void GalleryView::AskRemove() {
    auto data = std::make_shared<PromptBoxViewData>();
    data->Content = Text(10100);
    data->btn1Text = Text(10038);
    data->btn1Color = popBtnColorType::blue;
    data->btn2Text = Text(10037);
    data->btn2Color = popBtnColorType::red;
    eng::Ref<GalleryView> self(this);
    data->Callback = [self](PromptButton pressed) {
        // Only btn2 removes; any other answer leaves the photo alone.
        if (pressed != PromptButton::btn2) return;
        if (GalleryView* v = self.Get()) v->OnClickedRemove();
    };
    if (Global::VM) Global::VM->OpenView<PromptBoxView>(data);
}

void GalleryView::OnClickedRemove() {
    if (Global::A) Global::A->PlaySound(Audio::del);
    PhotoItem* item = _curShowItem.Get();
    if (!item || !item->Data() || item->Data()->localPath.empty()) return;
    // A copy, because the item goes back to its pool further down while the path is still needed
    // for the last log line.
    const std::string path = item->Data()->localPath;
    // The record goes first, in one write; the file goes only when no remaining record names it.
    // A run killed in between leaves a file no record names, which the next launch removes.
    if (!Storage::DeletePhoto(*item->Data())) {
        eng::Log::Error(kTag, fmt::format("照片记录删除失败: {}; the photo is kept", path));
        return;
    }
    // Asked after the record is gone, so only the remaining records count. If two records name one
    // file, removing the first keeps the file and removing the second deletes it.
    const std::string name = TextureTool::GetSavePath(path);
    if (!Storage::IsPhotoFileNamed(name)) PhotoStore::Get().Delete(name);
    // The slot gets an empty one in its place, from the pool that made it.
    bool replaced = false;
    // A slot comes either from this view's pool or from the pool of an album opened since the list
    // was built. The position is read before the item is collected and then given to the empty
    // slot, so slot 1 of 6 is replaced at place 1 and its neighbours do not move.
    if (photoItemPool.IsHandedOut(&item->node())) {
        const int index = item->node().GetSiblingIndex();
        photoItemPool.Collect(static_cast<ViewBase*>(item));
        if (PhotoItem* empty = photoItemPool.Get<PhotoItem>(std::make_shared<PhotoItemData>(), goItemList.Get()))
            empty->node().SetSiblingIndex(index);
        replaced = true;
    } else {
        for (const auto& ref : photoBarPool._activebPool) {
            PhotoBar* bar = ref ? ref->GetComponent<PhotoBar>() : nullptr;
            // A bar refuses an item it did not hand out, so asking each in turn finds the owner; a
            // bar that is still locked has no slots and answers false.
            if (bar && bar->ReplaceWithEmpty(item)) {
                replaced = true;
                break;
            }
        }
    }
    if (!replaced) eng::Log::Warn(kTag, fmt::format("the slot of {} belongs to no list of the gallery", path));
    _curShowItem = {};
    if (goPicture) goPicture->SetActive(false);
}

void GalleryView::OnClickedDownload() {
    // Looked up now and not when the button was pressed: the panel may have been closed while the
    // permission was being asked for.
    PhotoItem* item = _curShowItem.Get();
    if (!item || !item->Data() || item->Data()->localPath.empty()) return;
    TextureTool::getInstance().DownLoadImageAndUpdate(item->Data()->localPath, nullptr);
}

void GalleryView::OnClickedShare() {
    PhotoItem* item = _curShowItem.Get();
    if (!item || !item->Data() || item->Data()->localPath.empty()) return;
    TextureTool::getInstance().ShareImage(item->Data()->localPath, nullptr);
}
