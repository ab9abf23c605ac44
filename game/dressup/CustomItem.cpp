/*
 * Turns one list record into a visible cell, and turns toggle changes into a selection callback, a
 * video request or an activity screen. Open stores the record and draws it through OnFresh, which
 * hands the lock state to OnFreshLock; _isInit stays false meanwhile, so the toggle reset made
 * there selects nothing. Later toggle changes run through OnValueChangedCallback into
 * OnToggleSelect, and then to the sound. A cell is redrawn after an unlock by its own video
 * answer, by the EventHub events, or by the refresh ids in Storage that Update polls.
 */
#include "game/dressup/CustomItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/GameDataTool.hpp"
#include "game/data/PieceConfig.hpp"
#include "game/data/ShopListConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/data/TypeConfig.hpp"
#include "game/ads/AdGate.hpp"
#include "game/dressup/TgItem.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/ViewManager.hpp"

#include <fmt/format.h>

namespace {

constexpr const char* kTag = "CustomItem";

// Null both when the table is not loaded and when it has no such row, so callers need only one
// test.
const TypeData* TypeOf(GoodsType gty) {
    auto* types = Global::GetData<TypeConfig>();
    return types ? types->GetDataByID(gty) : nullptr;
}

void OpenBag(std::int32_t id) {
    if (!Global::VM) return;
    auto data = std::make_shared<RewardBagViewData>();
    data->dressID = id;
    data->closeCallback = [](std::int32_t) {};
    Global::VM->OpenView<RewardBagView>(data);
}

}  // namespace

void CustomItem::DeclareBindings() {
    // The same node is bound twice, once as the node and once as its Toggle component.
    Bind("root", rectItem);
    Bind("root", toggleItem);
    Bind("root/goNormal", goNormal);
    Bind("root/goNormal/sele", imgNorSelect);
    Bind("root/goNormal/icon", imgNormalIcon);
    Bind("root/goRectBox", goRectBox);
    Bind("root/goRectBox/sele", imgRectSelect);
    Bind("root/goRectBox/line", imgLimLine);
    Bind("root/goRectBox/icon", imgRectBoxIcon);
    Bind("root/lock", imgUnlockIcon);
    Bind("theSpecialBtn", theSpecialBtn);
}

void CustomItem::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    // Loaded only while still null, so a reused cell keeps its sprites and a failed load is tried
    // again at the next Init.
    if (!sprVideo) sprVideo = eng::Resources::LoadSprite("Common/lock_video", false);
    if (!sprActity) sprActity = eng::Resources::LoadSprite("Common/lock_activity", false);
}

void CustomItem::RegisterEvent() {
    // Parked cells keep listening; each Init replaces the previous pair.
    Listen(EventHub::FreshItemData, std::function<void(std::int32_t)>([this](std::int32_t id) { OnEventFresh(id); }));
    Listen(EventHub::AutoDress, std::function<void(std::int32_t)>([this](std::int32_t id) { OnAutoDress(id); }));
}

void CustomItem::RegisterButtons() {
    AddClick(theSpecialBtn, [this] { OnClickActivityIcon(); });
}

void CustomItem::RegisterToggle() {
    AddToggle(toggleItem, [this](bool ison) {
        OnValueChangedCallback(ison);
        ByTogglePlaySound(ison);
    });
}

// Looks the id up as a dress id whatever the customType. OnFresh reads the same number as a shop
// list id for ColorFul and as a GoodsType for Type, so callers that need a dress must test the
// type as well as null.
const DressData* CustomItem::Item() const {
    auto* dress = Global::GetData<DressConfig>();
    return dress && _data ? dress->GetDataByID(_data->itemID) : nullptr;
}

void CustomItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    // Closes OnToggleSelect until the end of Open; without it, the reset of a reused cell could
    // reach the owner as a selection change.
    _isInit = false;
    _data = DataAs<CustomItemData>(data);
    if (imgNorSelect) imgNorSelect->node().SetActive(false);
    if (imgRectSelect) imgRectSelect->node().SetActive(false);
    if (_data && _data->tgGroup) SetToggleGroup(_data->tgGroup.Get());
    OnFresh();
    if (toggleItem) toggleItem->SetIsOn(false);
    _isTgOn = false;
    _isInit = true;
    // Takes the state the toggle really holds after the reset, because OnToggleSelect compares the
    // next change with it.
    _isTgOn = toggleItem && toggleItem->isOn();
}

