/*
 * Runs one pooled cell that can appear as an item card, a colour swatch or a category tab,
 * depending on the data it is opened with. Opening picks the variant, then fills in its icon and
 * lock, with toggle callbacks held back until that is done. A tap on an owned item goes to the
 * owner's callback; a locked one first goes through a reward video, or is set back if it belongs
 * to an activity. Unlocks are announced through EventHub, so other cells showing the same item
 * update too. Cells also share the id of the last selection, which keeps one tap from sounding
 * twice.
 */
#include "game/dressup/TgItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameDataTool.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/home/SignInView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr const char* kTag = "TgItem";
// The order is shared with kIconPaths, the listImg arrays and the index chosen in OnFreshItem: 0
// is the card, 1 the swatch, 2 the tab. A change to one needs the same change in the others.
const char* const kVariants[3] = {"goNormal", "goRectColor", "goRectType"};
// The item card holds its icon inside a rounded clip; the swatch and the tab hold theirs directly.
const char* const kIconPaths[3] = {"root/goNormal/iconClip/icon", "root/goRectColor/icon", "root/goRectType/icon"};

// Null when the category table is not loaded or does not know the category.
const TypeData* TypeOf(GoodsType gty) {
    auto* types = Global::GetData<TypeConfig>();
    return types ? types->GetDataByID(gty) : nullptr;
}

/// A dress unlocked by a reward video (`what`: the dress itself, or the first of its shop list `id`),
/// reported under the dress and its category.
AdGate::VideoUnlock DressUnlock(AdGate::VideoUnlock::What what, std::int32_t id, const std::string& typeName,
                                std::int32_t dressID) {
    // For a shop list, id names the list while dressID is the dress on the cell, so the report
    // carries a dress in both cases. The dress granted comes back through the callback of the
    // video.
    return {what, id, "解锁服饰" + typeName, {{"id", "解锁服饰:" + typeName}, {"name", std::to_string(dressID)}}};
}

}  // namespace

void TgItem::DeclareBindings() {
    Bind("root", tgItem);
    Bind("root", rectItem);
    Bind("root/goNormal", goNormal);
    Bind("root/goRectColor", goRectColor);
    Bind("root/goRectType", goRectType);
    Bind("root/goRectType/imgLimLineH", imgLimLineH);
    Bind("root/goNormal/iconClip", iconClip);
    Bind("root/goRectColor/swatch", imgSwatch);
    // Fills the arrays at the same index for each variant, so that OnFreshItem can switch the
    // cell's icon, mark, lock and line together.
    for (int i = 0; i < 3; ++i) {
        const std::string v = std::string("root/") + kVariants[i];
        Bind(kIconPaths[i], listImgIcon[i]);
        Bind(v + "/sele", listImgSelect[i]);
        Bind(v + "/lock", listImgLockIcon[i]);
        Bind(v + "/line", listImgLimLine[i]);
    }
    Bind("theSpecialBtn", theSpecialBtn);
}

void TgItem::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    // The null checks keep a reused cell from loading its lock pictures again.
    if (!sprVideo) sprVideo = eng::Resources::LoadSprite("Common/lock_video", false);
    if (!sprActity) sprActity = eng::Resources::LoadSprite("Common/lock_activity", false);
    // A reused cell may still be on from its last item. It is cleared silently, because a
    // notification would act on that item.
    if (auto* t = tgItem.Get()) t->SetIsOnWithoutNotify(false);
}

void TgItem::RegisterEvent() {
    // Parked cells keep listening; each Init replaces the previous pair.
    Listen(EventHub::FreshItemData, std::function<void(std::int32_t)>([this](std::int32_t id) { OnEventFresh(id); }));
    Listen(EventHub::AutoDress, std::function<void(std::int32_t)>([this](std::int32_t id) { OnAutoDress(id); }));
}

void TgItem::RegisterButtons() {
    AddClick(theSpecialBtn, [this] { OnClickActivityIcon(); });
}

