/*
 * Fills a scrolling list with one pooled cell per reward set, shows claimed items in a card box,
 * leads from the box to a reveal page, and can put an outfit on a stored character card. The box
 * and the reveal are linked by rewardDataID, which is set when the box opens and is -1 again once
 * the box is dismissed. Delayed callbacks remember the value boxOpening_ or revealOpening_ had
 * when they were started and do nothing once it has moved on. Open and Close raise both counters,
 * which cancels whatever an earlier showing left waiting.
 */
#include "game/home/OnlineRewardView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/LayoutController.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/RoleBodyData.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/GetTheSet.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/OnlineRewardItem.hpp"
#include "game/home/PartDressItem.hpp"
#include "game/photo/PhotoView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/AnimTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ToastTip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace {
constexpr const char* kTag = "OnlineRewardView";
}  // namespace

void OnlineRewardView::DeclareBindings() {
    Bind("View1", View1);
    Bind("View1/panel/title/text", txtTitle);
    // Back closes what is in front: the set reveal, then the card box, then the list.
    BindBack("GetTheSetView/page/btnLater", btnSetLater);
    BindBack("theBoxAni/btnBg", btnBg);
    BindBack("View1/panel/btnBack", btnBack);
    Bind("View1/panel/scrollItems", scrollItems);
    Bind("View1/panel/scrollItems/content", content);
    Bind("theBoxAni", theBoxAni);
    Bind("theBoxAni/box/icon1", rolePartIcon1);
    Bind("theBoxAni/box/icon2", rolePartIcon2);
    Bind("theBoxAni/btnTry", btnTry);
    Bind("zhuanchangAni", zhuanchangAni);
    Bind("GetTheSetView", GetTheSetView);
}

void OnlineRewardView::Init(const ViewDataPtr& data) { ViewBase::Init(data); }

void OnlineRewardView::RegisterButtons() {
    AddClick(btnBack, [this] { Close(); });
    AddClick(btnBg, [this] { OnClickEffect2(); });
    AddClick(btnTry, [this] { OnClickedTry(); });
}

void OnlineRewardView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    _data = DataAs<OnlineRewardViewData>(data);
    itemPool.Clear();
    // A box animation still running from an earlier showing now holds an old number, so its
    // callback stops before it touches the buttons.
    ++boxOpening_;
    rewardDataID = -1;
    if (const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>()) {
        bool first = true;
        for (const OnlineRewardData& row : table->data_cache) {
            auto record = Storage::GetOnlineReward(row.ID);
            // The first set's countdown starts on the first visit at the latest.
            if (first && record->UnlockTime == -1) {
                // A time of -1 marks a countdown that was never started. The record is stored at
                // once, so the next visit finds a real time and does not start the wait again.
                record->UnlockTime = Utils::GetCurDateTimep();
                record->IsUnlock = true;
                Storage::SetOnlineReward(*record);
            }
            first = false;
            record->ItemCallBack = nullptr;
            itemPool.Get<OnlineRewardItem>(record, content.Get());
        }
    }
    ++revealOpening_;
    // The layout has to be settled before CullCells runs, because culling compares the cells'
    // world positions with the window and the new cells have only just been placed under the
    // content node.
    if (eng::Node* c = content.Get()) eng::LayoutRebuilder::ForceRebuild(*c);
    CullCells();
    // ShowGetTheSetView hides the list page when the reveal takes over, so a reopened screen must
    // switch it back on.
    if (View1) View1->SetActive(true);
    for (eng::Node* n : {theBoxAni.Get(), zhuanchangAni.Get(), GetTheSetView.Get()})
        if (n) n->SetActive(false);
    if (btnTry) btnTry->node().SetActive(false);
}

void OnlineRewardView::Close() {
    ViewBase::Close();
    // The tweens are not killed here; raising the counters is enough to turn their callbacks into
    // no-ops.
    ++boxOpening_;
    ++revealOpening_;
    itemPool.Clear();
    if (GetTheSet* reveal = Reveal()) reveal->ClearObjs();
}

GetTheSet* OnlineRewardView::Reveal() const {
    return GetTheSetView ? GetTheSetView->GetComponent<GetTheSet>() : nullptr;
}

void OnlineRewardView::LateUpdate() {
    if (GetStatu() == ViewStatu::开启) CullCells();
}

