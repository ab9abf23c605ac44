/*
 * Runs one set's try-on from opening the page to wearing the set. Open copies the target card's
 * outfit, fills _listItems and hands over to StartAnim, which dresses the owned items after a wait
 * and then wakes the main button. That button either asks for a video, whose grant goes through
 * GetUnlockItems and PlayViewBack into StartAnim again, or writes changeRoleData to the card.
 * Delayed steps remember the value of play_ they began with and give up once it has moved on. The
 * button and the effect are worked out from _listItems, so the list has to be filled first.
 */
#include "game/home/GetTheSet.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RoleBody.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/home/OnlineRewardView.hpp"
#include "game/photo/TextureTool.hpp"
#include "game/shell/ButtonExtension.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ByBtnColorChangeTextColor.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "GetTheSet";

// Null when there is no view manager, so callers test the result before using it.
OnlineRewardView* RewardView() {
    return Global::VM ? Global::VM->GetView<OnlineRewardView>() : nullptr;
}
}  // namespace

void GetTheSet::Start() { Bind(); }

// Called from both Start and Open, whichever comes first. The flag keeps a second call from adding
// the listeners again, which would make one tap act twice.
void GetTheSet::Bind() {
    if (bound_) return;
    bound_ = true;
    ButtonExtension::AddListener(btnLater.Get(), [this] { OnClickedLater(); });
    ButtonExtension::AddListener(btnDress.Get(), [this] { OnClickedDress(); });
}

// The two go together: the entries in _listItems refer to shadows inside the pooled cells.
void GetTheSet::ClearObjs() {
    itemPool.Clear();
    _listItems.clear();
}

void GetTheSet::Open(std::int32_t id) {
    Bind();
    ClearObjs();
    suitId = id;
    OnlineRewardView* view = RewardView();
    // The view may be missing or may have been opened without data; the target is then chosen from
    // a null pointer.
    editRoleId = OnlineRewardView::WearTargetCard(view && view->Data() ? view->Data().get() : nullptr);
    editData = Storage::GetRoleEditData(editRoleId);
    if (!editData) eng::Log::Warn(kTag, fmt::format("card {} is not stored; the set is tried on the default character", editRoleId));
    // A copy of the card's outfit: the try-on must not reach the stored card before the player
    // chooses to wear the set.
    changeRoleData = std::make_shared<RoleBodyData>();
    changeRoleData->scale = 0.7f;
    // With no stored outfit the body data keeps its defaults, apart from the scale.
    if (editData && editData->RoleData) {
        changeRoleData->dicBodyID = editData->RoleData->dicBodyID;
        changeRoleData->dicMaskSwitch = editData->RoleData->dicMaskSwitch;
    }
    if (RoleBody* body = _roleBody.Get()) body->ReView(changeRoleData);

    const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>();
    const OnlineRewardData* row = table ? table->GetDataByID(id) : nullptr;
    if (!row) {
        Utils::Error(fmt::format("OnlineRewardConfig配置表未找到信息[{}]", id));
    } else {
        if (row->ItemImages.size() < row->ListContainID.size())
            eng::Log::Error(kTag, fmt::format("set {} lists {} pictures for {} items; the items without one show no icon", id,
                                              row->ItemImages.size(), row->ListContainID.size()));
        // The index pairs the two config lists, so picture 2 belongs to item 2. Items past the end
        // of the picture list get an empty name and a hidden icon.
        for (size_t index = 0; index < row->ListContainID.size(); ++index) {
            const std::int32_t dressid = row->ListContainID[index];
            const bool owned = Storage::GetIsItemUnlock(dressid);
            eng::Node* cell = itemPool.Get(ScrollItemsContent.Get());
            // An item without a cell does not enter _listItems, so it is neither counted nor
            // unlocked from this page.
            if (!cell) continue;
            if (eng::Node* iconNode = cell->Find("icon")) {
                auto* img = iconNode->GetComponent<eng::Image>();
                const std::string picture = index < row->ItemImages.size() ? row->ItemImages[index] : std::string();
                // Set both ways, since a pooled cell may have been left with its icon hidden.
                iconNode->SetActive(!picture.empty());
                if (img && !picture.empty())
                    TextureTool::getInstance().LoadSprite(img, picture, true, [](eng::Image* delivered, std::shared_ptr<eng::Sprite> s) {
                        // The picture can arrive later, so both the image and the sprite are
                        // checked at delivery.
                        if (delivered && s) delivered->sprite = std::move(s);
                    });
            }
            cell->SetActive(true);
            eng::Node* shadow = cell->Find("shadow");
            // A cell without a "shadow" still gets its entry; its imgMask is then empty and is
            // tested before use.
            if (shadow) shadow->SetActive(!owned);
            _listItems.push_back({dressid, eng::Ref<eng::Node>(shadow), owned});
        }
    }
    if (titleText) titleText->SetActive(true);
    FreshButtons();
    StartAnim();
}