void TgItem::RegisterToggle() {
    AddToggle(tgItem, [this](bool ison) { OnValueChangedCallback(ison); });
}

void TgItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<TgItemData>(data);
    if (!_data) return;
    // Holds OnValueChangedCallback back while the cell is filled: a toggle change caused by
    // joining the group is not a tap and must not dress the character or start a video.
    _isInit = false;
    if (_data->tgGroup) SetToggleGroup(_data->tgGroup.Get());
    // Must come before the icon and the lock, as it points imgIcon and imgLockIcon at the variant
    // now shown.
    OnFreshItem();
    OnFreshIcon();
    OnFreshLock();
    _isInit = true;
}

// Switches off silently and leaves the group before the cell is parked. Otherwise the group could
// still count the parked cell as its choice, or the change could take the item off the character.
void TgItem::Close() {
    if (auto* t = tgItem.Get()) {
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(nullptr);
    }
    ViewBase::Close();
}

// With onlyshow the toggle merely looks different, as needed to mirror what is worn. Without it a
// change runs the listener as a tap does, including the lock check and a possible video.
void TgItem::SetToggle(bool ison, bool onlyshow) {
    eng::Toggle* t = tgItem.Get();
    if (!t) return;
    if (onlyshow)
        t->SetIsOnWithoutNotify(ison);
    else
        t->SetIsOn(ison);
}

bool TgItem::IsOn() const { return tgItem && tgItem->isOn(); }

void TgItem::SetToggleGroup(eng::ToggleGroup* tgroup) {
    if (auto* t = tgItem.Get()) t->SetGroup(tgroup);
}

// Covers the line of the current variant and the tab's second line; OnFreshItem must have chosen
// the variant before.
void TgItem::SetLimLineVisible(bool isvisible) {
    if (imgLimLine) imgLimLine->node().SetActive(isvisible);
    if (imgLimLineH) imgLimLineH->node().SetActive(isvisible);
}

// The mark is looked up in the tab variant, so a template without it simply shows nothing.
void TgItem::ShowDressUp(bool isshow) {
    if (!goRectType) return;
    if (eng::Node* mark = goRectType->Find("isDressing")) mark->SetActive(isshow);
}

// Undoes what an activity lock set, so a reused or newly unlocked cell can be tapped again.
void TgItem::ResetToggleAndTopButton() {
    if (tgItem) tgItem->interactable = true;
    if (theSpecialBtn) theSpecialBtn->node().SetActive(false);
}

// Null without data, without the loaded dress table or for an id it does not know, so callers test
// the result.
const DressData* TgItem::Item() const {
    auto* dress = Global::GetData<DressConfig>();
    return dress && _data ? dress->GetDataByID(_data->dressID) : nullptr;
}

void TgItem::OnFreshItem() {
    if (!_data) return;
    int pos = 0;
    auto show = [&](int which) {
        for (int i = 0; i < 3; ++i) {
            eng::Ref<eng::Node>& v = i == 0 ? goNormal : i == 1 ? goRectColor : goRectType;
            if (v) v->SetActive(i == which);
        }
    };
    // Cell and variant get the same size, so the cell takes up the room of what it shows.
    auto size = [&](eng::Node* variant, eng::Vec2 s) {
        node().rect.sizeDelta = s;
        if (variant) variant->rect.sizeDelta = s;
    };
    switch (_data->customType) {
        case CustomItemType::Normal:
        case CustomItemType::ColorFul:
            show(0);
            if (goNormal) node().rect.sizeDelta = goNormal->rect.sizeDelta;
            pos = 0;
            break;
        case CustomItemType::RectBox: {
            show(1);
            const DressData* item = Item();
            if (!item) return;
            // A make-up swatch is wide, 120 by 100, and a dress-up one is tall, 100 by 120. The
            // tabs below follow their category in the same way, with 155 by 130 and 130 by 145.
            size(goRectColor.Get(), item->PrimpTy == PrimpType::MakeUp ? eng::Vec2{120, 100} : eng::Vec2{100, 120});
            pos = 1;
            break;
        }
        case CustomItemType::Type: {
            show(2);
            const TypeData* type = TypeOf(_data->typeID);
            if (!type) return;
            size(goRectType.Get(), type->PrimpTy == PrimpType::MakeUp ? eng::Vec2{155, 130} : eng::Vec2{130, 145});
            pos = 2;
            break;
        }
        default: return;
    }
    // From here on the single members stand for the variant shown, and the other methods use them
    // without knowing which one it is.
    goItem = pos == 0 ? goNormal : pos == 1 ? goRectColor : goRectType;
    imgIcon = listImgIcon[pos];
    imgSelect = listImgSelect[pos];
    imgLockIcon = listImgLockIcon[pos];
    imgLimLine = listImgLimLine[pos];
    // The toggle shows its state through this graphic, so it has to follow the variant; otherwise
    // it would drive the mark of a hidden one.
    if (auto* t = tgItem.Get()) t->SetGraphic(imgSelect.Get());
}

