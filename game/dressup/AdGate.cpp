/*
 * Sends each ad request or gameplay event to a hook if one is set, otherwise to the global
 * service, and otherwise only to the log. Both ad calls answer their callback with false when
 * there is no service, so callers always need to handle a refusal.
 */
#include "game/dressup/AdGate.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/AdJustManager.hpp"
#include "game/ads/AdvertView.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"
#include "sdk/device/Device.hpp"

#include <fmt/format.h>

namespace {
constexpr const char* kTag = "AdGate";
}

void AdGate::ShowReward(RewardCallback cb, const std::string& des) {
    if (rewardHook) {
        // The hook takes over the callback and with it the duty to answer.
        rewardHook(std::move(cb), des);
        return;
    }
    if (!Global::AD) {
        eng::Log::Info(kTag, fmt::format("没有广告服务, 激励视频 {} 未播放", des));
        if (cb) cb(false);
        return;
    }
    Global::AD->ShowReward(std::move(cb), des);
}

void AdGate::ShowInterstitial(std::function<void(bool)> cb, AdDes des, int type) {
    const std::string name = fmt::format("{}", static_cast<int>(des));
    if (interstitialHook) {
        interstitialHook(des, type);
        // This hook gets no callback, so the gate answers at once itself; otherwise a caller
        // waiting to move on would stay stuck.
        if (cb) cb(false);
        return;
    }
    if (!Global::AD) {
        eng::Log::Info(kTag, fmt::format("没有广告服务, 插屏 {} 未播放", name));
        if (cb) cb(false);
        return;
    }
    Global::AD->ShowInterstitial(
        [cb](IvPlayEvent e) {
            // Every event other than these two reaches the caller as false.
            if (cb) cb(e == IvPlayEvent::succeed || e == IvPlayEvent::IvToRv);
        },
        des, type);
}

void AdGate::Event(const std::string& name, const Pairs& pairs) {
    if (eventHook) {
        eventHook(name, pairs);
        return;
    }
    if (!Global::AJ) {
        eng::Log::Info(kTag, fmt::format("没有事件服务, 事件 {} 未发送", name));
        return;
    }
    Global::AJ->AdjustEvent(name, pairs);
}

AdGate::Pairs AdGate::BalancePairs() {
    // Balances are read at the moment of the call.
    return {{"g_total_coin", fmt::format("{}", Storage::Gold())},
            {"g_total_diamond", fmt::format("{}", Storage::Cash())},
            {"value", fmt::format("{}", Storage::Amazon())}};
}

std::string AdGate::InstallVersion() { return sdk::Device::Get().Version(); }

void AdGate::Reset() {
    rewardHook = nullptr;
    interstitialHook = nullptr;
    eventHook = nullptr;
}
