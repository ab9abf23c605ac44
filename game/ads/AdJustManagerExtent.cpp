#include "game/ads/AdJustManagerExtent.hpp"

#include "engine/core/Log.hpp"
#include "game/data/Storage.hpp"
#include "sdk/device/Device.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "AdJustManager";
}  // namespace

// The balances are read from Storage at the moment of the call, so a reward granted just before an
// event is already counted in it.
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

AdjustArgs AdJustManagerExtent::BalancesAndVersion() { return EventArgs({}); }

// The ad layer's events carry the version right after the balances; the game's own events carry
// it last. Both orders are what the collector has always received.
AdjustArgs AdJustManagerExtent::EventArgs(const AdjustArgs& between) {
    AdjustArgs args = Balances();
    args.insert(args.end(), between.begin(), between.end());
    args.push_back(InstallVersion());
    return args;
}

void AdJustManagerExtent::SendAdGameStart(AdJustManager& adjust) {
    // Informational: a warning in our log means something went wrong, and nothing did.
    eng::Log::Info(kTag, "游戏启动：open");
    adjust.AdjustEvent(AdjustEventType::open, BalancesAndVersion());
}

void AdJustManagerExtent::SendAdGameOver(AdJustManager&) {}

namespace {
/// The balances and version with the ad placement and its kind: "1" a reward video, "0" an
/// interstitial.
AdjustArgs PlacementArgs(const std::string& id, bool RV) {
    // Six parameters result: three balances, install_version, then id and type. A rewarded
    // placement ends with type "1".
    AdjustArgs args = AdJustManagerExtent::BalancesAndVersion();
    args.emplace_back("id", id);
    args.emplace_back("type", RV ? "1" : "0");
    return args;
}
}  // namespace

void AdJustManagerExtent::SendAD(AdJustManager& adjust, const std::string& id, bool RV) {
    eng::Log::Info(kTag, fmt::format("ad: {} {}", id, RV ? "RV" : "IV"));
    adjust.AdjustEvent(AdjustEventType::ad, PlacementArgs(id, RV));
}

void AdJustManagerExtent::SendNoAD(AdJustManager& adjust, const std::string& id, bool RV) {
    eng::Log::Info(kTag, fmt::format("noads: {} {}", id, RV ? "RV" : "IV"));
    adjust.AdjustEvent(AdjustEventType::noads, PlacementArgs(id, RV));
}

void AdJustManagerExtent::SendAd_analysis(AdJustManager& adjust, const std::string& id, const std::string& _name,
                                          int _type) {
    eng::Log::Info(kTag, "广告行为追踪打点");
    // Here type is the caller's own number, not the "1" or "0" of PlacementArgs: a finished
    // rewarded video is sent with name "RV" and type "0".
    AdjustArgs args = BalancesAndVersion();
    args.emplace_back("id", id);
    args.emplace_back("name", _name);
    args.emplace_back("type", std::to_string(_type));
    adjust.AdjustEvent(AdjustEventType::ad_analysis, args);
}