// An empty name is logged and leaves the picture as it was. With native set, the image also takes
// the size of its picture.
void TgItem::SetIcon(eng::Image* img, const std::string& name, bool native) {
    if (!img) return;
    if (name.empty()) {
        eng::Log::Warn(kTag, fmt::format("{} 没有图标", node().name()));
        return;
    }
    // Icons are packed: delivered inside the call, from the picture cache after the first time.
    // One not decoded yet is decoded when first drawn, so the cells of a hidden bar or scrolled
    // out of a list cost nothing until they show.
    TextureTool::getInstance().LoadHiddenLocalSprite(img, name, [native](eng::Image* shown, std::shared_ptr<eng::Sprite> s) {
        // Either may be null by the time the picture is delivered, and then the image stays
        // unchanged.
        if (!shown || !s) return;
        shown->sprite = std::move(s);
        if (native) shown->SetNativeSize();
    });
}

void TgItem::OnFreshIcon() {
    if (!_data) return;
    // Only make-up close-ups fill their square; other icons are cut out and need no clip, which
    // would cost each card a pass of its own.
    if (eng::Mask* clip = iconClip.Get()) {
        const TypeData* type = TypeOf(_data->typeID);
        clip->SetEnabled(type && type->PrimpTy == PrimpType::MakeUp);
        // The mask's shape is an image of its own and would be drawn as a plain picture once the
        // mask no longer uses it, so both are switched together.
        if (eng::Image* shape = clip->graphic()) shape->SetEnabled(clip->enabled());
    }
    switch (_data->customType) {
        case CustomItemType::ColorFul: {
            auto* lists = Global::GetData<ShopListConfig>();
            if (const ShopListData* list = lists ? lists->GetDataByID(_data->shoplistID) : nullptr) {
                // The list icon is shown in its own colours. White removes the tint that a
                // single-colour item may have left on a reused card.
                if (imgIcon) imgIcon->color = eng::Color::White();
                SetIcon(imgIcon.Get(), list->ImgIcon, false);
            }
            break;
        }
        case CustomItemType::Type: {
            const TypeData* type = TypeOf(_data->typeID);
            if (!type) break;
            SetIcon(imgIcon.Get(), type->ImgIcon, false);
            const bool makeup = type->PrimpTy == PrimpType::MakeUp;
            // A tab shows one of its two separator lines: imgLimLineH for make-up, imgLimLine for
            // the rest.
            if (imgLimLine) imgLimLine->node().SetActive(!makeup);
            if (imgLimLineH) imgLimLineH->node().SetActive(makeup);
            break;
        }
        case CustomItemType::Normal:
            if (const DressData* item = Item()) {
                // Here the item's colour tints the icon itself, unlike the swatch below, where it
                // goes on the disc and the icon stays white.
                if (imgIcon) imgIcon->color = item->IconColor.ToColor();
                SetIcon(imgIcon.Get(), item->ImgIcon, false);
            }
            break;
        case CustomItemType::RectBox:
            // A colour choice reads as its colour: a disc of it, the garment small in front.
            if (const DressData* item = Item()) {
                if (imgSwatch) imgSwatch->color = item->IconColor.ToColor();
                if (imgIcon) imgIcon->color = eng::Color::White();
                SetIcon(imgIcon.Get(), item->ImgIcon, false);
            }
            break;
        default: break;
    }
}

