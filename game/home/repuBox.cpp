/*
 * Runs the star rating box: a star press lights the stars, stores the choice and starts a short
 * delay, after which FollowUp opens the store page or swaps to the feedback board. pending_ holds
 * the one waiting follow-up, and a new press, a reset or hiding kills it. Hiding switches off the
 * box's own node, so whoever shows it again must activate it and call ResetCurrView.
 */
#include "game/home/repuBox.hpp"

#include "engine/core/Node.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/Tweener.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/data/Storage.hpp"
#include "game/home/OutsidePages.hpp"
#include "game/home/ReputationView.hpp"
#include "game/shell/Global.hpp"
#include "game/shell/Utils.hpp"
#include "game/shell/ViewManager.hpp"
#include "game/widgets/ToastTip.hpp"

#include <string>

void repuBox::Start() {
    EnsureBound();
    ResetCurrView();
}

void repuBox::DeclareBindings() {
    Bind("board1", board1);
    Bind("board2", board2);
    Bind("btnClose", btnClose);
    Bind("board1/btnNothx", btnNothx);
    Bind("board1/starsBox", starsBox);
    for (int i = 0; i < kStars; ++i) Bind("board1/starsBox/" + std::to_string(i), stars_[i]);
    Bind("board2/btnEnter", btnEnter);
    Bind("board2/input", input);
}

void repuBox::RegisterButtons() {
    // These presses play no click sound: the stars light up instead.
    for (int i = 0; i < kStars; ++i) AddSilentClick(stars_[i], [this, i] { ClickStarBtn(i); });
    AddSilentClick(btnClose, [this] { hideTheView(); });
    AddSilentClick(btnNothx, [this] { hideTheView(); });
    AddSilentClick(btnEnter, [this] { OnClickEnter(); });
}

void repuBox::ResetCurrView() {
    // The settings call this right after activating the node, possibly before Start has run, so
    // the bindings are ensured here as well.
    EnsureBound();
    // A follow-up left from the previous use would otherwise swap the boards or open the store
    // page in the freshly reset box.
    if (pending_) pending_->Kill();
    pending_.reset();
    if (board1) board1->SetActive(true);
    if (board2) board2->SetActive(false);
    if (input) input->SetTextWithoutNotify("");
    SetSatr(-1);
}

// Lights the stars up to and including num: 2 lights stars 0, 1 and 2, while -1 lights none.
void repuBox::SetSatr(std::int32_t num) {
    eng::Node* stars = starsBox.Get();
    if (!stars) return;
    for (int i = 0; i < 5; ++i)
        if (eng::Node* star = stars->Find(std::to_string(i)))
            if (eng::Node* on = star->Find("on")) on->SetActive(num >= i);
}

void repuBox::ClickStarBtn(std::int32_t index) {
    currClickindex = index;
    SetSatr(index);
    // Counts presses, not follow-ups: two quick presses add 2 though just the second is followed
    // up. The star is stored from 1, so index 4 is saved as the 5 that SettingView::ShowsStarBox
    // compares with.
    Storage::RepuSeleCount(Storage::RepuSeleCount() + 1);
    Storage::LastRepuSeleStar(index + 1);
    // A second press within the delay replaces the first one's follow-up: one store page, one
    // board change.
    if (pending_) pending_->Kill();
    // The box can be destroyed within the delay, so the call goes through a Ref and does nothing
    // if it is gone.
    eng::Ref<repuBox> self(this);
    pending_ = eng::Tween::DelayedCall(kFollowUpDelay, [self, index] {
        if (repuBox* box = self.Get()) box->FollowUp(index);
    });
}

bool repuBox::HasPendingFollowUp() const { return pending_ && pending_->IsActive(); }

void repuBox::FollowUp(std::int32_t index) {
    // The delay has run out, so the handle is dropped before hideTheView or a later press looks at
    // it.
    pending_.reset();
    if (index == 4) {
        Utils::Print("星星回调回调");
        // The result is kept until after hiding, since it picks the message: thanks, or store not
        // available.
        const bool opened = Apprais();
        hideTheView();
        // On a desktop, or when no store is at hand, nothing else would show that the stars counted.
        ToastTip::Say(LanguageConfig::GetTextOrEmpty(opened ? kRatingThanksText : kStoreUnavailableText));
    } else {
        Utils::Print("星星回调回调22");
        if (board1) board1->SetActive(false);
        if (board2) board2->SetActive(true);
    }
}

bool repuBox::Apprais() { return OutsidePages::Open(OutsidePages::StorePageUrl()); }

// Shared by both close buttons, the feedback button and the five-star path. Killing the delay
// keeps a star pressed just before closing from acting on a hidden box.
void repuBox::hideTheView() {
    if (pending_) pending_->Kill();
    pending_.reset();
    if (board1) board1->SetActive(false);
    if (board2) board2->SetActive(false);
    node().SetActive(false);
    // Inside a rating screen the whole screen closes with the box, but not if it is already shut;
    // with no such screen just the box disappears.
    if (eng::Node* view = currView.Get())
        if (auto* screen = view->GetComponent<ReputationView>())
            if (screen->GetStatu() == ViewStatu::开启) screen->Close();
}

void repuBox::OnClickEnter() {
    hideTheView();
    ToastTip::Say(LanguageConfig::GetTextOrEmpty(kFeedbackThanksText));
}
