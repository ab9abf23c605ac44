/*
 * Sits between AdGate and AppLovinMaxSdk: it puts up the mask, passes the request on, and takes
 * the mask down when the outcome arrives. The callbacks given to the wrapper hold a Ref to this
 * view rather than a bare pointer, so an outcome that arrives after the view is destroyed still
 * reaches the caller.
 */
#include "game/ads/AdvertView.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "game/ads/AdDes.hpp"
#include "game/ads/AdJustManager.hpp"
#include "game/ads/AppLovinMaxSdk.hpp"
#include "game/ads/ApplovinLoadingTip.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/Global.hpp"
#include "game/widgets/ToastTip.hpp"
#include "sdk/ads/AdMediation.hpp"

void AdvertView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    HideMask();
    Global::AJ = AdJustManager::Instance();
    adinstance = AppLovinMaxSdk::Instance();
    // Published last, so code that finds Global::AD also finds `adinstance` and Global::AJ already
    // set.
    Global::AD = this;
}

void AdvertView::ShowMask() {
    if (eng::Node* m = MASK.Get()) m->SetActive(true);
    if (auto* tip = tip_.Get()) tip->Open();
}

void AdvertView::HideMask() {
    if (auto* tip = tip_.Get()) tip->Close();
    if (eng::Node* m = MASK.Get()) m->SetActive(false);
}

void AdvertView::ShowReward(std::function<void(bool)> callback, std::string des) {
    if (!adinstance) {
        eng::Log::Error(kClassName, "the ad service is not initialised; no rewarded video");
        TellWhyNoReward();
        if (callback) callback(false);
        return;
    }
    ShowMask();
    eng::Ref<AdvertView> self(this);
    // Both outcome lambdas need the same callback, so they share it instead of each owning a copy.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
    adinstance->PlayRv(
        [self, shared] {
            // The mask goes down before the callback runs: a callback that starts another request
            // shows the mask again, and hiding it afterwards would uncover that request.
            if (auto* s = self.Get()) s->HideMask();
            if (*shared) (*shared)(true);
        },
        [self, shared] {
            if (auto* s = self.Get()) {
                s->HideMask();
                s->TellWhyNoReward();
            }
            if (*shared) (*shared)(false);
        },
        std::move(des));
}

void AdvertView::ShowInterstitial(std::function<void(IvPlayEvent)> call_back, AdDes des, int type) {
    if (!adinstance) {
        eng::Log::Error(kClassName, "the ad service is not initialised; no interstitial");
        if (call_back) call_back(IvPlayEvent::FailedLoading);
        return;
    }
    ShowMask();
    eng::Ref<AdvertView> self(this);
    adinstance->PlayIv(
        [self, call_back = std::move(call_back)](IvPlayEvent e) {
            if (auto* s = self.Get()) s->HideMask();
            if (call_back) call_back(e);
        },
        AdDesName(des), type);
}

// Reads the reason the wrapper stored before it called the failure callback; without a wrapper the
// reason is NoAd.
void AdvertView::TellWhyNoReward() {
    // The player asked for this video; without a word the tap would seem to have done nothing.
    const RvFailReason why = adinstance ? adinstance->rvFailReason : RvFailReason::NoAd;
    ToastTip::Say(LanguageConfig::GetTextOrEmpty(NoRewardTextId(why)));
}

const char* AdvertView::NoRewardTextId(RvFailReason why) {
    // ShowFailed and NoAd share the no-video text.
    return why == RvFailReason::ClosedEarly ? kClosedEarlyText : kNoVideoText;
}

bool AdvertView::MaskShown() const { return MASK && MASK->activeSelf(); }

bool AdvertView::TakesBackKey() const {
    return MaskShown() || (sdk::AdMediation::HasNetwork() && sdk::AdMediation::Get().IsShowing());
}

void AdvertView::OnDestroy() {
    // Clears the global only while it still points here, so a view published later stays in place.
    if (Global::AD == this) Global::AD = nullptr;
}