void TgItem::OnFreshLock() {
    if (!_data) return;
    // Comes before the early returns, so an owned item does not keep the blocked toggle of an
    // activity item shown earlier.
    ResetToggleAndTopButton();
    auto lockShown = [&](bool shown) {
        if (imgLockIcon) imgLockIcon->node().SetActive(shown);
    };
    std::int32_t itemId = _data->dressID;
    switch (_data->customType) {
        case CustomItemType::Type: lockShown(false); return;
        case CustomItemType::ColorFul: {
            // A multi-colour card is locked by its list as a whole, not by the dress it carries.
            // If it is locked, the sell type of that dress, the first of the list, still decides
            // which lock picture is shown.
            const bool locked = GameDataTool::GetIsShopListLock(_data->shoplistID);
            lockShown(locked);
            if (!locked) return;
            break;
        }
        case CustomItemType::Normal:
        case CustomItemType::RectBox: {
            const bool owned = Storage::GetIsItemUnlock(_data->dressID);
            lockShown(!owned);
            if (owned) return;
            break;
        }
        default: return;
    }
    auto* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(itemId) : nullptr;
    if (!item) return;
    const bool activity = item->SellType == UnlockType::Activity;
    if (imgLockIcon) imgLockIcon->sprite = activity ? sprActity : sprVideo;
    // An activity item cannot be had by tapping the cell: the toggle is blocked and the special
    // button leads to the activity instead.
    if (activity) {
        if (tgItem) tgItem->interactable = false;
        if (theSpecialBtn) theSpecialBtn->node().SetActive(true);
    }
}

// Runs on each notified change, whether from a tap, from the group or from SetToggle without
// onlyshow. A multi-colour card does not load pieces here, because the swatch it opens does that
// for the dress put on.
void TgItem::OnValueChangedCallback(bool ison) {
    if (!_isInit || !_data) return;
    switch (_data->customType) {
        case CustomItemType::Normal:
            LoadRes();
            OnDressItemCallback(ison);
            break;
        case CustomItemType::ColorFul: OnShoplistItemCallback(ison); break;
        case CustomItemType::RectBox:
            // Going off is ignored, since choosing another colour switches the old swatch off, and
            // passing that on would take the garment off.
            if (ison) {
                LoadRes();
                OnDressItemCallback(true);
            }
            break;
        case CustomItemType::Type:
            if (ison) {
                if (Global::A) Global::A->PlaySound(Audio::Select);
                if (_data->selCallBack) _data->selCallBack(this, true);
            }
            break;
        default: break;
    }
    ByTogglePlaySound(ison);
}

// Loads the pictures of the item's pieces ahead of dressing. No image and no callback are given,
// so the call changes nothing on screen.
void TgItem::LoadRes() {
    const DressData* item = Item();
    auto* pieces = Global::GetData<PieceConfig>();
    if (!item || !pieces) return;
    for (std::int32_t id : item->ContainPieceID) {
        // Ids of 0 or less name no piece and are skipped before the lookup.
        if (id <= 0) continue;
        if (const PieceData* piece = pieces->GetDataByID(id))
            TextureTool::getInstance().LoadSprite(nullptr, piece->ImgName, item->IsLocalRes, nullptr);
    }
}

