#pragma once
#include "engine/core/Ref.hpp"
#include "game/ads/ApplovinLoadingTip.hpp"
#include "game/ads/IvPlayEvent.hpp"
#include "game/ads/RvFailReason.hpp"
#include "game/data/UiEnums.hpp"
#include "game/shell/ViewBase.hpp"

#include <functional>
#include <string>

class AppLovinMaxSdk;
namespace eng {
class Node;
}  // namespace eng

/// The ad service (`Global::AD`) behind AdGate, the game's one road to ads: screens ask AdGate,
/// which asks this. Opened once at start-up and never closed; shows its input-blocking mask while
/// a request is pending.
class AdvertView final : public ViewBase {
public:
    static constexpr const char* kClassName = "AdvertView";
    const char* TypeName() const override { return kClassName; }
    /// Child paths of the template: the input-blocking mask and its loading tip.
    static constexpr const char* kMaskPath = "MASK";
    static constexpr const char* kTipPath = "MASK/tip";
    /// Texts told when a rewarded video ends without its reward: closed before the end, or no
    /// video to show (none came, or it could not be shown).
    static constexpr const char* kClosedEarlyText = "10336";
    static constexpr const char* kNoVideoText = "10337";
    static const char* NoRewardTextId(RvFailReason why);

    /// Hides MASK, creates the ad wrapper and the analytics sender and publishes them (AD, AJ).
    void Init(const ViewDataPtr& data) override;

    /// Plays a rewarded video. `callback` receives true only when the player earned the reward
    /// (grant it at once), false otherwise (grant nothing; the player has been told why). `des` is
    /// the reason text sent to analytics. The callback may be empty; the mask is hidden all the same.
    void ShowReward(std::function<void(bool)> callback, std::string des);
    /// Plays an interstitial; `call_back` (may be empty) receives the outcome. Callers have already
    /// moved on when they ask, so no flow waits on it.
    void ShowInterstitial(std::function<void(IvPlayEvent)> call_back, AdDes des, int type);

    /// True while a request is pending (the mask is shown).
    bool MaskShown() const;
    /// While the mask or an ad is up the back key does nothing to the game under it; a showing ad
    /// handles the key itself.
    bool TakesBackKey() const override;

    eng::Ref<eng::Node> MASK;
    AppLovinMaxSdk* adinstance = nullptr;

    void OnDestroy() override;

protected:
    void DeclareBindings() override {
        Bind(kMaskPath, MASK);
        Bind(kTipPath, tip_);
    }

private:
    void ShowMask();
    void HideMask();
    void TellWhyNoReward();
    eng::Ref<ApplovinLoadingTip> tip_;
};
