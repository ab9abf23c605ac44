/*
 * Drives one cell of the online reward screen: it shows a set of dress items, runs the set's
 * countdown and hands out its items up to two at a time. Opening fills the cell from the config
 * row, builds the outfit and then picks the button state from storage. A click wears a completed
 * set, claims at once when the wait is over, or claims after a rewarded video. Each claim is
 * stored first, and the cell is then refreshed from storage, so the stored record and unlock flags
 * decide what is shown. The one-second timer belongs to a started, incomplete set and is cancelled
 * before any state is chosen again.
 */
#include "game/home/OnlineRewardItem.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/data/DressConfig.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/home/OnlineRewardClock.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ByBtnColorChangeTextColor.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "OnlineRewardItem";
/// Every claim gives two items; the table's per-set count is not consulted.
constexpr const char* kPerClaim = "2";

// Gives null when there is no view manager, the screen does not exist or it is not in the open
// state, so callers must test the result.
OnlineRewardView* OpenRewardView() {
    auto* v = Global::VM ? Global::VM->GetView<OnlineRewardView>() : nullptr;
    return v && v->GetStatu() == ViewStatu::开启 ? v : nullptr;
}
}  // namespace

void OnlineRewardItem::DeclareBindings() {
    Bind("body", body);
    Bind("body/imgRoleModel", imgRoleModel);
    Bind("body/scrollItems", scrollItems);
    Bind("body/scrollItems/content", content);
    Bind("body/txtTips", txtTips);
    Bind("body/btnAD", btnAD);
    Bind("body/btnAD/TxtBtnTip", txtBtnTip);
    Bind("body/btnAD/imgAD", imgAD);
}

void OnlineRewardItem::Init(const ViewDataPtr& data) { ViewBase::Init(data); }

// One handler serves all button states. It decides from storage at the moment of the click, not
// from the state last drawn.
void OnlineRewardItem::RegisterButtons() {
    AddClick(btnAD, [this] { OnClickedItem(); });
}

void OnlineRewardItem::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<OnlineRewardItemData>(data);
    const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>();
    _config = _data && table ? table->GetDataByID(_data->ActID) : nullptr;
    // Items, tip and timer of an earlier opening go before the row is checked, so a cell reopened
    // without a row keeps nothing of its former set.
    itemPool.Clear();
    _listItems.clear();
    shownTip_.clear();
    CancelInvoke(kTimer);
    if (!_config) {
        Utils::Error(fmt::format("OnlineRewardConfig配置表未找到信息[{}]", _data ? _data->ActID : 0));
        // A cell without its row has nothing to give: its button stays off.
        if (btnAD) btnAD->interactable = false;
        if (txtTips) txtTips->SetText("");
        return;
    }
    if (btnAD) btnAD->interactable = true;
    const auto& ids = _config->ListContainID;
    const auto& images = _config->ItemImages;
    if (images.size() < ids.size())
        eng::Log::Error(kTag, fmt::format("set {} lists {} pictures for {} items; the items without one show no icon",
                                          _config->ID, images.size(), ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        auto d = std::make_shared<PartDressItemData>();
        d->DressID = ids[i];
        // Pictures pair with items by position: with four ids and three pictures, the fourth item
        // gets an empty icon name.
        d->ItemIcon = i < images.size() ? images[i] : std::string();
        if (auto* item = itemPool.Get<PartDressItem>(d, content.Get())) _listItems.emplace_back(item);
    }
    OnFresh();
    OnFreshStute();
}

void OnlineRewardItem::Close() {
    ViewBase::Close();
    CancelInvoke(kTimer);
    itemPool.Clear();
    _listItems.clear();
}

// Collects the set into one outfit for WearTheSet, keyed by goods type. An item whose type has no
// slot after ResetData is left out, and of two items with the same type the later one in the list
// wins.
void OnlineRewardItem::OnFresh() {
    _roleBodyData = std::make_shared<RoleBodyData>();
    _roleBodyData->ResetData();
    if (!_config) return;
    const DressConfig* dress = Global::GetData<DressConfig>();
    for (std::int32_t id : _config->ListContainID) {
        const DressData* row = dress ? dress->GetDataByID(id) : nullptr;
        if (row && _roleBodyData->dicBodyID.Contains(row->GoodsTy)) _roleBodyData->dicBodyID[row->GoodsTy] = id;
    }
    // The picture may arrive later, so the callback captures nothing of the cell and uses the
    // image handed back to it. If either is null, the current sprite stays.
    if (eng::Image* img = imgRoleModel.Get())
        TextureTool::getInstance().LoadSprite(img, _config->RoleModelImgName, true,
                                              [](eng::Image* delivered, std::shared_ptr<eng::Sprite> picture) {
                                                  if (delivered && picture) delivered->sprite = std::move(picture);
                                              });
}