void TgItem::OnDressItemCallback(bool ison) {
    if (!_data) return;
    const std::int32_t dressID = _data->dressID;
    // An owned item is passed on in both directions, so switching it off takes it off.
    if (Storage::GetIsItemUnlock(dressID)) {
        if (_data->selCallBack) _data->selCallBack(this, ison);
        return;
    }
    const DressData* item = Item();
    if (!item) return;
    // Switching an item the player does not own off is no request for it: the video is offered only
    // on the way on, so a reward can never take the new pick off again.
    if (!ison) return;
    // Gold items are handled like AD items here: both are unlocked by a video.
    if (item->SellType == UnlockType::Gold || item->SellType == UnlockType::AD) {
        const TypeData* type = TypeOf(item->GoodsTy);
        const std::string typeName = type ? type->Name : "";
        // The cell may be destroyed or reused while the video runs, so the callback holds a
        // testable reference and its own copy of the id instead of this.
        eng::Ref<TgItem> self(this);
        AdGate::UnlockByVideo(DressUnlock(AdGate::VideoUnlock::What::Item, dressID, typeName, dressID),
                              [self, dressID, ison](std::int32_t) {
                                  TgItem* cell = self.Get();
                                  // A cell reused for another item meanwhile still grants the unlock,
                                  // but shows nothing.
                                  if (cell && cell->_data && cell->_data->dressID == dressID) {
                                      // The lock is refreshed before the choice is passed on, so
                                      // the card already looks owned when the item goes on.
                                      cell->OnFreshLock();
                                      if (cell->_data->selCallBack) cell->_data->selCallBack(cell, ison);
                                  }
                                  // Announced outside the check, so cells showing this dress now
                                  // lose their lock even if this one has moved on to another item.
                                  EventHub::FreshItemData(dressID);
                                  OnShowItemUnlockDialogFor(dressID);
                              });
        return;
    }
    // The blocked toggle stops taps, but SetToggle can still switch an activity item on; this sets
    // it back without notification.
    if (item->SellType == UnlockType::Activity) SetToggle(false, true);
}

// Follows the path of a single item, but tests the lock of the whole list and asks for the first
// dress of that list instead of a given one.
void TgItem::OnShoplistItemCallback(bool ison) {
    if (!_data) return;
    const std::int32_t shoplistID = _data->shoplistID;
    if (!GameDataTool::GetIsShopListLock(shoplistID)) {
        if (_data->selCallBack) _data->selCallBack(this, ison);
        return;
    }
    if (!ison) return;
    const DressData* item = Item();
    if (!item) return;
    if (item->SellType == UnlockType::Gold || item->SellType == UnlockType::AD) {
        const TypeData* type = TypeOf(item->GoodsTy);
        const std::string typeName = type ? type->Name : "";
        const std::int32_t dressID = _data->dressID;
        eng::Ref<TgItem> self(this);
        AdGate::UnlockByVideo(DressUnlock(AdGate::VideoUnlock::What::FirstOfShopList, shoplistID, typeName, dressID),
                              [self, shoplistID](std::int32_t id) {
                                  TgItem* cell = self.Get();
                                  // The cell counts as the same as long as it still shows this
                                  // list, and the list id is compared because the card's own dress
                                  // need not be the one granted.
                                  const bool same = cell && cell->_data && cell->_data->shoplistID == shoplistID;
                                  // Without a positive id there is no dress to announce, so the
                                  // lock refresh, the event and the dialog are skipped.
                                  if (id > 0) {
                                      if (same) cell->OnFreshLock();
                                      EventHub::FreshItemData(id);
                                      OnShowItemUnlockDialogFor(id);
                                  }
                                  // Runs whether or not an id came back. In a category bar this
                                  // leads to OnSwitchShopListItem, which opens the swatches and
                                  // picks the first unlocked one.
                                  if (same && cell->_data->selCallBack) cell->_data->selCallBack(cell, true);
                              });
        return;
    }
    if (item->SellType == UnlockType::Activity) SetToggle(false, true);
}

