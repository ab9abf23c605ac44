#include "game/ads/AdvertView.hpp"

#include "engine/core/Node.hpp"
#include "game/ads/AdJustManager.hpp"
#include "game/shell/Global.hpp"

void AdvertView::Init(const ViewDataPtr& data) {
    ViewBase::Init(data);
    if (MASK) MASK->SetActive(false);
    Global::AJ = AdJustManager::Instance();
    Global::AD = this;
}

void AdvertView::ShowReward(std::function<void(bool)> callback, std::string des) {
    (void)des;
    if (callback) callback(false);
}

void AdvertView::ShowInterstitial(std::function<void(IvPlayEvent)> call_back, AdDes des, int type) {
    (void)des;
    (void)type;
    if (call_back) call_back(IvPlayEvent::FailedLoading);
}

bool AdvertView::MaskShown() const { return MASK && MASK->activeSelf(); }

void AdvertView::OnDestroy() {
    if (Global::AD == this) Global::AD = nullptr;
}
