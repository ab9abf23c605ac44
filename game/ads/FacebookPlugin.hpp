#pragma once
#include "game/ads/SdkPlugin.hpp"

#include <memory>
#include <string>

namespace sdk {
struct AppLinkResult;
}

/// Starts the social layer and fetches the deferred app link (the link that brought a new
/// install, if any).
class FacebookPlugin final : public SdkPlugin {
public:
    static FacebookPlugin& Instance();
    /// Drops the instance (test fixtures; a relaunch).
    static void Reset();

    /// Logs "MFBPlugin:OnInit" and initialises the social layer.
    void OnInit() override;

    /// The deferred link's target; empty until one arrives.
    std::string TargetUrl;
    bool IsInitialized = false;

private:
    void OnInitialised();
    void OnAppLink(const sdk::AppLinkResult& result);
    static inline std::unique_ptr<FacebookPlugin> _instance;
};
