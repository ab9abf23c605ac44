/*
 * Requests rewarded ads, shows them and tells the owner whether the reward was earned. The reward
 * and the closing come as separate notices, so `PlayFinish` carries the first until the second. A
 * failed load is retried after a growing delay, while a closed or failed showing leads straight to
 * a new load.
 */
#include "game/ads/RewardedAdListener.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/AppLovinMaxSdk.hpp"
#include "sdk/ads/AdMediation.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kTag = "RewardedAdListener";
}

RewardedAdListener::RewardedAdListener(AppLovinMaxSdk* owner) : AppLovinMaxSdk_(owner) {
    subscription_ = sdk::AdMediation::Get().Subscribe([this](const sdk::AdNotice& n) { OnNotice(n); });
    LoadRewardedAd();
}

RewardedAdListener::~RewardedAdListener() {
    if (sdk::AdMediation::HasNetwork()) sdk::AdMediation::Get().Unsubscribe(subscription_);
}

void RewardedAdListener::LoadRewardedAd() {
    eng::Log::Info(kTag, "开始加载RV");
    sdk::AdMediation::Get().Load(sdk::AdFormat::Rewarded, AppLovinMaxSdk::maxRvId);
}

void RewardedAdListener::ShowRewardedAd() {
    PlayFinish = false;
    sdk::AdMediation::Get().Show(sdk::AdFormat::Rewarded, AppLovinMaxSdk::maxRvId);
}

void RewardedAdListener::OnNotice(const sdk::AdNotice& n) {
    if (n.format != sdk::AdFormat::Rewarded || n.unitId != AppLovinMaxSdk::maxRvId) return;
    switch (n.kind) {
        case sdk::AdNoticeKind::Loaded:
            eng::Log::Info(kTag, "RV加载成功");
            retryAttempt = 0;
            break;
        case sdk::AdNoticeKind::LoadFailed: {
            eng::Log::Error(kTag, "当奖励广告加载失败时被解雇");
            ++retryAttempt;
            // Failures 1, 2 and 3 wait 2, 4 and 8 s; the exponent stops at 6, so no wait exceeds
            // 64 s.
            AppLovinMaxSdk_->DelayLoadRewardedAd(float(std::pow(2.0, std::min(6, retryAttempt))));
            break;
        }
        case sdk::AdNoticeKind::DisplayFailed:
            eng::Log::Error(kTag, "广告不能播放时");
            LoadRewardedAd();
            AppLovinMaxSdk_->OnRewardedAdDismissed(false, RvFailReason::ShowFailed);
            break;
        case sdk::AdNoticeKind::Rewarded:
            eng::Log::Info(kTag, "广告播放完成");
            // Only remembered here: the owner hears of it on Hidden, which without this notice
            // first reports the default ClosedEarly.
            PlayFinish = true;
            break;
        case sdk::AdNoticeKind::Hidden: {
            eng::Log::Info(kTag, "奖励广告被解雇");
            // Copied and cleared before the call, so the flag is already down if the owner's
            // handling starts another showing.
            const bool finished = PlayFinish;
            PlayFinish = false;
            AppLovinMaxSdk_->OnRewardedAdDismissed(finished);
            LoadRewardedAd();
            break;
        }
        default: break;
    }
}
