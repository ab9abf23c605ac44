#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppLovinMaxSdk;
enum class MAdType : int;
enum class MAdEvent : int;

/// Ad information for revenue tracking, built from what the network reports.
struct IAdInfo {
    std::string AdPlacement;
    std::string AdFormat;
    std::string AdNetwork;
    std::string AdNetworkPlacement;
    double AdRevenue = 0;
    std::string AdRevenueCurrency = "USD";
};

/// One platform event of the funnel; the unit id in it is the full id (kept in memory only).
struct IAdEvent {
    std::string adType;
    std::string adEvent;
    std::string adUnitId;
    std::string adUserId;
    std::string adError;
    std::optional<IAdInfo> adInfo;
};

/// Hooks on the ad platform's events. Only onAdStart acts: it raises AdImpressionEvent.
class IAdPlatformListener {
public:
    virtual ~IAdPlatformListener() = default;

    std::vector<std::function<void(const IAdInfo&)>> AdImpressionEvent;
    AppLovinMaxSdk* instance = nullptr;

    virtual void onAdLoaded(MAdType, const std::string&) {}
    virtual void AdLoadedFail(MAdType, const std::string&, const std::string&) {}
    virtual void onAdNotReady(MAdType, const std::string&, const std::string&) {}
    virtual void onAdStart(MAdType, const std::string&, const std::string&, const std::optional<IAdInfo>& adInfo) {
        if (adInfo) RaiseImpression(*adInfo);
    }
    virtual void onAdShowFailed(MAdType, const std::string&, const std::string&, const std::string&) {}
    virtual void onAdClosed(MAdType, const std::string&, const std::string&) {}
    virtual void onAdRewarded(MAdType, const std::string&, const std::string&, const std::optional<IAdInfo>&) {}
    virtual void onAdEvent(const IAdEvent&) {}

    void RaiseImpression(const IAdInfo& info) {
        auto handlers = AdImpressionEvent;
        for (auto& h : handlers)
            if (h) h(info);
    }
};
