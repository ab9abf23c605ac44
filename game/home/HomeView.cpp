/*
 * Shows the chosen character and decides what the player meets next. Open makes sure a card
 * exists, builds the card bar with callbacks into this view, settles the day's offers and then
 * lets OpenNext put at most one thing in front: the first-run guide, the sign-in, the notice or
 * the create-a-character guide. The offers live in Storage's in-memory flags, which
 * DecideDailyOffers sets and OpenNext and OnDailyOfferClosed read. Going to the editor passes
 * through OpenEditor, which closes home only when the editor shows.
 */
#include "game/home/HomeView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Particles.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "game/character/RoleBody.hpp"
#include "game/character/RoleEdit.hpp"
#include "game/data/OnlineRewardConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/dressup/DressUpView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/RoleEditBar.hpp"
#include "game/home/SignInView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"

#include <string>

namespace {
/// The node's local position as the guide takes it: its pivot, from the parent's pivot.
eng::Vec3 LocalPosition(const eng::Node& n) {
    eng::Vec2 p = n.LocalToParent().Apply({0, 0});
    return {p.x, p.y, n.rect.z};
}
}  // namespace

// The paths are relative to this view's node and must match the names in its template.
void HomeView::DeclareBindings() {
    Bind("Stage/roleBody", roleBody);
    Bind("Stage/parRole", parRole);
    Bind("Stage/parStar", parStar);
    Bind("Stage/parLight", parLight);
    Bind("btnStart", btnStart);
    Bind("btnMiniGame", btnMiniGame);
    Bind("StarBox/txtStarCount", txtStarCount);
    Bind("guideSpace/guideCreateRolePos", guideCreateRolePos);
}

void HomeView::RegisterEvent() {
    // Open sends the stored count through this event, so the label is filled the same way at
    // opening and on later changes.
    Listen(EventHub::FreshStar, std::function<void(std::int32_t)>([this](std::int32_t val) { OnFreshStars(val); }));
}

void HomeView::RegisterButtons() {
    AddClick(btnStart, [this] { OnClickedStart(); });
    AddClick(btnMiniGame, [] {});
    // Checked whenever a view becomes active, so the effects stop under a pop-up and run again
    // once none is open.
    Listen(EventHub::OnViewActive, [this](ViewBase*) { RestEffectsWhenCovered(); });
}

void HomeView::RestEffectsWhenCovered() {
    // Under a dialog the room's sparkles and glows hold still: the player is looking at the
    // dialog, and a frame where nothing moves need not be drawn again.
    if (GetStatu() != ViewStatu::开启 || !Global::VM) return;
    bool covered = false;
    for (ViewBase* v : Global::VM->ViewsOn(ViewDepth::PopUI)) covered = covered || (v && v->GetStatu() == ViewStatu::开启);
    // Writes the flag in both directions; the same loop pauses and resumes.
    for (eng::ParticleSystem* p : {parRole.Get(), parStar.Get(), parLight.Get()})
        if (p) p->paused = covered;
}

// Gives the card bar back to its pool and drops the reference to it; Open builds a new one.
void HomeView::Close() {
    ViewBase::Close();
    roleEditPool.Clear();
    currRoleEdit = nullptr;
}

void HomeView::OnFreshStars(std::int32_t val) {
    if (txtStarCount) txtStarCount->SetText(std::to_string(val));
}

// The order counts: a card must exist before the bar is built, the bar before OpenNext, whose
// guide refers to it, and the offers must be decided before OpenNext reads them.
void HomeView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    roleEditPool.Clear();
    EventHub::FreshStar.Invoke(Storage::Stars());
    if (btnMiniGame) btnMiniGame->node().SetActive(false);
    // No card has been stored yet, so a first one is added for the bar to show.
    if (Storage::MaxRoleEditID() <= 0) Storage::AddRoleEditData();
    OnFresh();
    auto d = std::make_shared<RoleEditBarData>();
    d->OnSwitchCallBack = [this](RoleEdit* card) { OnSwitchRoleEdit(card); };
    d->OnEditCallBack = [this](RoleEdit* card) { OnEditRoleEdit(card); };
    d->OnDeleteCallBack = [this](bool ok, RoleEdit* card) { OnDeleteRoleEdit(ok, card); };
    // Kept for the create-a-character guide, whose tap adds a card through this bar.
    currRoleEdit = eng::Ref<RoleEditBar>(roleEditPool.Get<RoleEditBar>(d));
    if (Global::A) Global::A->PlayMusic(Audio::BG);
    DecideDailyOffers();
    OpenNext();
}

