/*
 * Keeps an interstitial loading and turns the mediation layer's notices into calls on the owner.
 * Construction subscribes and requests the first ad. After that notices drive the cycle: a failed
 * load schedules a delayed retry, while a closed or failed showing reloads at once and then ends
 * the request.
 */
#include "game/ads/IntersitalAdListener.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/AppLovinMaxSdk.hpp"
#include "sdk/ads/AdMediation.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kTag = "IntersitalAdListener";
}

IntersitalAdListener::IntersitalAdListener(AppLovinMaxSdk* owner) : AppLovinMaxSdk_(owner) {
    subscription_ = sdk::AdMediation::Get().Subscribe([this](const sdk::AdNotice& n) { OnNotice(n); });
    LoadInterstitial();
}

IntersitalAdListener::~IntersitalAdListener() {
    // The subscribed lambda holds a raw `this`, so the subscription must not outlive the object.
    if (sdk::AdMediation::HasNetwork()) sdk::AdMediation::Get().Unsubscribe(subscription_);
}

void IntersitalAdListener::LoadInterstitial() {
    eng::Log::Info(kTag, "开始加载IV");
    sdk::AdMediation::Get().Load(sdk::AdFormat::Interstitial, AppLovinMaxSdk::maxIvId);
}

void IntersitalAdListener::ShowInterstitial() {
    sdk::AdMediation::Get().Show(sdk::AdFormat::Interstitial, AppLovinMaxSdk::maxIvId);
}

void IntersitalAdListener::OnNotice(const sdk::AdNotice& n) {
    if (n.format != sdk::AdFormat::Interstitial || n.unitId != AppLovinMaxSdk::maxIvId) return;
    switch (n.kind) {
        case sdk::AdNoticeKind::Loaded: retryAttempt = 0; break;
        case sdk::AdNoticeKind::LoadFailed:
            eng::Log::Error(kTag, "当插播广告无法加载时触发");
            ++retryAttempt;
            // The delay doubles with each consecutive failure up to a cap: 2 s after the first, 4
            // s after the second, 64 s from the sixth on.
            AppLovinMaxSdk_->DelayLoadInterstitialAd(float(std::pow(2.0, std::min(6, retryAttempt))));
            break;
        case sdk::AdNoticeKind::Hidden:
            eng::Log::Error(kTag, "当插播广告被解雇时被解雇");
            LoadInterstitial();
            AppLovinMaxSdk_->Dismissed();
            break;
        case sdk::AdNoticeKind::DisplayFailed:
            eng::Log::Error(kTag, "当插播视频无法显示时被触发");
            LoadInterstitial();
            AppLovinMaxSdk_->IVFailedToDisplay();
            break;
        default: break;
    }
}