std::int32_t GetTheSet::OwnedCount() const {
    std::int32_t owned = 0;
    // The flag adds as 0 or 1.
    for (const auto& item : _listItems) owned += item.isunlock;
    return owned;
}

void GetTheSet::FreshButtons() {
    const std::int32_t owned = OwnedCount();
    // With 3 of 5 items owned the button takes sprite 0, the video icon and text 10103; with 5 of
    // 5 it takes sprite 2, no icon and text 10077. An empty list gives 0 >= 0 and counts as
    // complete.
    const bool all = owned >= std::int32_t(_listItems.size());
    if (btnDress && btnSprites.size() >= 3)
        if (auto* img = btnDress->node().GetComponent<eng::Image>()) img->SetSpriteByName(btnSprites[all ? 2 : 0]);
    // More than decoration: OnClickedDress reads this node's active state to choose between the
    // video and wearing the set.
    if (iconAd) iconAd->SetActive(!all);
    if (textBtnDress) textBtnDress->SetText(LanguageConfig::GetTextOrEmpty(all ? "10077" : "10103"));
    RecolourLabel();
}

void GetTheSet::RecolourLabel() {
    if (textBtnDress)
        if (auto* recolour = textBtnDress->node().GetComponent<ByBtnColorChangeTextColor>()) recolour->ChangeTextColor();
}

void GetTheSet::StartAnim() {
    IsAnimDone = false;
    // Taking a new number makes the pending delays of the previous play do nothing when they fire.
    const int play = ++play_;
    if (animView) animView->Play("stay");
    if (animEffect) animEffect->node().SetActive(true);
    const std::int32_t owned = OwnedCount();
    // Lights as many effect nodes as there are owned items, from the front: with 3 owned, nodes 0
    // to 2 are on and the rest off.
    for (size_t i = 0; i < effectitems.size(); ++i)
        if (eng::Node* e = effectitems[i].Get()) e->SetActive(std::int32_t(i) < owned);
    if (animEffect) animEffect->Play("Eff_yijianchuandai");
    // The delays hold a reference that is tested when they fire, as the page may be gone by then.
    eng::Ref<GetTheSet> self(this);
    eng::Tween::DelayedCall(kDressDelay, [self, play] {
        GetTheSet* reveal = self.Get();
        if (!reveal || reveal->play_ != play) return;
        if (RoleBody* body = reveal->_roleBody.Get())
            for (const auto& item : reveal->_listItems)
                if (item.isunlock) body->SetDress(item.dressid);
    })->SetTarget(this);
    // The page opens when the effect clip ends; without an animator the length is 0 and it opens
    // without waiting for a clip.
    const float effect = animEffect ? animEffect->FirstClipLength() : 0.f;
    eng::Tween::DelayedCall(effect, [self, play] {
        GetTheSet* reveal = self.Get();
        if (!reveal || reveal->play_ != play) return;
        if (reveal->animEffect) reveal->animEffect->node().SetActive(false);
        if (reveal->animView) reveal->animView->Play("open");
        // Started inside the first delay so that its wait counts from the page opening. With a 2 s
        // clip the button wakes after about 2 + 1.17 = 3.17 s.
        eng::Tween::DelayedCall(kOpenDelay, [self, play] {
            if (GetTheSet* r = self.Get(); r && r->play_ == play) r->IsAnimDone = true;
        })->SetTarget(reveal);
    })->SetTarget(this);
}