// Hides the character until OnSwitchRoleEdit dresses and shows it. Run after the bar is built, it
// could hide a character already on show.
void HomeView::OnFresh() {
    if (RoleBody* body = roleBody.Get()) {
        body->HidePart(GoodsType::Light);
        body->node().SetActive(false);
    }
    // One above this view's canvas, so the particles draw over it: canvas order 5 gives 6. Without
    // a canvas the order is 1.
    const int order = canvas() ? canvas()->sortingOrder + 1 : 1;
    for (eng::ParticleSystem* p : {parStar.Get(), parRole.Get()})
        if (p) p->SetSortingOrder(order);
}

// On the day's first login both offers are switched on and both "opened" marks are reset. Later
// that day an offer comes back only while its screen has not been opened.
void HomeView::DecideDailyOffers() {
    if (Utils::IsFirstLoginToday()) {
        Utils::Print("每日第一次登录");
        Storage::openGameIsShowSignInView = true;
        Storage::openGameIsShowNoticesView = true;
        Storage::IsOpenedSignInView(false);
        Storage::IsOpenedNoticesView(false);
        // A game left running past midnight opens home again on the new day: that day is played.
        MenuView::MarkTodayLogin();
    } else {
        Utils::Print("不是第一次登录");
        if (!Storage::IsOpenedSignInView()) Storage::openGameIsShowSignInView = true;
        if (!Storage::IsOpenedNoticesView()) Storage::openGameIsShowNoticesView = true;
    }
    // Placed after both branches so that it overrides either: with every set collected there is no
    // notice to offer.
    if (isGetAllOnlineGift()) Storage::openGameIsShowNoticesView = false;
}

bool HomeView::isGetAllOnlineGift() {
    const OnlineRewardConfig* table = Global::GetData<OnlineRewardConfig>();
    // A missing table counts as everything collected, which also keeps the notice from being
    // offered.
    if (!table) return true;
    for (const OnlineRewardData& row : table->data_cache)
        if (!Storage::GetOnlineRewardItemAllUnlock(row.ID)) return false;
    return true;
}

// Starts one thing per call, in fixed order of priority. What is left waits for OnDailyOfferClosed
// or the next opening of home.
void HomeView::OpenNext() {
    if (Storage::GuideStep() == 0) {
        // Stores the first-run date that MenuView::MarkTodayLogin later parses; until then no
        // login day can be marked.
        Storage::FirstLoginTime(Utils::FormatDateTime(Utils::GetCurDateTimep()));
        Storage::currGuideIsZhezhao = true;
        auto g = std::make_shared<GuideViewData>();
        g->GuideTP = GuideType::Click;
        if (btnStart) {
            const eng::Node& b = btnStart->node();
            g->GuideRect = b.LocalRect();
            g->handNewPos = LocalPosition(b);
            // Moves the hand 800 units along y from the button's pivot: a button at y = -700 puts
            // it at 100.
            g->handNewPos.y += 800;
        }
        g->isCanThroughClick = false;
        eng::Ref<HomeView> self(this);
        g->GuideCallback = [self] {
            if (HomeView* home = self.Get()) home->OnClickedStart();
            // The step is saved only when the guide is answered, so a guide left unanswered is
            // shown again at the next opening.
            Storage::GuideStep(1);
        };
        Global::VM->OpenView<GuideView>(g);
    } else if (Storage::openGameIsShowSignInView) {
        Global::VM->OpenView<SignInView>();
    } else if (Storage::openGameIsShowNoticesView) {
        Global::VM->OpenView<NoticesView>();
    } else if (Storage::createRoleCount() <= 1) {
        OpenCreateGuide();
    }
}

