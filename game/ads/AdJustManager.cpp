/*
 * Configures the attribution SDK once, polls it on each update and turns game events into SDK
 * events. An event given by name is resolved to its enum member first; both routes then meet in
 * the typed overload, which attaches the label, the configured token and the parameters before
 * tracking. Polling has no effect until Start has run.
 */
#include "game/ads/AdJustManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/data/ConfigManager.hpp"
#include "sdk/attribution/Attribution.hpp"

#include <set>

namespace {
constexpr const char* kTag = "AdJustManager";
}  // namespace

void AdJustManager::Start() {
    if (started_) return;
    started_ = true;
    AdjustData& adjust = ConfigManager::getInstance().Adjust();
    APPID = adjust.AppID;
    // The SDK's own object in the scene, under this component's object.
    if (!node().Find("Adjust")) node().AddChild("Adjust");
    eng::Log::Info(kTag, "初始化Adjust:");
    sdk::AttributionConfig config;
    config.appToken = APPID;
    config.environment = "production";
    config.sendInBackground = true;
    config.eventBuffering = true;
    config.launchDeferredDeeplink = true;
    // Informational: the verbose level would write every event's parameters to the log.
    config.logLevel = sdk::AttributionLogLevel::Info;
    config.collectorUrl = adjust.CollectorUrl;
    config.logDelegate = [](const std::string& line) { eng::Log::Info("Adjust", line); };
    // The delegates hold a Ref instead of a bare this and test it on each call, so a result that
    // arrives after the component is gone is dropped.
    eng::Ref<AdJustManager> self(this);
    config.eventSuccess = [self](const std::string& m) { if (auto* s = self.Get()) s->EventSuccessCallback(m); };
    config.eventFailure = [self](const std::string& m) { if (auto* s = self.Get()) s->EventFailureCallback(m); };
    config.sessionSuccess = [self](const std::string& m) { if (auto* s = self.Get()) s->SessionSuccessCallback(m); };
    config.sessionFailure = [self](const std::string& m) { if (auto* s = self.Get()) s->SessionFailureCallback(m); };
    sdk::Attribution& attribution = sdk::Attribution::Get();
    attribution.Configure(std::move(config));
    attribution.Start();
    // Sent last, because it comes straight back through AdjustEvent and needs the SDK configured
    // and started.
    AdJustManagerExtent::SendAdGameStart(*this);
}

void AdJustManager::Update() {
    if (started_) sdk::Attribution::Get().Poll();
}

void AdJustManager::OnDestroy() { MonoSingleton<AdJustManager>::OnDestroy(); }

void AdJustManager::AdjustEvent(const std::string& id, const AdjustArgs& args) {
    auto type = AdjustEventTypeFromName(id);
    if (!type) {
        eng::Log::Error(kTag, "枚举AdjustEventType不存在" + id);
        return;
    }
    AdjustEvent(*type, args);
}

void AdJustManager::AdjustEvent(AdjustEventType adjustType, const AdjustArgs& args) {
    // An out-of-range number gives an empty name. It is caught here, before the token lookup, so
    // such an event is logged and not sent.
    const std::string_view name = AdjustEventTypeName(adjustType);
    if (name.empty()) {
        eng::Log::Error(kTag, fmt::format("枚举AdjustEventType不存在{}", int(adjustType)));
        return;
    }
    sdk::AttributionEvent event;
    event.label = std::string(name);
    // A missing token does not stop the event: it is still tracked with its label and parameters,
    // and the warning tells which name lacks a token.
    if (auto token = ConfigManager::getInstance()._jsonConfig.GetAdjustEvent(adjustType))
        event.token = *token;
    else
        eng::Log::Warn(kTag, fmt::format("no event token is configured for {}", name));
    for (const auto& [key, value] : args) event.AddCallbackParameter(key, value);
    sdk::Attribution::Get().TrackEvent(event);
}

void AdJustManager::EventSuccessCallback(const std::string& message) { eng::Log::Info(kTag, "打点成功：" + message); }
void AdJustManager::EventFailureCallback(const std::string& message) { eng::Log::Info(kTag, "打点失败：" + message); }
void AdJustManager::SessionSuccessCallback(const std::string& message) { eng::Log::Info(kTag, "打点成功：" + message); }
void AdJustManager::SessionFailureCallback(const std::string& message) { eng::Log::Info(kTag, "打点失败：" + message); }

// Clears only the static token. The started_ flag belongs to the component, so one that has
// already started will not fill APPID again.
void AdJustManager::Reset() { APPID.clear(); }
