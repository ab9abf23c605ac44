#pragma once
#include "game/ads/AdJustManager.hpp"
#include "game/data/UiEnums.hpp"

#include <cstdint>
#include <functional>
#include <string>

/// The game's one road to the ad service (`Global::AD`) and event tracking (`Global::AJ`): every
/// screen that asks for a video or an interstitial, or sends a gameplay event, comes through here.
/// A missing service answers a rewarded video with false (logged), so nothing is unlocked or granted
/// without one; a stand-in service (tools, tests) answers through the hooks instead.
class AdGate final {
public:
    AdGate() = delete;
    using RewardCallback = std::function<void(bool)>;
    using Pairs = AdjustArgs;

    /// Asks for a rewarded video; `cb(true)` only when the reward is granted.
    static void ShowReward(RewardCallback cb, const std::string& des);
    /// Asks for an interstitial after the screen has moved on; `type` as the ad service takes it.
    static void ShowInterstitial(std::function<void(bool)> cb, AdDes des, int type);
    /// Reports one gameplay event with its callback pairs, in order.
    static void Event(const std::string& name, const Pairs& pairs);

    /// What a reward video unlocks, and how the unlock is reported.
    struct VideoUnlock {
        enum class What {
            Item,             ///< the item `id`, for ever
            FirstOfShopList,  ///< the first item of the shop list `id` not unlocked yet
        };
        What what = What::Item;
        std::int32_t id = 0;
        /// The reason text the ad service reports ("解锁服饰Dress", "贴纸解锁", ...).
        std::string des;
        /// The "unlockItem" pairs between the balances and the version.
        Pairs eventPairs;
    };
    /// Unlock by video: plays a rewarded video for `unlock`. Only when the reward is earned is the
    /// unlock stored (before anything else, so a screen that is gone meanwhile still grants it),
    /// `granted(item)` told which item it unlocked (0 when the shop list had none left), and
    /// "unlockItem" sent. Otherwise `refused()` (either may be empty) and nothing changes.
    static void UnlockByVideo(VideoUnlock unlock, std::function<void(std::int32_t item)> granted,
                              std::function<void()> refused = nullptr);

    /// Stand-in services: when set they take the requests instead of the game's ad service.
    static inline std::function<void(RewardCallback, const std::string&)> rewardHook;
    static inline std::function<void(AdDes, int)> interstitialHook;
    static inline std::function<void(const std::string&, const Pairs&)> eventHook;

    static void Reset();
};
