/*
 * Runs the seven-day reward calendar from two stored flag lists: the login days, read through
 * MenuView, and the received days, read and written here. Open repairs the received list if needed
 * and paints the day items. A press goes through ReceiveClickDayItem, which grants directly or
 * after a rewarded video. GrantDay stores the reward before Present shows it, so a closed screen
 * costs the player nothing. Day numbers count from 1 and flag indexes from 0. The counter
 * boxOpening_ lets a late animation callback find out that its box showing is over.
 */
#include "game/home/SignInView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Animation.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "game/character/RolePartIcon.hpp"
#include "game/data/PlayerPrefsHelper.hpp"
#include "game/data/Storage.hpp"
#include "game/ads/AdGate.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/home/DayItem.hpp"
#include "game/home/HomeView.hpp"
#include "game/home/MenuView.hpp"
#include "game/home/RewardBagView.hpp"
#include "game/shell/AudioView.hpp"
#include "game/shell/AnimTool.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/GuideView.hpp"
#include "game/widgets/NoticesView.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "SignInView";
// The seventh node does not follow the numbering of the others, so paths come from this table and
// not from the index.
const char* const kDayNodes[SignInView::kDays] = {"0", "1", "2", "3", "4", "5", "dayItem7"};

// Writes the comma form that ReadSignInFlags splits again: flags 1, 0, 1 become "1,0,1", with no
// comma at the end.
std::string JoinFlags(const std::vector<std::string>& flags) {
    std::string joined;
    for (size_t i = 0; i < flags.size(); ++i) joined += (i ? "," : "") + flags[i];
    return joined;
}

// Guards the public entry points, which take an index from outside, before it reaches a
// seven-entry list.
bool InRange(std::int32_t index) { return index >= 0 && index < SignInView::kDays; }
}  // namespace

void SignInView::DeclareBindings() {
    BindBack("theBoxAni/btnBg", btnBg);  // the day-7 box over the calendar closes first
    BindBack("panel/btnClose", btnClose);
    for (int i = 0; i < kDays; ++i) Bind(fmt::format("panel/days/{}", kDayNodes[i]), dayItems[i]);
    Bind("theBoxAni", theBoxAni);
    Bind("theBoxAni/box/icon1", rolePartIcon1);
    Bind("theBoxAni/box/icon2", rolePartIcon2);
    Bind("guideRectAndPos", guideRectAndPos);
}

void SignInView::Init(const ViewDataPtr& data) { ViewBase::Init(data); }

void SignInView::RegisterButtons() {
    AddClick(btnClose, [this] { Close(); });
    AddClick(btnBg, [this] { OnClickedBg(); });
}

std::vector<std::string> SignInView::ReadSignInFlags(bool* garbled) {
    const std::string stored = Storage::SevenDayIsSignIn();
    auto parts = PlayerPrefsHelper::Split(stored, ',');
    // Starting from seven zeros means the result has kDays entries whatever was stored. A stored
    // "1,0,x" has three parts, so it counts as garbled and reads as 1 followed by six zeros.
    std::vector<std::string> flags(kDays, "0");
    bool bad = int(parts.size()) != kDays;
    for (int i = 0; i < kDays && i < int(parts.size()); ++i) {
        if (parts[i] == "1") flags[i] = "1";
        else if (parts[i] != "0") bad = true;
    }
    if (garbled) *garbled = bad;
    return flags;
}

// The range test must stand first: it short-circuits the indexing for a bad index, which then
// reads as not received.
bool SignInView::GetIsReceived(std::int32_t index) { return InRange(index) && ReadSignInFlags()[index] == "1"; }

// Relies on the login list having an entry for each index up to kDays - 1. A received day is never
// claimable, whatever its login flag says.
bool SignInView::GetIsCanRecevied(std::int32_t index) {
    return InRange(index) && MenuView::ReadLoginFlags()[index] == "1" && !GetIsReceived(index);
}

