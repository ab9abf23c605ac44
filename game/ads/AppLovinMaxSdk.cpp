/*
 * Runs rewarded and interstitial requests on top of sdk::AdMediation, installing the house-ad
 * network when none is there. Start subscribes and initialises; the Initialised notice creates the
 * two listeners that load and show ads, and Update has to keep polling the network. A request
 * keeps its callbacks and reason text in members until InvokeRvSuccess, InvokeRvFail or
 * InvokeIvEvent uses them up, with analytics sent around that point. Separately, the network's
 * notices feed a funnel (OnFunnelNotice, OnAdPlatformEvent, LoadAd) that only records loading and
 * playing per unit and raises events.
 */
#include "game/ads/AppLovinMaxSdk.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/io/Prefs.hpp"
#include "game/ads/AdJustManagerExtent.hpp"
#include "game/ads/AdRevenuePlugin.hpp"
#include "game/ads/FacebookPlugin.hpp"
#include "game/data/ConfigManager.hpp"
#include "game/data/LanguageConfig.hpp"
#include "game/shell/Global.hpp"
#include "sdk/ads/AdMediation.hpp"
#include "sdk/ads/HouseAdNetwork.hpp"
#include "sdk/social/Social.hpp"

#include <cmath>

namespace {

constexpr const char* kTag = "AppLovinMaxSdk";

// The network's polling and the interstitial interval share this clock, so their times can be
// compared.
double Now() { return eng::Time::realtimeSinceStartup(); }

// Durations of zero or less and empty picture names leave the defaults of HouseAdSettings in
// place; the fill rate and load time are copied as configured, zero included.
sdk::HouseAdSettings HouseSettings() {
    HouseAdData& data = ConfigManager::getInstance()._jsonConfig.HouseAd();
    sdk::HouseAdSettings s;
    s.texts = &AppLovinMaxSdk::HouseAdCaption;
    if (!data.Vaild) {
        // No house ads configured: loads never fill, so every request ends as "no ad".
        s.fillRate = 0;
        return s;
    }
    s.fillRate = data.FillRate;
    s.loadSeconds = data.LoadSeconds;
    if (data.RewardedAdSeconds > 0) s.rewardedSeconds = data.RewardedAdSeconds;
    if (data.InterstitialAdSeconds > 0) s.interstitialSeconds = data.InterstitialAdSeconds;
    s.creatives = data.Creatives;
    if (!data.CountdownRing.empty()) s.countdownRing = data.CountdownRing;
    if (!data.CloseButton.empty()) s.closeButton = data.CloseButton;
    return s;
}

// Maps each caption to its id in the language table. HouseAdCaption passes the seconds left for
// every one of them, whether or not the text uses the number.
const char* HouseAdTextId(sdk::HouseAdText text) {
    switch (text) {
        case sdk::HouseAdText::Badge: return "10331";
        case sdk::HouseAdText::RewardIn: return "10332";
        case sdk::HouseAdText::RewardEarned: return "10333";
        case sdk::HouseAdText::CloseIn: return "10334";
        case sdk::HouseAdText::CloseNow: return "10335";
    }
    return "";
}

MAdType TypeOf(sdk::AdFormat format) { return format == sdk::AdFormat::Rewarded ? MAdType::Rewarded : MAdType::Interstitial; }

// Callers dereference the result directly, so the singleton steps in while Global::AJ is not set.
AdJustManager* Tracker() { return Global::AJ ? Global::AJ : AdJustManager::Instance(); }

}  // namespace

// The name goes into the log and into the IAdEvent handed to `listener1`, so renaming one changes
// what event receivers see.
const char* MAdTypeName(MAdType type) {
    switch (type) {
        case MAdType::Interstitial: return "Interstitial";
        case MAdType::Rewarded: return "Rewarded";
        case MAdType::CrossPromotionInterstitial: return "CrossPromotionInterstitial";
        case MAdType::CrossPromotionRewarded: return "CrossPromotionRewarded";
        case MAdType::Banner: return "Banner";
        case MAdType::MRec: return "MRec";
        case MAdType::AppOpen: return "AppOpen";
    }
    return "";
}

