/*
 * Shows one album of the gallery, first as a locked cover and, after a rewarded video, as three
 * photo slots. Open only sets the locked or open look; the slots are filled by OnClickedUnlockBar,
 * which raises the stored album count, redraws the bar, calls FillSlots and then tells the owner.
 * Taps on a slot travel through the record's callback to ClickedItemCallback.
 */
#include "game/photo/PhotoBar.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/photo/PhotoItem.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {
// Must agree with the 3 slots per album in GalleryView::InitPhotoList, or the albums would skip or
// repeat photos.
constexpr int kSlots = 3;
constexpr float kLockedHeight = 380, kOpenHeight = 565;
}  // namespace

void PhotoBar::DeclareBindings() {
    Bind("goPhotoItemList", goPhotoItemList);
    Bind("goLockBg", goLockBg);
    Bind("goLockBg/goLockIcon", goLockIcon);
    Bind("goLockBg/btnVideo", btnVideo);
    Bind("goLockBg/btnVideo/txtVideoTip", txtVideoTip);
}

void PhotoBar::RegisterButtons() {
    AddClick(btnVideo, [this] { OnClickedUnlockBar(); });
}

void PhotoBar::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<PhotoBarData>(data);
    // ShowLock and FillSlots use _data without a check, so it is never left null here.
    if (!_data) _data = std::make_shared<PhotoBarData>();
    ShowLock();
}

void PhotoBar::Close() {
    ViewBase::Close();
    photoItemPool.Clear();
    _list_photoitem.clear();
}

void PhotoBar::ShowLock() {
    const bool locked = _data->isLock;
    // A locked album is its cover; an open one is as tall as its slots.
    node().rect.sizeDelta.y = locked ? kLockedHeight : kOpenHeight;
    if (goPhotoItemList) goPhotoItemList->SetActive(!locked);
    if (goLockBg) goLockBg->SetActive(locked);
}

void PhotoBar::OnClickedUnlockBar() {
    if (!_data || !_data->isLock) return;
    eng::Ref<PhotoBar> self(this);
    AdGate::ShowReward(
        [self](bool ok) {
            if (!ok) return;
            // The reward is stored before the bar is looked up, so the album counts as open even
            // if the bar was destroyed during the video.
            Storage::PhotoBarCount(std::min(Storage::PhotoBarCount() + 1, Global::max_photo_bar_count));
            PhotoBar* bar = self.Get();
            if (bar && bar->_data) {
                bar->_data->isLock = false;
                bar->ShowLock();
                bar->FillSlots();
                // Comes last: the gallery answers by adding the next locked bar, whose ID is the
                // count raised above.
                if (bar->_data->UnLockCallback) bar->_data->UnLockCallback();
            }
            AdGate::Event("unlockAlbum", AdJustManagerExtent::EventArgs({}));
        },
        "解锁相册");
}

void PhotoBar::FillSlots() {
    photoItemPool.Clear();
    _list_photoitem.clear();
    const auto photos = Storage::GetAllPhotos();
    const std::int32_t id = _data->ID;
    for (int i = 0; i < kSlots; ++i) {
        // Album 2 shows photos 6, 7 and 8. A negative ID would wrap to a huge index here, which is
        // why `id >= 0` is tested before `at` is used.
        const std::size_t at = std::size_t(id) * kSlots + std::size_t(i);
        std::shared_ptr<PhotoItemData> record;
        if (id >= 0 && at < photos.size()) {
            record = photos[at];
            eng::Ref<PhotoBar> self(this);
            record->clickedCallback = [self, id](PhotoItem* item) {
                PhotoBar* bar = self.Get();
                if (bar && bar->_data && bar->_data->ClickedItemCallback) bar->_data->ClickedItemCallback(id, item);
            };
        } else {
            record = std::make_shared<PhotoItemData>();
        }
        if (PhotoItem* item = photoItemPool.Get<PhotoItem>(record, goPhotoItemList.Get()))
            _list_photoitem.push_back(eng::Ref<PhotoItem>(item));
    }
}

// Swaps the slot in place and returns true once the item is collected, even if the pool gives no
// empty one.
bool PhotoBar::ReplaceWithEmpty(PhotoItem* item) {
    if (!item || !photoItemPool.IsHandedOut(&item->node())) return false;
    const int index = item->node().GetSiblingIndex();
    photoItemPool.Collect(static_cast<ViewBase*>(item));
    // `item` is only compared here, not used. The new slot is appended, so the vector does not
    // keep screen order: replacing b in a, b, c leaves a, c, new in the vector but a, new, c on
    // screen.
    std::erase_if(_list_photoitem, [item](const eng::Ref<PhotoItem>& r) { return !r || r.Get() == item; });
    if (PhotoItem* empty = photoItemPool.Get<PhotoItem>(std::make_shared<PhotoItemData>(), goPhotoItemList.Get())) {
        empty->node().SetSiblingIndex(index);
        _list_photoitem.push_back(eng::Ref<PhotoItem>(empty));
    }
    return true;
}