void SignInView::Open(const ViewDataPtr& data) {
    ViewBase::Open(data);
    Storage::openGameIsShowSignInView = false;
    Storage::IsOpenedSignInView(true);
    if (theBoxAni) theBoxAni->SetActive(false);
    // Makes any box animation still running from an earlier showing stale, so its callback cannot
    // unlock the background press for this one.
    ++boxOpening_;
    currSignInDayIndex = Utils::GetCurrSignInDayIndex();
    // The menu marks the login when it opens; a sign-in opened first on a new day (a game left
    // running past midnight) marks it too, so a day the player is playing never asks a video.
    if (currSignInDayIndex >= 1 && currSignInDayIndex <= kDays) MenuView::SaveIsLoginData(currSignInDayIndex - 1);
    bool garbled = false;
    auto flags = ReadSignInFlags(&garbled);
    if (garbled) {
        eng::Log::Warn(kTag, fmt::format("stored received flags \"{}\" are not seven flags; unreadable ones count as "
                                          "not received and are stored as seven",
                                          Storage::SevenDayIsSignIn()));
        // Writing the repaired list back means the next read finds seven readable flags, and the
        // warning is not repeated at each opening.
        Storage::SevenDayIsSignIn(JoinFlags(flags));
    }
    // On day 4, indexes 0 to 3 are shown as arrived, and 0 to 2 get the ad mark if they cannot be
    // claimed directly; index 3 is today and gets none. A received day also passes the ad test, so
    // its received mark is applied last.
    for (int index = 0; index < kDays; ++index) {
        DayItem* item = dayItems[index].Get();
        if (!item) continue;
        item->InitView();
        item->ShowAndHideReceived(false);
        item->ShowAndHideSele(index < currSignInDayIndex);
        if (!GetIsCanRecevied(index) && index < currSignInDayIndex - 1) item->ShowAd(true);
        if (GetIsReceived(index)) item->ShowAndHideReceived(true);
    }
    Utils::Print(fmt::format("当前登录是第{}天", currSignInDayIndex));
    ShowGuide();
}

void SignInView::Close() {
    ViewBase::Close();
    // Closing retires the running box animation as well, for the same reason as in Open.
    ++boxOpening_;
    // The daily chain goes on from here: either the notices open next, or the home view is told
    // that this offer is done.
    if (Storage::openGameIsShowNoticesView && Global::VM)
        Global::VM->OpenView<NoticesView>();
    else
        HomeView::OnDailyOfferClosed();
}

void SignInView::ReceiveClickDayItem(std::int32_t index) {
    // On day 3, indexes 0 to 2 pass and 3 is refused as not arrived yet. A taken day ends here
    // too, so no video is shown for it.
    if (!InRange(index) || index >= currSignInDayIndex || GetIsReceived(index)) return;
    Utils::Print(fmt::format("点击的是哪个签到按钮{}", index));
    if (GetIsCanRecevied(index)) {
        if (GrantDay(index)) Present(index);
        return;
    }
    // The video may outlive this screen. GrantDay is static and needs no view, so the Ref matters
    // just for showing the result.
    eng::Ref<SignInView> self(this);
    AdGate::ShowReward(
        [self, index](bool ok) {
            // The store decides, not the screen: an answer that arrives twice, or after the screen
            // was closed, grants the day at most once and never loses it.
            if (!ok || !GrantDay(index)) return;
            if (SignInView* view = self.Get(); view && view->GetStatu() == ViewStatu::开启) view->Present(index);
        },
        fmt::format("补签奖励day{}", index + 1));
}