// Locks the button, plays the closing animation for kBackDelay and then starts the reveal again.
// StartAnim takes a number of its own, so this one only has to last until then.
void GetTheSet::PlayViewBack() {
    IsAnimDone = false;
    const int play = ++play_;
    if (animView) animView->Play("back");
    eng::Ref<GetTheSet> self(this);
    eng::Tween::DelayedCall(kBackDelay, [self, play] {
        if (GetTheSet* r = self.Get(); r && r->play_ == play) r->StartAnim();
    })->SetTarget(this);
}

void GetTheSet::OnClickedLater() {
    // Stops the reveal's remaining delays and also makes a video answer that comes after leaving
    // fail its play_ check.
    ++play_;
    OnlineRewardView* view = RewardView();
    if (view) view->FreshAllItem();
    if (view && view->GetTheSetView) view->GetTheSetView->SetActive(false);
    if (view && view->View1) view->View1->SetActive(true);
}

void GetTheSet::OnClickedDress() {
    // Taps are ignored until the last delay of StartAnim has run.
    if (!IsAnimDone) return;
    if (iconAd && iconAd->activeSelf()) {
        eng::Ref<GetTheSet> self(this);
        const int play = play_;
        // Shared by the copies of the callback, so a grant reported twice unlocks one pair of
        // items. A refusal leaves it false.
        auto answered = std::make_shared<bool>(false);
        AdGate::ShowReward(
            [self, play, answered](bool ok) {
                if (!ok || *answered) return;
                *answered = true;
                // A reveal reopened on another set meanwhile must not take this set's items.
                if (GetTheSet* r = self.Get(); r && r->play_ == play) r->GetUnlockItems();
            },
            "OnlineRewardView");
        return;
    }
    if (!changeRoleData) return;
    // The reward list is redrawn only when the card was written and the reward screen is still
    // open.
    if (OnlineRewardView::WearOnCard(editRoleId, *changeRoleData))
        if (OnlineRewardView* view = RewardView(); view && view->GetStatu() == ViewStatu::开启) view->FreshAllItem();
}

// Walks the list in order and stops once both ids are filled. With items 11 (owned), 12, 13 and 14
// (locked), it unlocks 12 and 13 and leaves 14. Zero marks an unfilled id, so item ids must not be
// 0.
void GetTheSet::GetUnlockItems() {
    std::int32_t id1 = 0, id2 = 0;
    for (auto& item : _listItems) {
        if (item.isunlock) continue;
        item.isunlock = true;
        // The list is not rebuilt after a video, so the shade is taken off the existing cell here.
        if (eng::Node* mask = item.imgMask.Get()) mask->SetActive(false);
        Storage::SetItemUnlockForever(item.dressid);
        (id1 == 0 ? id1 : id2) = item.dressid;
        if (id2) break;
    }
    // Nothing was locked, so there is no replay and no refresh.
    if (id1 == 0) return;
    // Items only: no countdown starts or restarts here, and the card stays as stored until the
    // player wears the set.
    FreshButtons();
    // Needs the flags set above: the replay counts and dresses the owned items from _listItems.
    PlayViewBack();
    // id2 is still 0 when only one item was left to unlock.
    Utils::RefreshTheCustomItemOrTgItem(id1, id2);
    if (OnlineRewardView* view = RewardView(); view && view->GetStatu() == ViewStatu::开启) view->FreshAllItem();
}
