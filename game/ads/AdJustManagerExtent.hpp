#pragma once
#include "game/ads/AdJustManager.hpp"

#include <string>

/// The shared event senders of the start of the game and of ad outcomes, and the parameters every
/// event begins with.
class AdJustManagerExtent final {
public:
    AdJustManagerExtent() = delete;

    /// "g_total_coin", "g_total_diamond", "value": the three balances, always first and in this order.
    static AdjustArgs Balances();
    /// ("install_version", the application's version).
    static std::pair<std::string, std::string> InstallVersion();
    /// Balances() followed by InstallVersion(): the start of most events.
    static AdjustArgs BalancesAndVersion();
    /// The pairs of a gameplay event ("unlockItem", "takePhoto", "ui_click", ...): Balances(), then
    /// `between` in order, then InstallVersion(). (The ad events put the version before their own
    /// pairs: BalancesAndVersion() and then theirs.)
    static AdjustArgs EventArgs(const AdjustArgs& between);

    /// "open" with the balances and the version.
    static void SendAdGameStart(AdJustManager& adjust);
    /// Does nothing.
    static void SendAdGameOver(AdJustManager& adjust);
    /// "ad": an ad shown and closed; "type" "1" for a rewarded one, "0" for an interstitial.
    static void SendAD(AdJustManager& adjust, const std::string& id, bool RV);
    /// "noads": a request ended without an ad, or a rewarded ad closed without its reward.
    static void SendNoAD(AdJustManager& adjust, const std::string& id, bool RV);
    /// "ad_analysis": the outcome of a request by name ("RV", "Iv", "Ivincd", "NoIv", "NoRv", "replaceRv").
    static void SendAd_analysis(AdJustManager& adjust, const std::string& id, const std::string& _name, int _type);
};