bool SignInView::GrantDay(std::int32_t index) {
    // The stored flag is what makes a second grant a no-op; callers use the false result to skip
    // the presentation.
    if (!InRange(index) || GetIsReceived(index)) return false;
    if (index < kDays - 1) {
        Storage::SetItemUnlockForever(Storage::RewardsIDArr[index]);
    } else {
        for (std::int32_t id : Storage::RewardsIDArrDay7) Storage::SetItemUnlockForever(id);
    }
    // Reads the list again and changes one entry, so days granted in the meantime keep their
    // flags. The items are unlocked before this write: a stop in between leaves the day claimable,
    // not lost.
    auto flags = ReadSignInFlags();
    flags[index] = "1";
    Storage::SevenDayIsSignIn(JoinFlags(flags));
    AdGate::Event("ActivityGet",
                  AdJustManagerExtent::EventArgs({{"id", "签到"}, {"name", fmt::format("第几天={}", index + 1)}}));
    return true;
}

void SignInView::Present(std::int32_t index) {
    // id2 stays -1 for days with a single item; day 7 fills both ids.
    std::int32_t id1 = 0, id2 = -1;
    if (index < kDays - 1) {
        id1 = Storage::RewardsIDArr[index];
        auto bag = std::make_shared<RewardBagViewData>();
        bag->dressID = id1;
        Global::VM->OpenView<RewardBagView>(bag);
    } else {
        id1 = Storage::RewardsIDArrDay7[0];
        id2 = Storage::RewardsIDArrDay7[1];
        OpenCardBoxAni(id1, id2);
    }
    Utils::RefreshTheCustomItemOrTgItem(id1, id2);
    if (DayItem* item = dayItems[index].Get()) item->ShowAndHideReceived(true);
    // The day just taken is now skipped, so the guide moves on to another open day or does not
    // appear.
    ShowGuide();
}

void SignInView::ShowGuide() {
    // The loop has no break, so the latest open day wins: on day 4 with indexes 0 and 2 not
    // received, the guide points at 2.
    std::int32_t chosen = -1;
    for (std::int32_t index = 0; index < kDays && index < currSignInDayIndex; ++index) {
        if (GetIsReceived(index)) continue;
        Utils::Print(fmt::format("是否可以领取{}", index));
        chosen = index;
    }
    if (chosen < 0 || !Global::VM) return;
    auto g = std::make_shared<GuideViewData>();
    g->GuideTP = GuideType::Click;
    g->GuideRect = _newRect;
    g->isCanThroughClick = true;
    // The marks are matched to days by child order, so child 2 must be the mark for index 2.
    // Without a matching mark the guide opens with its default hand position.
    if (eng::Node* marks = guideRectAndPos.Get(); marks && size_t(chosen) < marks->childCount()) {
        const eng::Node& at = *marks->child(size_t(chosen));
        // Maps the mark's own origin into its parent's space, which gives the hand a position that
        // includes the mark's layout.
        const eng::Vec2 p = at.LocalToParent().Apply({0, 0});
        g->handNewPos = {p.x, p.y, at.rect.z};
    }
    g->GuideCallback = [] {};
    Global::VM->OpenView<GuideView>(g);
}

void SignInView::OpenCardBoxAni(std::int32_t id1, std::int32_t id2) {
    if (Global::A) Global::A->PlaySound(Audio::UnlockItem);
    if (RolePartIcon* icon = rolePartIcon1.Get()) icon->ReView(std::make_shared<RolePartIconData>(id1));
    if (RolePartIcon* icon = rolePartIcon2.Get()) icon->ReView(std::make_shared<RolePartIconData>(id2));
    eng::Node* box = theBoxAni.Get();
    if (!box) return;
    // Background presses are ignored until the animation's callback sets this back, so the box
    // cannot be dismissed halfway.
    _isTouch = false;
    // Each showing remembers its own number. If this one is 5 and Close raises the counter to 6,
    // the callback sees the mismatch, returns false and leaves _isTouch alone.
    const int opening = ++boxOpening_;
    eng::Ref<SignInView> self(this);
    AnimTool::PlayBoxOpening(*box, *this, false, [self, opening] {
        SignInView* view = self.Get();
        if (!view || view->boxOpening_ != opening) return false;
        view->_isTouch = true;
        return true;
    });
}

void SignInView::OnClickedBg() {
    if (!_isTouch) return;
    if (theBoxAni) theBoxAni->SetActive(false);
}