// Switches only each cell's body, not the cell's own node. Cells() passes over inactive nodes, so
// a cell switched off as a whole would not be looked at again and could not come back when
// scrolled in.
void OnlineRewardView::CullCells() {
    eng::Node* window = scrollItems.Get();
    if (!window) return;
    // Gives the lowest and highest world y of a node from two opposite corners. Sorting them keeps
    // the pair in order even when a transform flips the axis.
    auto span = [](const eng::Node& n) {
        const eng::Rect r = n.LocalRect();
        const eng::Affine m = n.LocalToWorld();
        const float a = m.Apply({r.x, r.y}).y, b = m.Apply({r.x + r.w, r.y + r.h}).y;
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    // A cell off the window still costs its draw calls even though nothing of it shows, and a
    // long list is mostly off the window. Half a window of room on each side keeps every cell that
    // scrolls in drawn before it arrives.
    auto [low, high] = span(*window);
    const float room = (high - low) * 0.5f;
    for (OnlineRewardItem* cell : Cells()) {
        eng::Node* body = cell->body.Get();
        if (!body) continue;
        auto [bottom, top] = span(cell->node());
        // With a window from 0 to 1000 the room is 500, so the drawn range is -500 to 1500. A cell
        // from -700 to -450 reaches into it and is drawn; one from -700 to -520 is not.
        const bool near = top >= low - room && bottom <= high + room;
        // This runs every frame while the screen is open, so the node is touched only when its
        // state changes.
        if (body->activeSelf() != near) body->SetActive(near);
    }
}

std::vector<OnlineRewardItem*> OnlineRewardView::Cells() const {
    std::vector<OnlineRewardItem*> out;
    if (eng::Node* c = content.Get())
        for (size_t i = 0; i < c->childCount(); ++i)
            if (auto* cell = c->child(i)->GetComponent<OnlineRewardItem>(); cell && c->child(i)->activeSelf()) out.push_back(cell);
    return out;
}

// Cells whose body is culled are refreshed too, so they are already up to date when they scroll
// in.
void OnlineRewardView::FreshAllItem() {
    for (OnlineRewardItem* cell : Cells()) {
        cell->OnFreshStute();
        for (const auto& item : cell->Items())
            if (PartDressItem* p = item.Get()) p->OnFresh();
    }
}

// An item id of 0 or less means there is no card for that place. `tryitemid` is the set that the
// try button will reveal.
void OnlineRewardView::OpenCardBoxAni(std::int32_t tryitemid, std::int32_t id1, std::int32_t id2) {
    if (Global::A) Global::A->PlaySound(Audio::UnlockItem);
    for (auto [ref, id] : {std::pair{&rolePartIcon1, id1}, std::pair{&rolePartIcon2, id2}}) {
        RolePartIcon* icon = ref->Get();
        if (!icon) continue;
        // A claim of the last single item shows one card: the second stays empty.
        icon->node().SetActive(id > 0);
        if (id > 0) icon->ReView(std::make_shared<RolePartIconData>(id));
    }
    // One card sits in the middle of the box.
    if (RolePartIcon* first = rolePartIcon1.Get(); first && rolePartIcon2)
        first->node().rect.anchoredPosition.x = id2 > 0 ? -rolePartIcon2->node().rect.anchoredPosition.x : 0.f;
    rewardDataID = tryitemid;
    eng::Node* box = theBoxAni.Get();
    if (!box) return;
    // Taps on the background are ignored until the opening animation reports back, so the cards
    // cannot be dismissed before they have been shown.
    _isTouch = false;
    const int opening = ++boxOpening_;
    eng::Ref<OnlineRewardView> self(this);
    AnimTool::PlayBoxOpening(*box, *this, true, [self, opening] {
        // The view is looked up again because it may be gone by the time the animation calls back.
        // A newer box or a close has changed the counter, and then neither the try button nor the
        // touch gate is changed.
        OnlineRewardView* view = self.Get();
        if (!view || view->boxOpening_ != opening) return false;
        if (view->btnTry) view->btnTry->node().SetActive(true);
        view->_isTouch = true;
        return true;
    });
}

void OnlineRewardView::OnClickEffect2() {
    if (!_isTouch) return;
    if (theBoxAni) theBoxAni->SetActive(false);
    if (btnTry) btnTry->node().SetActive(false);
    rewardDataID = -1;
}

void OnlineRewardView::OnClickedTry() {
    if (rewardDataID == -1) return;
    // The reveal must be started first: dismissing the box resets rewardDataID to -1, and the
    // reveal would then be asked for set -1.
    ShowGetTheSetView(rewardDataID);
    OnClickEffect2();
}

// Starts two independent delays under one opening number: one hides the transition when its clip
// ends, the other swaps the pages after kRevealDelay. The swap happens while the transition is
// running if its clip is longer than that half second. A second call makes both delays of the
// first one void.
void OnlineRewardView::ShowGetTheSetView(std::int32_t suitid) {
    const int opening = ++revealOpening_;
    eng::Ref<OnlineRewardView> self(this);
    if (eng::Node* fade = zhuanchangAni.Get()) {
        fade->SetActive(true);
        auto* anim = fade->GetComponent<eng::Animator>();
        // Without an animator the length is 0, so the transition node is hidden again after no
        // delay.
        eng::Tween::DelayedCall(anim ? anim->FirstClipLength() : 0.f, [self, opening] {
            if (OnlineRewardView* v = self.Get(); v && v->revealOpening_ == opening && v->zhuanchangAni)
                v->zhuanchangAni->SetActive(false);
        })->SetTarget(this);
    }
    eng::Tween::DelayedCall(kRevealDelay, [self, opening, suitid] {
        OnlineRewardView* v = self.Get();
        // The status is tested besides the counter, so the pages are swapped only on a screen that
        // is open.
        if (!v || v->revealOpening_ != opening || v->GetStatu() != ViewStatu::开启) return;
        if (v->View1) v->View1->SetActive(false);
        if (v->GetTheSetView) v->GetTheSetView->SetActive(true);
        if (GetTheSet* reveal = v->Reveal()) reveal->Open(suitid);
    })->SetTarget(this);
}

// An id of 0 in the opening data counts as no card. The studio is fetched only when it has been
// created, and its card counts only while it is open and has data.
std::int32_t OnlineRewardView::WearTargetCard(const OnlineRewardViewData* data) {
    if (data && data->dressUpdataId != 0) return data->dressUpdataId;
    if (auto* studio = Global::VM && Global::VM->isCreated<DressUpView>()
                           ? Global::VM->GetView<DressUpView>()
                           : nullptr;
        studio && studio->GetStatu() == ViewStatu::开启 && studio->Data())
        return studio->Data()->ID;
    return Storage::CurSelectRoleEditID();
}

bool OnlineRewardView::WearOnCard(std::int32_t id, const RoleBodyData& outfit) {
    auto card = Storage::GetRoleEditData(id);
    if (!card) {
        Utils::Error(fmt::format("当前没有ID = {}的人物编辑数据", id));
        return false;
    }
    // The card gets a new object holding only the body ids and the mask switches, so any other
    // field of the outfit starts from its default.
    auto stored = std::make_shared<RoleBodyData>();
    stored->dicBodyID = outfit.dicBodyID;
    stored->dicMaskSwitch = outfit.dicMaskSwitch;
    card->RoleData = stored;
    if (!Storage::SaveRoleEditData(*card)) {
        // The reward screen stays as it is: the studio would open on a look the card does not keep.
        ToastTip::Say(LanguageConfig::GetTextOrEmpty(DressUpView::kNotSavedText));
        return false;
    }
    // The outfit is already stored here, so a missing view manager still counts as success; only
    // the screen changes are left out.
    if (!Global::VM) return true;
    Global::VM->CloseView<OnlineRewardView>();
    // The studio is reopened on the card, so an open one closes first; home and the photo studio
    // close after the studio is up, so the menu frame always has a screen in front.
    if (Global::VM->IsOpen<DressUpView>()) Global::VM->CloseView<DressUpView>();
    auto d = std::make_shared<DressUpData>();
    d->DressMode = DressUpMode::Edit;
    d->ID = id;
    Global::VM->OpenView<DressUpView>(d);
    if (Global::VM->IsOpen<HomeView>()) Global::VM->CloseView<HomeView>();
    if (Global::VM->IsOpen<PhotoView>()) Global::VM->CloseView<PhotoView>();
    eng::Log::Info(kTag, fmt::format("set worn on card {}", id));
    return true;
}