const char* MAdEventName(MAdEvent event) {
    switch (event) {
        case MAdEvent::AdNotReady: return "AdNotReady";
        case MAdEvent::AdLoaded: return "AdLoaded";
        case MAdEvent::AdLoadedFail: return "AdLoadedFail";
        case MAdEvent::AdStart: return "AdStart";
        case MAdEvent::AdShowFailed: return "AdShowFailed";
        case MAdEvent::AdClick: return "AdClick";
        case MAdEvent::AdExpired: return "AdExpired";
        case MAdEvent::AdRevenuePaid: return "AdRevenuePaid";
        case MAdEvent::AdClose: return "AdClose";
        case MAdEvent::AdReward: return "AdReward";
    }
    return "";
}

AppLovinMaxSdk::AppLovinMaxSdk() = default;
AppLovinMaxSdk::~AppLovinMaxSdk() = default;

// Forgets the ids only; the play count kept in Prefs survives.
void AppLovinMaxSdk::Reset() {
    applovinSdk.clear();
    maxRvId.clear();
    maxIvId.clear();
    maxOpenId.clear();
}

std::string AppLovinMaxSdk::HouseAdCaption(sdk::HouseAdText text, int secondsLeft) {
    return LanguageConfig::Get_TextFormat(HouseAdTextId(text), {std::to_string(secondsLeft)});
}

void AppLovinMaxSdk::Start() {
    // A second run would subscribe to the network again and overwrite the first subscription's id,
    // which OnDestroy needs.
    if (started_) return;
    started_ = true;
    MaxData& max = ConfigManager::getInstance().ApplovinMax();
    applovinSdk = max.SdkKey;
    maxRvId = max.RewardedAdUnitId;
    maxIvId = max.InterstitialAdUnitId;
    maxOpenId = max.OpenAdUnitId;
    eng::Log::Info(kTag, "开始初始化MAX");
    // Only the end of an id is logged: the ids are deployment data.
    eng::Log::Info(kTag, "MAX_RV_ID:" + sdk::MaskId(maxRvId));
    eng::Log::Info(kTag, "MAX_IV_ID:" + sdk::MaskId(maxIvId));
    if (!sdk::AdMediation::HasNetwork()) sdk::AdMediation::Install(std::make_unique<sdk::HouseAdNetwork>(HouseSettings()));
    sdk::AdMediation& network = sdk::AdMediation::Get();
    // Subscribed before Initialise, so the notice is not missed even if the network sends it from
    // inside that call.
    initSubscription_ = network.Subscribe([this](const sdk::AdNotice& n) {
        if (n.kind == sdk::AdNoticeKind::Initialised) OnSdkInitialised();
    });
    network.SetSdkKey(applovinSdk);
    network.Initialise();
    FacebookPlugin::Instance().OnInit();
}

void AppLovinMaxSdk::Update() {
    if (!started_) return;
    sdk::AdMediation::Get().Poll(Now());
    sdk::Social::Get().Poll();
}

void AppLovinMaxSdk::OnDestroy() {
    if (sdk::AdMediation::HasNetwork()) {
        // The subscribed lambdas capture a bare `this`, so both subscriptions must end before the
        // object goes away.
        sdk::AdMediation& network = sdk::AdMediation::Get();
        network.Unsubscribe(initSubscription_);
        network.Unsubscribe(funnelSubscription_);
    }
    rvListener.reset();
    ivListener.reset();
    MonoSingleton<AppLovinMaxSdk>::OnDestroy();
}

void AppLovinMaxSdk::OnSdkInitialised() {
    // The listener doubles as the "already initialised" mark: a repeated notice would otherwise
    // replace both listeners and subscribe the funnel twice.
    if (rvListener) return;
    eng::Log::Info(kTag, "MAX初始化完成");
    rvListener = std::make_unique<RewardedAdListener>(this);
    ivListener = std::make_unique<IntersitalAdListener>(this);
    listener1 = std::make_unique<IAdPlatformListener>();
    listener1->instance = this;
    funnelSubscription_ = sdk::AdMediation::Get().Subscribe([this](const sdk::AdNotice& n) { OnFunnelNotice(n); });
    AdRevenuePlugin::Instance().OnInit();
    // Runs for each impression raised by the AdStart case of OnAdPlatformEvent, which happens only
    // when the notice carried ad info.
    listener1->AdImpressionEvent.push_back([](const IAdInfo& info) { AdRevenuePlugin::Instance().TrackFireBase(info); });
}