// Asks for the video without needing a cell on screen, and reports the outcome through then, which
// may be empty. An unknown item, or one not sold for Gold or AD, is answered with false at once,
// before this returns.
void TgItem::AskUnlockVideo(std::int32_t dressID, std::function<void(bool)> then) {
    auto* dress = Global::GetData<DressConfig>();
    const DressData* item = dress ? dress->GetDataByID(dressID) : nullptr;
    if (!item || (item->SellType != UnlockType::Gold && item->SellType != UnlockType::AD)) {
        if (then) then(false);
        return;
    }
    const TypeData* type = TypeOf(item->GoodsTy);
    const std::string typeName = type ? type->Name : "";
    AdGate::UnlockByVideo(
        DressUnlock(AdGate::VideoUnlock::What::Item, dressID, typeName, dressID),
        [dressID, then](std::int32_t) {
            // Cells hear of the unlock first, so they already show the item as owned when then
            // goes on to use it. The dialog opens last.
            EventHub::FreshItemData(dressID);
            if (then) then(true);
            OnShowItemUnlockDialogFor(dressID);
        },
        [then] {
            if (then) then(false);
        });
}

void TgItem::OnShowItemUnlockDialog(std::int32_t id) { OnShowItemUnlockDialogFor(id); }

// Needs no cell, because the video callbacks call it when the cell that asked may be gone.
void TgItem::OnShowItemUnlockDialogFor(std::int32_t id) {
    if (!Global::VM) {
        eng::Log::Error(kTag, "RewardBagView界面没有注册");
        return;
    }
    auto data = std::make_shared<RewardBagViewData>();
    data->dressID = id;
    Global::VM->OpenView<RewardBagView>(data);
}

// The sign-in rewards are kept in two arrays, and a dress in either one counts.
bool TgItem::IsSignInActivityDress(std::int32_t id) {
    return std::find(Storage::RewardsIDArr.begin(), Storage::RewardsIDArr.end(), id) != Storage::RewardsIDArr.end() ||
           std::find(Storage::RewardsIDArrDay7.begin(), Storage::RewardsIDArrDay7.end(), id) !=
               Storage::RewardsIDArrDay7.end();
}

// Searches the reward rows one by one; while the table is not loaded, no dress counts as an online
// reward.
bool TgItem::IsOnlineActivityDress(std::int32_t id) {
    auto* online = Global::GetData<OnlineRewardConfig>();
    if (!online) return false;
    for (const auto& row : online->data_cache)
        if (std::find(row.ListContainID.begin(), row.ListContainID.end(), id) != row.ListContainID.end()) return true;
    return false;
}

void TgItem::ByIdOpenActivityView(std::int32_t id) {
    if (!Global::VM) return;
    // Any dress that is not a sign-in reward leads to the online rewards, without a check that it
    // is listed there.
    if (IsSignInActivityDress(id))
        Global::VM->OpenView<SignInView>();
    else
        Global::VM->OpenView<OnlineRewardView>();
}

void TgItem::OnClickActivityIcon() {
    if (_data) ByIdOpenActivityView(_data->dressID);
}

// Parked cells keep their old data, so the state test stops them from refreshing. If a card for
// list 7 carries 701 and 702 is unlocked, the ids differ, but the card still refreshes once list 7
// no longer counts as locked.
void TgItem::OnEventFresh(std::int32_t id) {
    if (!_data || GetStatu() != ViewStatu::开启) return;
    // A multi-colour cell shows the lock of its whole list, which the unlocked colour may open.
    const bool mine = id == _data->dressID ||
                      (_data->customType == CustomItemType::ColorFul && !GameDataTool::GetIsShopListLock(_data->shoplistID));
    if (mine) OnFreshLock();
}

void TgItem::OnAutoDress(std::int32_t id) {
    if (!_data || id != _data->dressID) return;
    // A multi-colour card carries the first dress of its list and would match that id too, but
    // switching it on opens the swatches instead of wearing the given dress. Just single items and
    // swatches answer.
    if (_data->customType != CustomItemType::Normal && _data->customType != CustomItemType::RectBox) return;
    if (!Item()) return;
    // Notifies, so the item goes through the same lock check and callback as after a tap.
    SetToggle(true, false);
}

