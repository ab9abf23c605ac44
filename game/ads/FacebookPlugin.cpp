#include "game/ads/FacebookPlugin.hpp"

#include "engine/core/Log.hpp"
#include "game/data/ConfigManager.hpp"
#include "sdk/social/Social.hpp"

namespace {
constexpr const char* kTag = "FacebookPlugin";
}

FacebookPlugin& FacebookPlugin::Instance() {
    if (!_instance) _instance = std::make_unique<FacebookPlugin>();
    return *_instance;
}

void FacebookPlugin::Reset() { _instance.reset(); }

void FacebookPlugin::OnInit() {
    eng::Log::Info(kTag, "MFBPlugin:OnInit");
    FacebookData& fb = ConfigManager::getInstance()._jsonConfig.FaceBook();
    // The layer lives in a static slot and the plug-in may be dropped by a relaunch first, so the
    // answers look the plug-in up again instead of holding it.
    sdk::Social::Get().Initialise(sdk::SocialSettings{fb.AppID, fb.DeferredLink}, [] {
        if (_instance) _instance->OnInitialised();
    });
}

void FacebookPlugin::OnInitialised() {
    IsInitialized = true;
    eng::Log::Info(kTag, "MFBPlugin:FB->Init");
    sdk::Social::Get().FetchDeferredAppLink([](const sdk::AppLinkResult& result) {
        if (_instance) _instance->OnAppLink(result);
    });
}

void FacebookPlugin::OnAppLink(const sdk::AppLinkResult& result) {
    // Scheme, host and path only: the query of a campaign link may carry ids.
    eng::Log::Info(kTag, "MFBPlugin:FB->FetchDeferredAppLinkData:" + sdk::Social::LoggableLink(result.targetUrl));
    if (!result.targetUrl.empty()) TargetUrl = result.targetUrl;
}
