#include "game/ads/AdJustManagerExtent.hpp"

#include "engine/core/Log.hpp"
#include "game/data/Storage.hpp"
#include "sdk/device/Device.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "AdJustManager";
}  // namespace

AdjustArgs AdJustManagerExtent::Balances() {
    // Floats go out in their shortest form that reads back the same ("0.5", "0", "12.25").
    return {
        {"g_total_coin", std::to_string(Storage::Gold())},
        {"g_total_diamond", fmt::format("{}", Storage::Cash())},
        {"value", fmt::format("{}", Storage::Amazon())},
    };
}

std::pair<std::string, std::string> AdJustManagerExtent::InstallVersion() {
    return {"install_version", sdk::Device::Get().Version()};
}

AdjustArgs AdJustManagerExtent::BalancesAndVersion() {
    AdjustArgs args = Balances();
    args.push_back(InstallVersion());
    return args;
}

void AdJustManagerExtent::SendAdGameStart(AdJustManager& adjust) {
    // Informational: a warning in our log means something went wrong, and nothing did.
    eng::Log::Info(kTag, "游戏启动：open");
    adjust.AdjustEvent(AdjustEventType::open, BalancesAndVersion());
}

void AdJustManagerExtent::SendAdGameOver(AdJustManager&) {}

void AdJustManagerExtent::SendAD(AdJustManager& adjust, const std::string& id, bool RV) {
    eng::Log::Info(kTag, fmt::format("ad: {} {}", id, RV ? "RV" : "IV"));
    AdjustArgs args = BalancesAndVersion();
    args.emplace_back("id", id);
    args.emplace_back("type", RV ? "1" : "0");
    adjust.AdjustEvent(AdjustEventType::ad, args);
}

void AdJustManagerExtent::SendNoAD(AdJustManager& adjust, const std::string& id, bool RV) {
    eng::Log::Info(kTag, fmt::format("noads: {} {}", id, RV ? "RV" : "IV"));
    AdjustArgs args = BalancesAndVersion();
    args.emplace_back("id", id);
    args.emplace_back("type", RV ? "1" : "0");
    adjust.AdjustEvent(AdjustEventType::noads, args);
}

void AdJustManagerExtent::SendAd_analysis(AdJustManager& adjust, const std::string& id, const std::string& _name,
                                          int _type) {
    eng::Log::Info(kTag, "广告行为追踪打点");
    AdjustArgs args = BalancesAndVersion();
    args.emplace_back("id", id);
    args.emplace_back("name", _name);
    args.emplace_back("type", std::to_string(_type));
    adjust.AdjustEvent(AdjustEventType::ad_analysis, args);
}
