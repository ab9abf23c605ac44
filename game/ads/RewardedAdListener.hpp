#pragma once

namespace sdk {
struct AdNotice;
}
class AppLovinMaxSdk;

/// Keeps one rewarded ad loaded (with back-off after failures) and ends rewarded requests.
class RewardedAdListener final {
public:
    explicit RewardedAdListener(AppLovinMaxSdk* owner);
    ~RewardedAdListener();
    RewardedAdListener(const RewardedAdListener&) = delete;
    RewardedAdListener& operator=(const RewardedAdListener&) = delete;

    void LoadRewardedAd();
    /// Clears PlayFinish and shows the rewarded unit.
    void ShowRewardedAd();

    AppLovinMaxSdk* AppLovinMaxSdk_ = nullptr;
    /// Consecutive load failures.
    int retryAttempt = 0;
    /// A reward was granted during the current showing.
    bool PlayFinish = false;

private:
    void OnNotice(const sdk::AdNotice& notice);
    int subscription_ = 0;
};