void CustomItem::Close() {
    // Leaves the group before the base class closes the view, so a parked cell is no longer one of
    // the group's toggles.
    if (toggleItem) toggleItem->SetGroup(nullptr);
    ViewBase::Close();
}

// With `onlyshow` the toggle changes silently, so the selection marks must be set by hand here.
// Otherwise SetIsOn notifies, and OnValueChangedCallback sets the marks and passes the selection
// on.
void CustomItem::SetToggle(bool ison, bool onlyshow) {
    eng::Toggle* t = toggleItem.Get();
    if (t) {
        if (onlyshow) {
            t->SetIsOnWithoutNotify(ison);
            if (imgNorSelect) imgNorSelect->node().SetActive(ison);
            if (imgRectSelect) imgRectSelect->node().SetActive(ison);
        } else {
            t->SetIsOn(ison);
        }
    }
    _isTgOn = ison;
}

void CustomItem::SetToggleGroup(eng::ToggleGroup* tgroup) {
    if (toggleItem) toggleItem->SetGroup(tgroup);
}

// Undoes the activity state set in OnFreshLock: the toggle takes clicks again and the button
// leading to the activity screen is hidden.
void CustomItem::ResetToggleAndTopButton() {
    if (toggleItem) toggleItem->interactable = true;
    if (theSpecialBtn) theSpecialBtn->node().SetActive(false);
}

// An empty name or a failed load leaves the previous picture in place. The callback works on the
// image handed back to it and tests that for null instead of using the captured pointer.
void CustomItem::ShowIcon(eng::Image* img, const std::string& name, bool native) {
    if (!img || name.empty()) return;
    TextureTool::getInstance().LoadSprite(img, name, true, [native](eng::Image* shown, std::shared_ptr<eng::Sprite> s) {
        if (!shown || !s) return;
        shown->sprite = std::move(s);
        if (native) shown->SetNativeSize();
    });
}

void CustomItem::OnFresh() {
    if (!_data) return;
    auto variant = [&](bool normal) {
        if (goNormal) goNormal->SetActive(normal);
        if (goRectBox) goRectBox->SetActive(!normal);
        eng::Node* from = normal ? goNormal.Get() : goRectBox.Get();
        // The cell takes the size of the frame being shown, since the two frames may differ in
        // size.
        if (from) node().rect.sizeDelta = from->rect.sizeDelta;
    };
    auto lockShown = [&](bool shown) {
        if (imgUnlockIcon) imgUnlockIcon->node().SetActive(shown);
    };
    auto* lists = Global::GetData<ShopListConfig>();
    switch (_data->customType) {
        case CustomItemType::Normal:
        case CustomItemType::RectBox: {
            const bool normal = _data->customType == CustomItemType::Normal;
            variant(normal);
            // Provisional: OnFreshLock hides the sign again for an unlocked item, and leaves it up
            // for a locked id that has no dress row.
            lockShown(true);
            if (const DressData* item = Item()) ShowIcon((normal ? imgNormalIcon : imgRectBoxIcon).Get(), item->ImgIcon, false);
            break;
        }
        case CustomItemType::ColorFul: {
            variant(true);
            lockShown(false);
            ResetToggleAndTopButton();
            if (const ShopListData* list = lists ? lists->GetDataByID(_data->itemID) : nullptr)
                ShowIcon(imgNormalIcon.Get(), list->ImgIcon, false);
            break;
        }
        case CustomItemType::Type: {
            variant(false);
            lockShown(false);
            ResetToggleAndTopButton();
            // For a Type cell the itemID is the category number itself, and the icon is shown at
            // its native size.
            if (const TypeData* type = TypeOf(GoodsType(_data->itemID))) ShowIcon(imgRectBoxIcon.Get(), type->ImgIcon, true);
            break;
        }
        default: break;
    }
    // Must come last, because it overrides the provisional lock sign set above.
    OnFreshLock();
}