bool AppLovinMaxSdk::RVIsRead() const {
    return sdk::AdMediation::HasNetwork() && sdk::AdMediation::Get().IsReady(sdk::AdFormat::Rewarded, maxRvId);
}

bool AppLovinMaxSdk::IVIsRead() const {
    return sdk::AdMediation::HasNetwork() && sdk::AdMediation::Get().IsReady(sdk::AdFormat::Interstitial, maxIvId);
}

float AppLovinMaxSdk::TotalVideoPlayCount() const { return eng::Prefs::GetFloat(kTotalVideoPlayCountKey, 0); }
void AppLovinMaxSdk::SetTotalVideoPlayCount(float value) { eng::Prefs::SetFloat(kTotalVideoPlayCountKey, value); }

void AppLovinMaxSdk::InitLasetIvTime() { ivLastPlayTime = Now(); }

// One request ends once: the callbacks are dropped as they are used, so a stray second notice of
// the same showing cannot pay the reward twice.
void AppLovinMaxSdk::InvokeRvSuccess() {
    // Both members are emptied before the call, not after it: the callback may start a new request
    // through PlayRv, and clearing afterwards would wipe that request's callbacks.
    auto cb = std::move(rvPlaySuccess);
    rvPlaySuccess = nullptr;
    rvPlayFail = nullptr;
    if (cb) cb();
}

void AppLovinMaxSdk::InvokeRvFail(RvFailReason why) {
    // Stored before the callback runs, because AdvertView reads it from inside that callback to
    // choose the text for the player.
    rvFailReason = why;
    auto cb = std::move(rvPlayFail);
    rvPlaySuccess = nullptr;
    rvPlayFail = nullptr;
    if (cb) cb();
}

void AppLovinMaxSdk::InvokeIvEvent(IvPlayEvent e) {
    auto cb = std::move(ivPlayEvent);
    ivPlayEvent = nullptr;
    if (cb) cb(e);
}

void AppLovinMaxSdk::PlayRv(std::function<void()> rvloadsuccess, std::function<void()> failcallback, std::string id) {
    adId = std::move(id);
    adAnalysisType = 0;
    eng::Ref<AppLovinMaxSdk> self(this);
    // An earned reward also restarts the interstitial interval, after the caller's own callback
    // has run. The Ref covers the case where that callback, or anything before it, destroyed this
    // object.
    rvPlaySuccess = [self, done = std::move(rvloadsuccess)] {
        if (done) done();
        if (auto* s = self.Get()) s->InitLasetIvTime();
    };
    rvPlayFail = std::move(failcallback);
    // Marks the callbacks above as belonging to this request. If request 1 is still waiting when
    // request 2 arrives, the counter becomes 2, and the coroutine of request 1 sees 1 != 2 on its
    // next wake-up and stops.
    const int request = ++rvRequest_;
    if (RVIsRead()) {
        rvListener->ShowRewardedAd();
        return;
    }
    StartCoroutine(WaitRvLoading(request));
}

eng::Task AppLovinMaxSdk::WaitRvLoading(int request) {
    isRvToIv = false;
    // Counts one-second checks: the video is looked for about 1, 2, 3, 4, 5 and 6 seconds after
    // the request. The count drops before the check, so the sixth look still happens with
    // `timeout` at 0, and only then does the loop give up and try an interstitial instead.
    int timeout = 6;
    bool shown = false;
    while (true) {
        co_await eng::WaitForSecondsRealtime(1.f);
        if (request != rvRequest_) co_return;  // a newer request owns the callbacks now
        --timeout;
        if (RVIsRead()) {
            rvListener->ShowRewardedAd();
            shown = true;
            break;
        }
        if (timeout <= 0) break;
    }
    if (shown) co_return;
    if (IVIsRead()) {
        eng::Log::Error(kTag, "Iv读取成功");
        // Makes Dismissed report IvToRv instead of `succeed`, which is the one event the callback
        // below turns into a reward.
        isRvToIv = true;
        // The stand-in pays the reward only when it was shown and closed; one that fails to
        // display ends the request as a failure.
        eng::Ref<AppLovinMaxSdk> self(this);
        ivPlayEvent = [self](IvPlayEvent e) {
            AppLovinMaxSdk* s = self.Get();
            if (!s) return;
            if (e == IvPlayEvent::IvToRv)
                s->InvokeRvSuccess();
            else
                s->InvokeRvFail(RvFailReason::ShowFailed);
        };
        ivListener->ShowInterstitial();
        co_return;
    }
    eng::Log::Error(kTag, "替代IV播放失败");
    AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "NoRv", 0);
    InvokeRvFail(RvFailReason::NoAd);
    AdJustManagerExtent::SendNoAD(*Tracker(), adId, true);
}