// Chooses between three cases: complete (wear button, no timer), not yet opened (video button, no
// glow, no timer) and opened (countdown). The old timer is cancelled first because two of these
// cases must not tick.
void OnlineRewardItem::OnFreshStute() {
    CancelInvoke(kTimer);
    if (!_config || !_data) return;
    Reread();
    shownTip_.clear();
    const std::int32_t all = std::int32_t(_config->ListContainID.size());
    if (Storage::GetOnlineRewardItemAllUnlock(_config->ID)) {
        if (txtTips) txtTips->SetText("");
        ShowButtonStatu(OnlineButtonStatu::一件穿戴_绿);
        currUnlockCount = all;
    } else if (!Storage::GetIsUnlockOnlineReward(_config->ID)) {
        if (txtTips) txtTips->SetText(LanguageConfig::Get_TextFormat("10024", {kPerClaim}));
        ShowButtonStatu(OnlineButtonStatu::广告_红);
        currUnlockCount = 0;
        for (std::int32_t id : _config->ListContainID) currUnlockCount += Storage::GetIsItemUnlock(id);
        for (const auto& item : _listItems)
            if (PartDressItem* p = item.Get()) p->IsShowWaitSeleEff(false);
        return;
    } else {
        if (txtTips) txtTips->SetText("");
        ShowButtonStatu(OnlineButtonStatu::广告_红);
        currUnlockCount = 0;
        for (std::int32_t id : _config->ListContainID) currUnlockCount += Storage::GetIsItemUnlock(id);
        // The video state set just above gives OnFreshTime a known state to compare with, so an
        // already finished wait still counts as a change and switches the button.
        InvokeRepeating(kTimer, 0, 1, [this] { OnFreshTime(); });
    }
    ShowGlow();
}

// With five items of which the first and third are unlocked, the second and fourth glow.
// GetUnlockItems picks in the same list order, so the two must stay in step.
void OnlineRewardItem::ShowGlow() {
    // The glow marks what the next claim gives: the first two items still locked.
    int left = 2;
    for (const auto& item : _listItems) {
        PartDressItem* p = item.Get();
        if (!p) continue;
        const bool next = left > 0 && p->Data() && !Storage::GetIsItemUnlock(p->Data()->DressID);
        if (next) --left;
        p->IsShowWaitSeleEff(next);
    }
}

// Replaces the cell's copy with the stored record. The callback is taken from the old copy
// beforehand and put back, otherwise the claim could no longer report to whoever opened the cell.
// Needs a valid _config.
void OnlineRewardItem::Reread() {
    auto callback = _data ? _data->ItemCallBack : nullptr;
    _data = Storage::GetOnlineReward(_config->ID);
    _data->ItemCallBack = std::move(callback);
}

bool OnlineRewardItem::IsReady() const {
    if (!_config || !_data) return false;
    // A set never started has no wait to run: the menu shows it ready, and so does the cell.
    if (_data->UnlockTime < 1) return true;
    // The wait is over at equality: with a wait of 300 seconds, 299 is not ready and 300 is.
    // OnFreshTime draws the same boundary.
    return OnlineRewardClock::ElapsedSinceUnlock(_config->ID) >= _config->EachCountDownTime;
}

void OnlineRewardItem::OnFreshTime() {
    if (!_config || !_data) return;
    // Moves a start stored later than now (a clock set back) to now, in one place for the menu too.
    const std::int64_t elapsed = OnlineRewardClock::ElapsedSinceUnlock(_config->ID);
    // Zero is what a start just moved to now yields, so the copy is read again to match storage.
    if (elapsed == 0) Reread();
    std::string tip;
    OnlineButtonStatu statu = OnlineButtonStatu::获取_蓝;
    // With a wait of 300 and 120 elapsed the tip shows 180 seconds left; at 300 this test fails
    // and the claim state follows.
    if (_data->UnlockTime >= 1 && elapsed < _config->EachCountDownTime) {
        tip = LanguageConfig::Get_TextFormat(
            "10023", {Utils::FormatTimep(OnlineRewardClock::Remaining(elapsed, _config->EachCountDownTime)), kPerClaim});
        statu = OnlineButtonStatu::广告_红;
    } else {
        tip = LanguageConfig::GetTextOrEmpty("10081");
    }
    // A steady tick changes only what the clock changed: no text is laid out again and no
    // picture is loaded while the countdown runs.
    if (tip != shownTip_) {
        shownTip_ = tip;
        if (txtTips) txtTips->SetText(tip);
    }
    if (statu != statu_) {
        ShowButtonStatu(statu);
        if (statu == OnlineButtonStatu::获取_蓝) ShowGlow();
    }
}