// Works in two passes: the first goes by id alone, the second by customType and lock state, and
// the second wins. An activity dress that is already unlocked first loses its toggle and gets the
// button, then the unlocked branch calls ResetToggleAndTopButton and the cell is selectable again.
void CustomItem::OnFreshLock() {
    if (!_data) return;
    const std::int32_t id = _data->itemID;
    if (TgItem::IsSignInActivityDress(id) || TgItem::IsOnlineActivityDress(id)) {
        if (toggleItem) toggleItem->interactable = false;
        if (theSpecialBtn) theSpecialBtn->node().SetActive(true);
    } else {
        ResetToggleAndTopButton();
    }
    auto lockShown = [&](bool shown) {
        if (imgUnlockIcon) imgUnlockIcon->node().SetActive(shown);
    };
    switch (_data->customType) {
        case CustomItemType::Type:
            lockShown(false);
            ResetToggleAndTopButton();
            break;
        case CustomItemType::ColorFul:
            if (GameDataTool::GetIsShopListLock(id)) {
                lockShown(true);
            } else {
                lockShown(false);
                ResetToggleAndTopButton();
            }
            break;
        case CustomItemType::Normal:
        case CustomItemType::RectBox:
            if (!Storage::GetIsItemUnlock(id)) {
                const DressData* item = Item();
                if (!item) return;
                const bool activity = item->SellType == UnlockType::Activity;
                if (imgUnlockIcon) imgUnlockIcon->sprite = activity ? sprActity : sprVideo;
                lockShown(true);
                // An activity sticker is reached only through its activity screen.
                if (activity) {
                    if (toggleItem) toggleItem->interactable = false;
                    if (theSpecialBtn) theSpecialBtn->node().SetActive(true);
                }
            } else {
                lockShown(false);
                ResetToggleAndTopButton();
            }
            break;
        default: break;
    }
}

void CustomItem::OnValueChangedCallback(bool ison) {
    if (imgNorSelect) imgNorSelect->node().SetActive(ison);
    if (imgRectSelect) imgRectSelect->node().SetActive(ison);
    OnToggleSelect(ison);
    // Stored after OnToggleSelect, which needs the previous value to recognise a repeated "on".
    _isTgOn = ison;
}

void CustomItem::OnToggleSelect(bool ison) {
    if (!_data) return;
    auto* lists = Global::GetData<ShopListConfig>();
    const DressData* item = Item();
    // The shop list is consulted only when no dress row matches; with neither, the category falls
    // back to that of GoodsType 0.
    const ShopListData* list = !item && lists ? lists->GetDataByID(_data->itemID) : nullptr;
    const TypeData* type = TypeOf(item ? item->GoodsTy : list ? list->GoodsTy : GoodsType(0));
    const std::string category = type ? type->Name : "";
    eng::ToggleGroup* group = toggleItem ? toggleItem->group() : nullptr;
    if (!_isInit) return;
    // A cell outside a group goes on only if its category is "Sticker".
    if (!group && category != "Sticker") return;
    // In a group that forbids switching off, a second "on" for the selected cell is dropped. With
    // _isTgOn true and ison true the method ends here, unless the category is "Sticker", where
    // repeats pass through.
    if (category != "Sticker" && group && !group->allowSwitchOff && _isTgOn && ison) return;
    const std::int32_t itemID = _data->itemID;
    eng::Ref<CustomItem> self(this);
    // After a watched video: the cell, if it still shows the item (not gone, not reused), shows the
    // unlock and passes the selection on.
    auto showUnlocked = [self, itemID, ison](void (CustomItem::*fresh)()) {
        CustomItem* cell = self.Get();
        if (!cell || !cell->_data || cell->_data->itemID != itemID) return;
        (cell->*fresh)();
        // `ison` is always true here, since both video branches return on a switch-off before
        // asking.
        if (cell->_data->selCallBack) cell->_data->selCallBack(cell->_data.get(), cell, ison);
    };
    if (_data->customType != CustomItemType::Type) {
        if (item && _data->customType != CustomItemType::ColorFul) {
            // Starts loading the pictures of the item's pieces with no image to fill and no
            // callback, so nothing here waits for them. Piece ids of 0 or less are skipped.
            auto* pieces = Global::GetData<PieceConfig>();
            for (std::int32_t p : item->ContainPieceID)
                if (const PieceData* piece = p > 0 && pieces ? pieces->GetDataByID(p) : nullptr)
                    TextureTool::getInstance().LoadSprite(nullptr, piece->ImgName, item->IsLocalRes, nullptr);
        }
        if (_data->customType == CustomItemType::ColorFul && GameDataTool::GetIsShopListLock(itemID)) {
            if (!ison) return;
            AdGate::UnlockByVideo({AdGate::VideoUnlock::What::FirstOfShopList, itemID, "贴纸解锁-完全锁定",
                                   {{"name", std::to_string(itemID)}}},
                                  [showUnlocked](std::int32_t id) {
                                      // The answer carries the id of the unlocked item, not the
                                      // list id in itemID; 0 or less ends here with nothing shown.
                                      if (id <= 0) return;
                                      // The cell is refreshed directly because the event below
                                      // carries the item's id, which OnEventFresh would compare
                                      // with this cell's list id.
                                      showUnlocked(&CustomItem::OnFresh);
                                      EventHub::FreshItemData(id);
                                      EventHub::AutoDress(id);
                                      OpenBag(id);
                                  });
            return;
        }
        if ((_data->customType == CustomItemType::Normal || _data->customType == CustomItemType::RectBox) &&
            !Storage::GetIsItemUnlock(itemID)) {
            if (!item) return;
            // Only a selection asks for the video: a reward must never answer a switch-off.
            if (!ison) return;
            if (item->SellType == UnlockType::Activity) {
                // Takes the selection off without notifying, so OnToggleSelect is not entered
                // again with false.
                SetToggle(false, true);
                if (Global::VM) Global::VM->OpenView<OnlineRewardView>();
                return;
            }
            AdGate::UnlockByVideo({AdGate::VideoUnlock::What::Item, itemID, "贴纸解锁",
                                   {{"name", std::to_string(itemID)}, {"id", "Sticker"}}},
                                  [showUnlocked, itemID](std::int32_t) {
                                      showUnlocked(&CustomItem::OnFreshLock);
                                      // The event and the bag use only the captured id, so they
                                      // still run when this cell is gone or shows another item;
                                      // other cells with the same item redraw through the event.
                                      EventHub::FreshItemData(itemID);
                                      OpenBag(itemID);
                                  });
            return;
        }
    } else if (Global::A) {
        Global::A->PlaySound(Audio::Select);
    }
    // Reached by Type cells and by unlocked ones, for switching on as well as off.
    if (_data->selCallBack) _data->selCallBack(_data.get(), this, ison);
}

