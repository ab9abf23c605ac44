#pragma once
#include "game/data/UiEnums.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

/// The studio's one road to the ad service (`Global::AD`) and event tracking (`Global::AJ`). A
/// missing service answers a rewarded video with false (logged), so nothing is unlocked or granted
/// without one; a stand-in service (tools, tests) answers through the hooks instead.
class AdGate final {
public:
    AdGate() = delete;
    using RewardCallback = std::function<void(bool)>;
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    /// Asks for a rewarded video; `cb(true)` only when the reward is granted.
    static void ShowReward(RewardCallback cb, const std::string& des);
    /// Asks for an interstitial after the screen has moved on; `type` as the ad service takes it.
    static void ShowInterstitial(std::function<void(bool)> cb, AdDes des, int type);
    /// Reports one gameplay event with its callback pairs, in order.
    static void Event(const std::string& name, const Pairs& pairs);

    /// Stand-in services: when set they take the requests instead of the game's ad service.
    static inline std::function<void(RewardCallback, const std::string&)> rewardHook;
    static inline std::function<void(AdDes, int)> interstitialHook;
    static inline std::function<void(const std::string&, const Pairs&)> eventHook;

    /// The three pairs every unlock and random event starts with: the balances as text.
    static Pairs BalancePairs();
    /// The app version as the events carry it.
    static std::string InstallVersion();
    static void Reset();
};
