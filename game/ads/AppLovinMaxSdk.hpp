#pragma once
#include "engine/core/Coroutine.hpp"
#include "game/ads/IAdPlatformListener.hpp"
#include "game/ads/IntersitalAdListener.hpp"
#include "game/ads/IvPlayEvent.hpp"
#include "game/ads/RewardedAdListener.hpp"
#include "game/ads/RvFailReason.hpp"
#include "game/shell/MonoSingleton.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sdk {
struct AdNotice;
enum class HouseAdText;
}

enum class MAdType : int {
    Interstitial = 0,
    Rewarded = 1,
    CrossPromotionInterstitial = 2,
    CrossPromotionRewarded = 3,
    Banner = 4,
    MRec = 5,
    AppOpen = 6,
};

enum class MAdEvent : int {
    AdNotReady = 0,
    AdLoaded = 1,
    AdLoadedFail = 2,
    AdStart = 3,
    AdShowFailed = 4,
    AdClick = 5,
    AdExpired = 6,
    AdRevenuePaid = 7,
    AdClose = 8,
    AdReward = 9,
};

/// Outcomes of the app-open format (no operation produces them).
enum class OpenPlayEvent : std::int32_t { playSucceed = 0, playFailed = 1, loadFail = 2, firstGame = 3, timeUnReached = 4 };

enum class BackReason : std::int32_t { NONE = 0, 广告 = 1 };

const char* MAdTypeName(MAdType type);
const char* MAdEventName(MAdEvent event);

/// The only code that talks to the ad mediation layer: keeps a rewarded and an interstitial ad
/// loaded, plays them on request, paces interstitials (one per 60 s of real time, none in the first
/// 60 s), puts an interstitial in place of a rewarded ad that does not come within six seconds,
/// funnels every notification into one logged platform event and reports each request's outcome.
/// Screens reach it only through AdvertView. Unit ids are logged by their last four characters.
class AppLovinMaxSdk final : public MonoSingleton<AppLovinMaxSdk> {
public:
    static constexpr const char* kClassName = "AppLovinMaxSdk";
    const char* TypeName() const override { return kClassName; }
    static constexpr const char* kTotalVideoPlayCountKey = "GameData_TotalVideoPlayCount";

    static inline std::string applovinSdk;
    static inline std::string maxRvId;
    static inline std::string maxIvId;
    static inline std::string maxOpenId;

    AppLovinMaxSdk();
    ~AppLovinMaxSdk() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Plays a rewarded ad: exactly one of the two callbacks ends the request.
    void PlayRv(std::function<void()> rvloadsuccess, std::function<void()> failcallback, std::string id);
    /// Plays an interstitial; `callback` receives the outcome, `type` goes to "ad_analysis".
    void PlayIv(std::function<void(IvPlayEvent)> callback, std::string id, int type);

    bool RVIsRead() const;
    bool IVIsRead() const;
    float TotalVideoPlayCount() const;
    void SetTotalVideoPlayCount(float value);

    void OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId);
    void OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId, const std::string& error);
    void OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId, const std::optional<IAdInfo>& adInfo);
    virtual void OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId, const std::string& error,
                                   const std::optional<IAdInfo>& adInfo);
    /// The generic load request of the funnel; whether a request was made or scheduled.
    bool LoadAd(MAdType adType, const std::string& adUnitId, bool dealy);
    static IAdInfo toAdInfo(const sdk::AdNotice& notice);

    /// Sets ivLastPlayTime to now (real time since start-up).
    void InitLasetIvTime();
    /// Ends a rewarded request after its showing: the reward when `playFinish`, else the failure
    /// for `why`.
    void OnRewardedAdDismissed(bool playFinish, RvFailReason why = RvFailReason::ClosedEarly);
    /// Ends an interstitial request after its showing closed.
    void Dismissed();
    void IVFailedToDisplay();
    /// Waits `seconds` of real time, then asks the listener to load again (back-off).
    void DelayLoadRewardedAd(float seconds);
    void DelayLoadInterstitialAd(float seconds);

    std::map<std::string, std::string> userData;
    std::map<std::string, int> isAdRequestingDelayed;
    std::map<std::string, bool> isAdLoading;
    std::map<std::string, bool> isAdPlaying;
    float interstitialRequestDelay = 10;
    std::unique_ptr<IAdPlatformListener> listener1;
    BackReason backReason = BackReason::NONE;
    float ivInterval = 60;
    double ivLastPlayTime = 0;
    std::unique_ptr<RewardedAdListener> rvListener;
    std::unique_ptr<IntersitalAdListener> ivListener;
    std::function<void()> rvPlaySuccess;
    std::function<void()> rvPlayFail;
    std::function<void(IvPlayEvent)> ivPlayEvent;
    bool isRvToIv = false;
    /// Why the last rewarded request failed; set before its failure callback runs.
    RvFailReason rvFailReason = RvFailReason::None;
    std::string adId;
    int adAnalysisType = 0;

    /// Back to the launch state (test fixtures): the class-wide ids are cleared.
    static void Reset();

    /// The house ad's words in the launch language, from the text table; "" for a text the table
    /// lacks, which the house network then shows in English.
    static std::string HouseAdCaption(sdk::HouseAdText text, int secondsLeft);

private:
    void OnSdkInitialised();
    void OnFunnelNotice(const sdk::AdNotice& notice);
    void InvokeRvSuccess();
    void InvokeRvFail(RvFailReason why);
    void InvokeIvEvent(IvPlayEvent e);
    eng::Task WaitRvLoading(int request);
    eng::Task MAX_DelayLoadRewardedAd(float seconds);
    eng::Task MAX_DelayLoadInterstitialAd(float seconds);
    eng::Task LoadAdDelayed(MAdType adType, std::string adUnitId, int generation);
    void LoadAdImpl(MAdType adType, const std::string& adUnitId);

    bool started_ = false;
    int initSubscription_ = 0;
    int funnelSubscription_ = 0;
    int delayGeneration_ = 0;
    /// Counts rewarded requests: a wait started for an earlier request stops when a new one comes.
    int rvRequest_ = 0;
};