// A finished video is counted before the callback runs, so the callback already sees the new
// total. An interstitial shown in place of a video does not pass through here and leaves the count
// alone.
void AppLovinMaxSdk::OnRewardedAdDismissed(bool playFinish, RvFailReason why) {
    if (playFinish) {
        SetTotalVideoPlayCount(TotalVideoPlayCount() + 1);
        InvokeRvSuccess();
        AdJustManagerExtent::SendAD(*Tracker(), adId, true);
        AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "RV", 0);
    } else {
        InvokeRvFail(why);
        AdJustManagerExtent::SendNoAD(*Tracker(), adId, true);
    }
}

void AppLovinMaxSdk::PlayIv(std::function<void(IvPlayEvent)> callback, std::string id, int type) {
    adId = std::move(id);
    adAnalysisType = type;
    isRvToIv = false;
    eng::Ref<AppLovinMaxSdk> self(this);
    // The interval restarts only after `succeed`; a refused or failed request leaves the time of
    // the last ad as it was.
    ivPlayEvent = [self, callback = std::move(callback)](IvPlayEvent e) {
        if (callback) callback(e);
        if (e == IvPlayEvent::succeed)
            if (auto* s = self.Get()) s->InitLasetIvTime();
    };
    // The interval runs from the last completed interstitial or earned reward. With `ivInterval`
    // at 30, a request 20 seconds later ends as InTheClearance, while one at exactly 30 seconds
    // goes on.
    if (Now() - ivLastPlayTime < ivInterval) {
        eng::Log::Info(kTag, "广告弹出时间不够");
        InvokeIvEvent(IvPlayEvent::InTheClearance);
        AdJustManagerExtent::SendNoAD(*Tracker(), adId, false);
        AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "Ivincd", adAnalysisType);
        return;
    }
    // Unlike a rewarded request, this one does not wait for an ad to load: if none is ready now,
    // it ends at once as FailedLoading.
    if (IVIsRead()) {
        ivListener->ShowInterstitial();
        return;
    }
    AdJustManagerExtent::SendNoAD(*Tracker(), adId, false);
    InvokeIvEvent(IvPlayEvent::FailedLoading);
    AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "NoIv", adAnalysisType);
}

void AppLovinMaxSdk::Dismissed() {
    if (isRvToIv) {
        isRvToIv = false;
        InvokeIvEvent(IvPlayEvent::IvToRv);
        AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "replaceRv", 0);
    } else {
        InvokeIvEvent(IvPlayEvent::succeed);
        AdJustManagerExtent::SendAd_analysis(*Tracker(), adId, "Iv", adAnalysisType);
    }
    AdJustManagerExtent::SendAD(*Tracker(), adId, false);
}

void AppLovinMaxSdk::IVFailedToDisplay() {
    isRvToIv = false;
    InvokeIvEvent(IvPlayEvent::FailedLoading);
    AdJustManagerExtent::SendNoAD(*Tracker(), adId, false);
}

void AppLovinMaxSdk::DelayLoadRewardedAd(float seconds) { StartCoroutine(MAX_DelayLoadRewardedAd(seconds)); }
void AppLovinMaxSdk::DelayLoadInterstitialAd(float seconds) { StartCoroutine(MAX_DelayLoadInterstitialAd(seconds)); }