void CustomItem::OnClickActivityIcon() {
    if (_data) TgItem::ByIdOpenActivityView(_data->itemID);
}

void CustomItem::ByTogglePlaySound(bool ison) {
    if (!_data) return;
    auto* lists = Global::GetData<ShopListConfig>();
    GoodsType gty{};
    std::int32_t id = 0;
    if (const DressData* item = Item()) {
        gty = item->GoodsTy;
        id = item->ID;
    } else if (const ShopListData* list = lists ? lists->GetDataByID(_data->itemID) : nullptr) {
        gty = list->GoodsTy;
        id = list->ID;
    } else {
        return;
    }
    eng::Log::Info(kTag, fmt::format("选中 {} {} {}", static_cast<int>(gty), id, ison));
    if (!ison) {
        lastSeleToggleId = 0;
        return;
    }
    if (!Global::A) return;
    // The selection sound plays once per selected id: 12 on plays it, 12 on again does not, and
    // after 12 off has cleared the memory, 12 on plays it again. The category sound below has no
    // such check.
    if (id != lastSeleToggleId) {
        Global::A->PlaySound(Audio::Select);
        lastSeleToggleId = id;
    }
    Audio sound{};
    if (TgItem::CategorySound(gty, true, sound)) Global::A->PlaySound(sound);
}

void CustomItem::OnEventFresh(std::int32_t id) {
    if (_data && id == _data->itemID) OnFresh();
}

void CustomItem::OnAutoDress(std::int32_t id) {
    // ColorFul cells are left out because their itemID is a shop list id that could equal a dress
    // id by chance.
    if (!_data || id != _data->itemID || _data->customType == CustomItemType::ColorFul || !Item()) return;
    // Notifies, so a change of state runs the normal selection path up to the owner's callback.
    if (toggleItem) toggleItem->SetIsOn(true);
    _isTgOn = true;
}

// Redraws once for each time the Storage flag is raised: refreshed_ blocks further redraws while
// the flag stays up, and is cleared when an Update sees it down. A flag lowered and raised again
// between two Updates therefore counts as the same request.
void CustomItem::Update() {
    if (!Storage::isRefreshCustomItemOrTgItem) {
        refreshed_ = false;
        return;
    }
    if (refreshed_ || !_data) return;
    if (_data->itemID == Storage::refreshCustomItemOrTgItemId1 || _data->itemID == Storage::refreshCustomItemOrTgItemId2) {
        refreshed_ = true;
        OnFresh();
    }
}
