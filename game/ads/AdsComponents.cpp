/*
 * Connects the ad screen and its tip to the template factory, and returns the static state of the
 * ad code to its starting point. The reset covers ids, plug-ins, configuration and SDK layers.
 */
#include "game/ads/AdsComponents.hpp"

#include "engine/core/Node.hpp"
#include "engine/template/ComponentFactory.hpp"
#include "game/ads/AdJustManager.hpp"
#include "game/ads/AdRevenuePlugin.hpp"
#include "game/ads/AdvertView.hpp"
#include "game/ads/AppLovinMaxSdk.hpp"
#include "game/ads/ApplovinLoadingTip.hpp"
#include "game/ads/FacebookPlugin.hpp"
#include "game/data/ConfigManager.hpp"
#include "sdk/ads/AdMediation.hpp"
#include "sdk/attribution/Attribution.hpp"
#include "sdk/social/Social.hpp"

void RegisterAdsComponents(eng::ComponentFactory& f) {
    // AdvertView takes nothing from the template's JSON; its child nodes come from its bindings.
    f.Register<AdvertView>(AdvertView::kClassName, [](AdvertView&, const nlohmann::json&, eng::TemplateContext&) {});
    f.Register<ApplovinLoadingTip>(ApplovinLoadingTip::kClassName,
                                   [](ApplovinLoadingTip& tip, const nlohmann::json& j, eng::TemplateContext&) {
                                       // The current textPath is passed as the fallback, so a
                                       // template without "Text_loading" keeps the default.
                                       tip.textPath = eng::JsonString(j, "Text_loading", tip.textPath);
                                   });
}

void ResetAdsStatics() {
    AppLovinMaxSdk::Reset();
    AdJustManager::Reset();
    FacebookPlugin::Reset();
    AdRevenuePlugin::Reset();
    ConfigManager::Reset();
    sdk::AdMediation::Reset();
    sdk::Attribution::Reset();
    sdk::Social::Reset();
}
