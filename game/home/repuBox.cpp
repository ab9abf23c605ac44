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
    Bind();
    ResetCurrView();
}

void repuBox::Bind() {
    if (bound_) return;
    bound_ = true;
    eng::Node& n = node();
    auto child = [&n](const char* path) { return n.Find(path); };
    auto button = [&n](const char* path) {
        eng::Node* c = n.Find(path);
        return eng::Ref<eng::Button>(c ? c->GetComponent<eng::Button>() : nullptr);
    };
    if (!board1) board1 = eng::Ref<eng::Node>(child("board1"));
    if (!board2) board2 = eng::Ref<eng::Node>(child("board2"));
    if (!btnClose) btnClose = button("btnClose");
    if (!btnNothx) btnNothx = button("board1/btnNothx");
    if (!starsBox) starsBox = eng::Ref<eng::Node>(child("board1/starsBox"));
    if (!btnEnter) btnEnter = button("board2/btnEnter");
    if (!input) {
        eng::Node* c = n.Find("board2/input");
        input = eng::Ref<eng::InputField>(c ? c->GetComponent<eng::InputField>() : nullptr);
    }
    eng::Ref<repuBox> self(this);
    // These presses play no click sound: the stars light up instead.
    if (eng::Node* stars = starsBox.Get())
        for (int i = 0; i < 5; ++i)
            if (eng::Node* star = stars->Find(std::to_string(i)))
                if (auto* b = star->GetComponent<eng::Button>())
                    b->onClick.AddListener([self, i] {
                        if (repuBox* box = self.Get()) box->ClickStarBtn(i);
                    });
    for (eng::Button* b : {btnClose.Get(), btnNothx.Get()})
        if (b)
            b->onClick.AddListener([self] {
                if (repuBox* box = self.Get()) box->hideTheView();
            });
    if (btnEnter)
        btnEnter->onClick.AddListener([self] {
            if (repuBox* box = self.Get()) box->OnClickEnter();
        });
}

void repuBox::ResetCurrView() {
    Bind();
    if (pending_) pending_->Kill();
    pending_.reset();
    if (board1) board1->SetActive(true);
    if (board2) board2->SetActive(false);
    if (input) input->SetTextWithoutNotify("");
    SetSatr(-1);
}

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
    Storage::RepuSeleCount(Storage::RepuSeleCount() + 1);
    Storage::LastRepuSeleStar(index + 1);
    // A second press within the delay replaces the first one's follow-up: one store page, one
    // board change.
    if (pending_) pending_->Kill();
    eng::Ref<repuBox> self(this);
    pending_ = eng::Tween::DelayedCall(kFollowUpDelay, [self, index] {
        if (repuBox* box = self.Get()) box->FollowUp(index);
    });
}

bool repuBox::HasPendingFollowUp() const { return pending_ && pending_->IsActive(); }

void repuBox::FollowUp(std::int32_t index) {
    pending_.reset();
    if (index == 4) {
        Utils::Print("星星回调回调");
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

void repuBox::hideTheView() {
    if (pending_) pending_->Kill();
    pending_.reset();
    if (board1) board1->SetActive(false);
    if (board2) board2->SetActive(false);
    node().SetActive(false);
    if (eng::Node* view = currView.Get())
        if (auto* screen = view->GetComponent<ReputationView>())
            if (screen->GetStatu() == ViewStatu::开启) screen->Close();
}

void repuBox::OnClickEnter() {
    hideTheView();
    ToastTip::Say(LanguageConfig::GetTextOrEmpty(kFeedbackThanksText));
}