eng::Task AppLovinMaxSdk::MAX_DelayLoadRewardedAd(float seconds) {
    co_await eng::WaitForSecondsRealtime(seconds);
    // The listener may be gone, or not created yet, by the time the wait is over.
    if (rvListener) rvListener->LoadRewardedAd();
}

eng::Task AppLovinMaxSdk::MAX_DelayLoadInterstitialAd(float seconds) {
    co_await eng::WaitForSecondsRealtime(seconds);
    if (ivListener) ivListener->LoadInterstitial();
}

IAdInfo AppLovinMaxSdk::toAdInfo(const sdk::AdNotice& notice) {
    IAdInfo info;
    if (notice.info) {
        info.AdPlacement = notice.info->placement;
        info.AdFormat = notice.info->format;
        info.AdNetwork = notice.info->network;
        info.AdNetworkPlacement = notice.info->networkPlacement;
        info.AdRevenue = notice.info->revenue;
    }
    return info;
}

void AppLovinMaxSdk::OnFunnelNotice(const sdk::AdNotice& n) {
    // Start's own subscription handles this kind; leaving first keeps it out of the unit check,
    // which would log it as an unknown unit.
    if (n.kind == sdk::AdNoticeKind::Initialised) return;
    if (n.unitId != maxRvId && n.unitId != maxIvId) {
        eng::Log::Warn(kTag, "a notification for the unknown unit " + sdk::MaskId(n.unitId) + " is ignored");
        return;
    }
    const MAdType type = TypeOf(n.format);
    std::optional<IAdInfo> info;
    // Left empty when the notice has no info, so receivers can tell "no info" from an IAdInfo full
    // of defaults, which is what toAdInfo returns in that case.
    if (n.info) info = toAdInfo(n);
    switch (n.kind) {
        case sdk::AdNoticeKind::Loaded: OnAdPlatformEvent(type, MAdEvent::AdLoaded, n.unitId, info); break;
        case sdk::AdNoticeKind::LoadFailed: OnAdPlatformEvent(type, MAdEvent::AdLoadedFail, n.unitId, n.error); break;
        case sdk::AdNoticeKind::Displayed: OnAdPlatformEvent(type, MAdEvent::AdStart, n.unitId, info); break;
        case sdk::AdNoticeKind::DisplayFailed:
            if (type == MAdType::Rewarded)
                OnAdPlatformEvent(type, MAdEvent::AdShowFailed, n.unitId, n.error, info);
            else
                OnAdPlatformEvent(type, MAdEvent::AdShowFailed, n.unitId, info);
            break;
        case sdk::AdNoticeKind::Clicked: OnAdPlatformEvent(type, MAdEvent::AdClick, n.unitId, info); break;
        case sdk::AdNoticeKind::RevenuePaid: OnAdPlatformEvent(type, MAdEvent::AdRevenuePaid, n.unitId, info); break;
        case sdk::AdNoticeKind::Rewarded: OnAdPlatformEvent(type, MAdEvent::AdReward, n.unitId, info); break;
        case sdk::AdNoticeKind::Hidden: OnAdPlatformEvent(type, MAdEvent::AdClose, n.unitId, info); break;
        case sdk::AdNoticeKind::Initialised: break;
    }
}

void AppLovinMaxSdk::OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId) {
    OnAdPlatformEvent(adType, adEvent, adUnitId, std::string(), std::nullopt);
}
void AppLovinMaxSdk::OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId, const std::string& error) {
    OnAdPlatformEvent(adType, adEvent, adUnitId, error, std::nullopt);
}
void AppLovinMaxSdk::OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId,
                                       const std::optional<IAdInfo>& adInfo) {
    OnAdPlatformEvent(adType, adEvent, adUnitId, std::string(), adInfo);
}

