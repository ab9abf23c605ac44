#include "game/ads/AdJustManager.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/AdJustManagerExtent.hpp"

namespace {
constexpr const char* kTag = "AdJustManager";
}  // namespace

void AdJustManager::Start() {
    if (started_) return;
    started_ = true;
    eng::Log::Info(kTag, "初始化Adjust:");
    AdJustManagerExtent::SendAdGameStart(*this);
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
    (void)adjustType;
    (void)args;
}

void AdJustManager::EventSuccessCallback(const std::string& message) { eng::Log::Info(kTag, "打点成功：" + message); }
void AdJustManager::EventFailureCallback(const std::string& message) { eng::Log::Info(kTag, "打点失败：" + message); }
void AdJustManager::SessionSuccessCallback(const std::string& message) { eng::Log::Info(kTag, "打点成功：" + message); }
void AdJustManager::SessionFailureCallback(const std::string& message) { eng::Log::Info(kTag, "打点失败：" + message); }

void AdJustManager::Reset() { APPID.clear(); }
