#pragma once
#include "game/ads/IAdPlatformListener.hpp"
#include "game/ads/SdkPlugin.hpp"

#include <memory>

/// Receiver of ad impressions for revenue tracking; its operations are hooks that do nothing yet.
class AdRevenuePlugin final : public SdkPlugin {
public:
    static AdRevenuePlugin& Instance();
    static void Reset();

    void OnInit() override {}
    void TrackFireBase(const IAdInfo& info) { (void)info; }

private:
    static inline std::unique_ptr<AdRevenuePlugin> _instance;
};