// The shorter overloads end up here, with an empty error or no info filled in. The books are
// updated first and `listener1` is told last, so it sees the state after the event.
void AppLovinMaxSdk::OnAdPlatformEvent(MAdType adType, MAdEvent adEvent, const std::string& adUnitId,
                                       const std::string& error, const std::optional<IAdInfo>& adInfo) {
    // Looked up before the switch, because AdReward erases the entry and the event sent at the end
    // still has to carry the id.
    std::string userId;
    if (auto it = userData.find(adUnitId); it != userData.end()) userId = it->second;
    eng::Log::Info(kTag, fmt::format("OnAdPlatformEvent: adType:{}, adEvent:{}, adUnitId:{}, adUserId:{}", MAdTypeName(adType),
                                     MAdEventName(adEvent), sdk::MaskId(adUnitId), userId));
    switch (adEvent) {
        case MAdEvent::AdLoaded: isAdLoading[adUnitId] = false; break;
        case MAdEvent::AdLoadedFail:
            // Has to be cleared before LoadAd, which turns away a unit that is still marked as
            // loading.
            isAdLoading[adUnitId] = false;
            LoadAd(adType, adUnitId, true);
            break;
        case MAdEvent::AdStart:
            isAdPlaying[adUnitId] = true;
            if (adInfo && listener1) listener1->RaiseImpression(*adInfo);
            break;
        case MAdEvent::AdShowFailed: LoadAd(adType, adUnitId, false); break;
        case MAdEvent::AdRevenuePaid: backReason = BackReason::广告; break;
        case MAdEvent::AdClose:
            isAdPlaying[adUnitId] = false;
            LoadAd(adType, adUnitId, false);
            break;
        case MAdEvent::AdExpired: LoadAd(adType, adUnitId, false); break;
        case MAdEvent::AdReward: userData.erase(adUnitId); break;
        case MAdEvent::AdNotReady:
        case MAdEvent::AdClick: break;
    }
    if (listener1) listener1->onAdEvent(IAdEvent{MAdTypeName(adType), MAdEventName(adEvent), adUnitId, userId, error, adInfo});
}

// Returns true only when a load was started or scheduled. `dealy` chooses between waiting
// `interstitialRequestDelay` seconds and loading right away.
bool AppLovinMaxSdk::LoadAd(MAdType adType, const std::string& adUnitId, bool dealy) {
    // A banner stops here without a draw. For other types a draw of 57 counts as loaded and
    // returns false, while a draw of 12 goes on to the request.
    const bool countsAsLoaded = adType == MAdType::Banner || eng::Random::Range(0, 100) > 20;
    if (countsAsLoaded) return false;
    if (isAdLoading[adUnitId]) return false;
    if (dealy) {
        if (isAdRequestingDelayed.count(adUnitId)) return false;
        // The number tells a waiting coroutine whether it is still wanted. If request 1 is
        // pending, an immediate load erases its entry; a later delayed request stores 2, so the
        // first coroutine wakes, finds 2 instead of 1 and stops.
        const int generation = ++delayGeneration_;
        isAdRequestingDelayed[adUnitId] = generation;
        StartCoroutine(LoadAdDelayed(adType, adUnitId, generation));
        return true;
    }
    isAdRequestingDelayed.erase(adUnitId);  // a pending delayed request is dropped
    // Set before LoadAdImpl, which reports its result within the same call: that event clears the
    // mark again, and setting it afterwards would leave the unit marked as loading.
    isAdLoading[adUnitId] = true;
    LoadAdImpl(adType, adUnitId);
    return true;
}

eng::Task AppLovinMaxSdk::LoadAdDelayed(MAdType adType, std::string adUnitId, int generation) {
    co_await eng::WaitForSecondsRealtime(interstitialRequestDelay);
    auto it = isAdRequestingDelayed.find(adUnitId);
    if (it == isAdRequestingDelayed.end() || it->second != generation) co_return;  // stopped meanwhile
    // Removed before LoadAd so the entry stands only for a request still waiting; otherwise a load
    // that is turned away there would leave it behind and block later delayed requests.
    isAdRequestingDelayed.erase(it);
    LoadAd(adType, adUnitId, false);
}

void AppLovinMaxSdk::LoadAdImpl(MAdType adType, const std::string& adUnitId) {
    // The ads actually shown are loaded by the two listeners; this keeps only the funnel's books.
    if (eng::Random::Range(0, 100) <= 20)
        OnAdPlatformEvent(adType, MAdEvent::AdLoadedFail, adUnitId, std::string("no fill"));
    else
        OnAdPlatformEvent(adType, MAdEvent::AdLoaded, adUnitId);
}
