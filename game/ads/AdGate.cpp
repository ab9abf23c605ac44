/*
 * Routes ad requests and gameplay events to one of three ends: a hook if one is set, otherwise the
 * service published in Global, otherwise a log line. UnlockByVideo builds on ShowReward and Event
 * to turn an earned reward into a stored unlock.
 */
#include "game/ads/AdGate.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/ads/AdvertView.hpp"
#include "game/data/GameDataTool.hpp"
#include "game/data/Storage.hpp"
#include "game/shell/Global.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {
constexpr const char* kTag = "AdGate";
}

void AdGate::ShowReward(RewardCallback cb, const std::string& des) {
    if (rewardHook) {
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
        // The hook is not given the callback, so the caller is answered here at once, with false.
        interstitialHook(des, type);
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
            // Reduces the outcome to a yes or no: InTheClearance and FailedLoading both become
            // false.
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

void AdGate::UnlockByVideo(VideoUnlock unlock, std::function<void(std::int32_t)> granted,
                           std::function<void()> refused) {
    // Copied first because `unlock` is moved into the callback below, while ShowReward still needs
    // the text.
    const std::string des = unlock.des;
    ShowReward(
        [unlock = std::move(unlock), granted = std::move(granted), refused = std::move(refused)](bool ok) {
            if (!ok) {
                if (refused) refused();
                return;
            }
            std::int32_t item = 0;
            if (unlock.what == VideoUnlock::What::Item) {
                Storage::SetItemUnlockForever(unlock.id);
                item = unlock.id;
            } else {
                // A negative result is raised to 0, so -1 reaches `granted` as item 0.
                item = std::max<std::int32_t>(0, GameDataTool::SetUnlockFirstDressInShopList(unlock.id));
            }
            if (granted) granted(item);
            // EventArgs reads the balances now, so the event reports them as they stand after
            // `granted` has run.
            Event("unlockItem", AdJustManagerExtent::EventArgs(unlock.eventPairs));
        },
        des);
}

void AdGate::Reset() {
    rewardHook = nullptr;
    interstitialHook = nullptr;
    eventHook = nullptr;
}