// Polls a shared request flag. The first frame with the flag set refreshes a matching cell and
// sets refreshed_; later frames skip it until the flag drops, which readies the cell for the next
// request.
void TgItem::Update() {
    if (!Storage::isRefreshCustomItemOrTgItem) {
        refreshed_ = false;
        return;
    }
    if (refreshed_ || !_data) return;
    const std::int32_t id = _data->dressID;
    if (id == Storage::refreshCustomItemOrTgItemId1 || id == Storage::refreshCustomItemOrTgItemId2) {
        // Every cell of the item refreshes once per request; the request's end clears the ids.
        refreshed_ = true;
        OnFreshItem();
        OnFreshLock();
    }
}

// Returns false and leaves out untouched for a category without a sound of its own. The flag
// matters for eyelashes alone: they share the eye make-up sound when it is set and use their own
// otherwise.
bool TgItem::CategorySound(GoodsType gty, bool eyelashAsEyeMakup, Audio& out) {
    switch (gty) {
        case GoodsType::Top: case GoodsType::Hat: case GoodsType::Skirts: case GoodsType::Pants:
        case GoodsType::Dress: case GoodsType::Bag: case GoodsType::Shoes: out = Audio::Dress; return true;
        case GoodsType::Hair: out = Audio::Hair; return true;
        case GoodsType::Glasses: case GoodsType::Necklace: case GoodsType::Earrings: case GoodsType::Bracelet:
        case GoodsType::Belt: out = Audio::Jewelry; return true;
        case GoodsType::Light: case GoodsType::Wing: case GoodsType::Prop: out = Audio::Light; return true;
        case GoodsType::Underwear: case GoodsType::Socks: case GoodsType::Gloves: case GoodsType::Oversleeve:
            out = Audio::Socks;
            return true;
        case GoodsType::Eyebrow: case GoodsType::Eyeliner: out = Audio::EyeMakup; return true;
        case GoodsType::Eyelash: out = eyelashAsEyeMakup ? Audio::EyeMakup : Audio::Eyelash; return true;
        case GoodsType::Eyes: out = Audio::Eyes; return true;
        case GoodsType::Lipstick: out = Audio::Rouge; return true;
        case GoodsType::Blusher: case GoodsType::Eyeshadow: out = Audio::Brush; return true;
        default: return false;
    }
}

// Tabs are left out because OnValueChangedCallback plays their sound itself. The id comes from the
// dress, or from the shop list when the dress is unknown.
void TgItem::ByTogglePlaySound(bool ison) {
    if (!_data || _data->customType == CustomItemType::Type) return;
    GoodsType gty{};
    std::int32_t id = 0;
    if (const DressData* item = Item()) {
        gty = item->GoodsTy;
        id = item->ID;
    } else {
        auto* lists = Global::GetData<ShopListConfig>();
        const ShopListData* list = lists ? lists->GetDataByID(_data->shoplistID) : nullptr;
        if (!list) return;
        gty = list->GoodsTy;
        id = list->ID;
    }
    if (!ison) return;
    // Opening a multi-colour card switches on its swatch within the same tap, and the swatch gets
    // here first. If that swatch is 701 and the card carries 701 too, the card finds the id
    // already stored and stays silent. The id is cleared 0.1 seconds later, so a later choice of
    // 701 sounds again.
    if (id == Storage::lastSeleToggleId) {
        eng::Tween::DelayedCall(0.1f, [] { Storage::lastSeleToggleId = 0; }, true);
        return;
    }
    eng::Log::Info(kTag, fmt::format("选中 {} {}", static_cast<int>(gty), id));
    // Stored before the test for the audio player, so repeats are recognised even when nothing can
    // be played.
    Storage::lastSeleToggleId = id;
    if (!Global::A) return;
    Global::A->PlaySound(Audio::Select);
    Audio sound{};
    // The category sound comes on top of the general selection sound; a category without one has
    // just the latter.
    if (CategorySound(gty, false, sound)) Global::A->PlaySound(sound);
}