void HomeView::OpenCreateGuide() {
    auto g = std::make_shared<GuideViewData>();
    g->GuideTP = GuideType::Click;
    g->GuideRect = {};
    g->isCanThroughClick = true;
    if (guideCreateRolePos) g->handNewPos = LocalPosition(*guideCreateRolePos);
    // The callback holds the bar's reference, not this view, and does nothing if the bar is gone
    // by the time of the tap.
    eng::Ref<RoleEditBar> bar = currRoleEdit;
    g->GuideCallback = [bar] {
        if (RoleEditBar* b = bar.Get()) b->OnAddItem();
    };
    Global::VM->OpenView<GuideView>(g);
}

void HomeView::OnDailyOfferClosed() {
    if (!Global::VM || !Global::VM->isCreated<HomeView>()) return;
    auto* home = Global::VM->GetView<HomeView>();
    if (!home || home->GetStatu() != ViewStatu::开启) return;
    // Only over home itself: a sign-in opened from the studio's items closes back to the studio,
    // and a pop-up still open on top (the notice's go opens the online rewards) keeps the hand off.
    if (Global::VM->GetCurShowView() != home) return;
    // The first-run guide or another offer is still due, so the create guide has to wait.
    if (Storage::GuideStep() == 0 || Storage::openGameIsShowSignInView || Storage::openGameIsShowNoticesView) return;
    if (Storage::createRoleCount() <= 1) home->OpenCreateGuide();
}

// The one way from home into the editor, used by the start button and by a card's edit button. The
// card is looked up first, so an unknown id leaves the player at home.
void HomeView::OpenEditor(std::int32_t id) {
    if (!Storage::GetRoleEditData(id)) {
        Utils::Error(fmt::format("当前没有ID = {}的人物编辑数据", id));
        return;
    }
    auto d = std::make_shared<DressUpData>();
    d->DressMode = DressUpMode::Edit;
    d->ID = id;
    // The editor opens before home closes, so the menu frame always has a screen in front; an
    // editor that cannot be built (logged by the manager) leaves the player at home, not on an
    // empty screen. Home stays on screen until the editor shows, which may take a few frames of
    // decoding.
    Global::VM->OpenView<DressUpView>(d);
    CloseWhenEditorShows();
}

void HomeView::CloseWhenEditorShows() {
    // The editor could not be made, so home stays open.
    if (!Global::VM || !Global::VM->isCreated<DressUpView>()) return;
    auto* studio = Global::VM->GetView<DressUpView>();
    if (!studio) {  // an editor that shows at once
        Global::VM->CloseView<HomeView>();
        return;
    }
    studio->WhenShown([] {
        if (Global::VM) Global::VM->CloseView<HomeView>();
    });
}

// Opens the card last chosen through OnSwitchRoleEdit, which stores its id.
void HomeView::OnClickedStart() { OpenEditor(Storage::CurSelectRoleEditID()); }

void HomeView::OnEditRoleEdit(RoleEdit* card) {
    if (card && card->Data()) OpenEditor(card->Data()->ID);
}

// Makes the card the selected one and shows it on the stage. The body gets a copy of the outfit
// with the stage's own scale, so the stored card is not changed by the display.
void HomeView::OnSwitchRoleEdit(RoleEdit* card) {
    Utils::Print("OnSwitchRoleEdit");
    if (!card || !card->Data()) return;
    const auto& stored = card->Data();
    auto shown = std::make_shared<RoleBodyData>();
    shown->scale = kRoleScale;
    if (stored->RoleData) {
        shown->dicBodyID = stored->RoleData->dicBodyID;
        shown->dicMaskSwitch = stored->RoleData->dicMaskSwitch;
    }
    // Stored before the body is touched, so the start button opens this card even when there is no
    // body to show it.
    Storage::CurSelectRoleEditID(stored->ID);
    if (RoleBody* body = roleBody.Get()) {
        // Dressed before it is switched on, so the previous card's outfit is not shown first.
        body->ReView(shown);
        body->node().SetActive(true);
    }
}

// Only writes a log line; the name is empty when the card or its data is missing.
void HomeView::OnDeleteRoleEdit(bool success, RoleEdit* card) {
    const std::string name = card && card->Data() ? card->Data()->RoleName : std::string();
    Utils::Print(fmt::format("删除编辑卡{}{}", name, success ? "成功" : "失败"));
}