// The state's number indexes both the labels and the sprites. A value outside 0 to 2 leaves
// statu_, sprite and label as they were; the recolouring runs in either case, after the others.
void OnlineRewardItem::ShowButtonStatu(OnlineButtonStatu statu) {
    static const char* const kLabels[3] = {"10048", "10004", "10077"};
    const int i = static_cast<int>(statu);
    if (i >= 0 && i <= 2) {
        statu_ = statu;
        if (imgAD) imgAD->SetActive(statu == OnlineButtonStatu::广告_红);
        if (btnAD && size_t(i) < btnSprites.size())
            if (auto* img = btnAD->node().GetComponent<eng::Image>()) img->SetSpriteByName(btnSprites[size_t(i)]);
        if (txtBtnTip) txtBtnTip->SetText(LanguageConfig::GetTextOrEmpty(kLabels[i]));
    }
    if (txtBtnTip)
        if (auto* recolour = txtBtnTip->node().GetComponent<ByBtnColorChangeTextColor>()) recolour->ChangeTextColor();
}

void OnlineRewardItem::OnClickedItem() {
    if (!_config || !_data) return;
    if (Storage::GetOnlineRewardItemAllUnlock(_config->ID)) {
        WearTheSet();
        return;
    }
    const bool open = Storage::GetIsUnlockOnlineReward(_config->ID);
    if (open && IsReady()) {
        // The claim comes before the interstitial and does not depend on how it ends.
        GetUnlockItems(true);
        AdGate::ShowInterstitial(nullptr, AdDes::活动界面领取奖励, 1);
        return;
    }
    // The answer can come after the cell has closed or gone, so the callback holds a Ref and
    // checks it and the open state before claiming. The value of open is the one from the click.
    eng::Ref<OnlineRewardItem> self(this);
    // One video grants one claim, even when its answer arrives twice.
    auto answered = std::make_shared<bool>(false);
    AdGate::ShowReward(
        [self, open, answered](bool ok) {
            if (!ok || *answered) return;
            *answered = true;
            if (OnlineRewardItem* cell = self.Get(); cell && cell->GetStatu() == ViewStatu::开启) cell->GetUnlockItems(open);
        },
        "OnlineRewardView");
}

// Unlocks the next two locked items, or one if just one is left, in which case id2 stays 0. With
// isunlock true the claim also restarts the wait; with false no start time is written and the
// callback is not called.
void OnlineRewardItem::GetUnlockItems(bool isunlock) {
    if (!_config || !_data) return;
    std::int32_t id1 = 0, id2 = 0;
    for (std::int32_t id : _config->ListContainID) {
        if (Storage::GetIsItemUnlock(id)) continue;
        (id1 == 0 ? id1 : id2) = id;
        if (id2) break;
    }
    if (id1 == 0) {
        eng::Log::Info(kTag, fmt::format("set {} has nothing left to give", _config->ID));
        OnFreshStute();
        return;
    }
    // Stored before anything is shown: a claim survives whatever happens to the screen.
    for (std::int32_t id : {id1, id2})
        if (id) Storage::SetItemUnlockForever(id);
    for (const auto& item : _listItems)
        if (PartDressItem* p = item.Get(); p && p->Data() && (p->Data()->DressID == id1 || p->Data()->DressID == id2)) p->OnFresh();
    if (isunlock) {
        const std::int64_t now = Utils::GetCurDateTimep();
        // Asked after the unlocks are stored, so this claim counts. A set just completed passes
        // the countdown on: the next set is opened with its wait starting now. Otherwise this
        // set's own wait starts over, even if a video cut it short.
        if (Storage::GetOnlineRewardItemAllUnlock(_config->ID)) {
            if (const std::int32_t next = Storage::GetCurOnlineRewardID(); next > 0) {
                auto record = Storage::GetOnlineReward(next);
                record->UnlockTime = now;
                record->IsUnlock = true;
                Storage::SetOnlineReward(*record);
            }
        } else {
            _data->UnlockTime = now;
            Storage::SetOnlineReward(*_data);
        }
        if (_data->ItemCallBack) _data->ItemCallBack(_data->ActID);
    }
    Utils::RefreshTheCustomItemOrTgItem(id1, id2);
    OnlineRewardView* view = OpenRewardView();
    if (view) view->OpenCardBoxAni(_config->ID, id1, id2);
    OnFreshStute();
    // Comes last, when the unlocks and any new start time are already stored for the other cells
    // to read.
    if (view) view->FreshAllItem();
}

// Reached for a complete set, after OnFresh has built _roleBodyData. Without an open screen or its
// data, the target card is chosen from null.
void OnlineRewardItem::WearTheSet() {
    OnlineRewardView* view = OpenRewardView();
    const std::int32_t card = OnlineRewardView::WearTargetCard(view && view->Data() ? view->Data().get() : nullptr);
    OnlineRewardView::WearOnCard(card, *_roleBodyData);
}
