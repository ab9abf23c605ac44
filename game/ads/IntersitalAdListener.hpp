#pragma once

namespace sdk {
struct AdNotice;
}
class AppLovinMaxSdk;

/// Keeps one interstitial loaded (with back-off after failures) and ends interstitial requests.
class IntersitalAdListener final {
public:
    explicit IntersitalAdListener(AppLovinMaxSdk* owner);
    ~IntersitalAdListener();
    IntersitalAdListener(const IntersitalAdListener&) = delete;
    IntersitalAdListener& operator=(const IntersitalAdListener&) = delete;

    void LoadInterstitial();
    void ShowInterstitial();

    AppLovinMaxSdk* AppLovinMaxSdk_ = nullptr;
    int retryAttempt = 0;

private:
    void OnNotice(const sdk::AdNotice& notice);
    int subscription_ = 0;
};
